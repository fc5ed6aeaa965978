#include "scan/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan/doc_item.h"
#include "scan/loader.h"
#include "scan/read_observer.h"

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
      // indentation of spaces, in runs of four and not
      {"    a\n     b\t\n        \n\t    c    ", {"a", "b", "", "c"}},
      {"    ", {""}},
      {"       ", {""}},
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

// The lines of |comment| as the pages show them, each followed by "\n".
std::string shownLines(std::string_view comment) {
  std::string shown;
  forEachCommentLine(comment,
                     [&shown](std::string_view line) { shown.append(line).push_back('\n'); });
  return shown;
}

// The comment is a view of its lines in the text, left where they are, or
// gathered in place over its opening line and its own lines where zero
// bytes cut them or the input ends first; what follows the block reads as
// it was.
TEST(ReadCommentBlockTest, GathersLinesUpToTheClosingLine) {
  struct Case {
    std::string text;  // after the opening line
    std::string comment;
    std::string after;  // the next line read after the block
  } cases[] = {
      {"   * Draws the shape.\n   * Uses <B>fill</B>.   \n*/\nclass",
       "* Draws the shape.\n* Uses <B>fill</B>.\n", "class"},
      {"*/\nx", "", "x"},
      {"\n \t*/ \nx", "\n", "x"},
      {"**/\n*/ end\nend */\n* /\n*/\nx", "**/\n*/ end\nend */\n* /\n", "x"},
      {"left open\nat the end", "left open\nat the end\n", ""},
      {"left open\n", "left open\n\n", ""},
      {"a */ b\nc", "a */ b\nc\n", ""},
      {"x  */\n   */\ny", "x  */\n", "y"},
      // a zero byte ends the line it is on, closing line included
      {std::string("x\0 */\n*/\nnext", 13), "x\n", "next"},
      {std::string("a\n*/\0junk\nx", 11), "a\n", "x"},
  };
  for (const Case& c : cases) {
    for (const char* opening : {"/**\n", "  /**  \n"}) {
      std::string text = opening + c.text;
      LineReader reader(&text);
      ASSERT_EQ(reader.readLine(), "/**");
      const std::string_view comment = reader.readCommentBlock();
      EXPECT_EQ(shownLines(comment), c.comment) << c.text;
      EXPECT_LE(text.data(), comment.data()) << c.text;
      EXPECT_LE(comment.data() + comment.size(), text.data() + text.size()) << c.text;
      EXPECT_EQ(reader.readLine(), c.after) << c.text;
    }
    std::string text = "/**\n" + c.text;
    LineReader skipping(&text);
    skipping.readLine();
    skipping.skipCommentBlock();
    EXPECT_EQ(skipping.readLine(), c.after) << c.text;
    EXPECT_EQ(text, "/**\n" + c.text);
  }
}

// Lines passed over are read as readLine would read them: the line read is
// the first that starts with one of the bytes, or the last line; the lines
// after it read as they were.
TEST(LineReaderTest, ReadsTheNextLineStartingWithGivenBytes) {
  struct Case {
    std::string text;
    const char* firsts;
    const char* next;
    const char* after;
  } cases[] = {
      {"a\n  b\n\n \t/x\n", "/", "/x", ""},
      {" \t\n\r\n}x\n", "}/", "}x", ""},
      {"a\nb", "/", "b", ""},  // the last line, without a line feed, is read
      {"a\n", "/", "", ""},
      {"        \n    x\n    \n     /y\n", "/", "/y", ""},  // space runs end at each line feed
      {"    \n  \n   }", "}", "}", ""},
      {"x\n  /x \t\r\n y\n", "/", "/x", "y"},
      {"a\n /z ", "/", "/z", ""},
      {std::string("a\0/\n/y\n", 7), "/", "a", "/y"},  // with zero bytes, nothing is passed over
  };
  for (Case& c : cases) {
    LineReader reader(&c.text);
    EXPECT_EQ(reader.readLineStartingWith(c.firsts), c.next) << c.text;
    EXPECT_EQ(reader.readLine(), c.after) << c.text;
  }
  std::string text = "x\n/a\n";
  LineReader pushedBack(&text);
  pushedBack.readLine();
  pushedBack.unreadLine();
  EXPECT_EQ(pushedBack.readLineStartingWith("/"), "x");
  EXPECT_EQ(pushedBack.readLine(), "/a");
}

// Keeps the last line number the end of a read tells.
class EndObserver : public ReadObserver {
 public:
  void onLine(std::size_t, std::string_view, LineRole) override {}
  void onHead(const HeadReading&) override {}
  void onEnd(std::size_t lastLine) override { lastLine_ = lastLine; }
  std::size_t lastLine() const { return lastLine_; }

 private:
  std::size_t lastLine_ = 0;
};

// Once the reads have met the end, the text's last line is known, whether or
// not the text ends with a line feed.
TEST(LineReaderTest, KnowsTheNumberOfTheLastLine) {
  for (std::size_t lineFeeds : {0u, 1u, 254u, 255u, 256u, 1000u}) {
    for (const char* last : {"", "end"}) {
      std::string text;
      for (std::size_t i = 0; i < lineFeeds; ++i) text += i % 3 ? "\n" : "line\n";
      text += last;
      DocSet docs;
      EndObserver observer;
      loadHeaderText(docs, &text, "a.h", Detail::Outline, &observer);
      const std::size_t lines = lineFeeds + (*last != '\0');
      EXPECT_EQ(observer.lastLine(), std::max<std::size_t>(lines, 1)) << lineFeeds << last;
    }
  }
}

}  // namespace
}  // namespace kalipto
