#include "scan/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalipto {
namespace {

// Every line the reader gives until it reports the end, and the end state
// after each line.
std::vector<std::string> readAll(std::string text) {
  LineReader reader(&text);
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.emplace_back(reader.readLine());
  return lines;
}

TEST(LineReaderTest, TrimsAndSplitsLines) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\n", {"a", ""}},  // a final line feed leaves one more, empty, read
      {" \t a b \t\v\f\r\n\n", {"a b", "", ""}},
      {"\xE7\xE3o  \n \xA0x\xA0", {"\xE7\xE3o", "\xA0x\xA0"}},  // bytes 128-255 are text
      {std::string("ab \0 cd\nef", 10), {"ab", "ef"}},          // a zero byte ends the line
      {std::string("\0x\n", 3), {"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(c.text), c.lines) << c.text;
}

TEST(LineReaderTest, LongLineIsOneLine) {
  std::string longLine = "/**" + std::string(5000, 'x') + "*/";
  EXPECT_EQ(readAll("  " + longLine + "  \nnext"), (std::vector<std::string>{longLine, "next"}));
}

TEST(LineReaderTest, EndStateAndPushBack) {
  std::string text = "one\ntwo";
  LineReader reader(&text);
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.readLine(), "one");
  EXPECT_FALSE(reader.atEnd());
  reader.unreadLine();
  reader.unreadLine();  // one line deep: the same as once
  EXPECT_EQ(reader.readLine(), "one");
  EXPECT_EQ(reader.readLine(), "two");
  EXPECT_TRUE(reader.atEnd());
  reader.unreadLine();
  EXPECT_EQ(reader.readLine(), "two");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.readLine(), "");
  EXPECT_EQ(reader.readLine(), "");
}

// The comment is gathered in place, over its opening line and its own
// lines; what follows the block reads as it was.
TEST(ReadCommentBlockTest, GathersLinesUpToTheClosingLine) {
  struct Case {
    const char* text;  // after the opening line
    const char* comment;
    const char* after;  // the next line read after the block
  } cases[] = {
      {"   * Draws the shape.\n   * Uses <B>fill</B>.   \n*/\nclass",
       "* Draws the shape.\n* Uses <B>fill</B>.\n", "class"},
      {"*/\nx", "", "x"},
      {"\n \t*/ \nx", "\n", "x"},
      {"**/\n*/ end\nend */\n* /\n*/\nx", "**/\n*/ end\nend */\n* /\n", "x"},
      {"left open\nat the end", "left open\nat the end\n", ""},
      {"left open\n", "left open\n\n", ""},
  };
  for (const Case& c : cases) {
    for (const char* opening : {"/**\n", "  /**  \n"}) {
      std::string text = opening + std::string(c.text);
      LineReader reader(&text);
      ASSERT_EQ(reader.readLine(), "/**");
      const std::string_view comment = reader.readCommentBlock();
      EXPECT_EQ(comment, c.comment) << c.text;
      EXPECT_EQ(comment.data(), text.data()) << c.text;
      EXPECT_EQ(reader.readLine(), c.after) << c.text;
    }
    std::string text = std::string("/**\n") + c.text;
    LineReader skipping(&text);
    skipping.readLine();
    skipping.skipCommentBlock();
    EXPECT_EQ(skipping.readLine(), c.after) << c.text;
    EXPECT_EQ(text, std::string("/**\n") + c.text);
  }
}

}  // namespace
}  // namespace kalipto
