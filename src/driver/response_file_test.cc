#include "driver/response_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_texts.h"
#include "page_test_util.h"
#include "test_util.h"

namespace kalipto {
namespace {

using Patterns = std::vector<std::string>;

// |text|'s characters (below U+10000 but for the pair given) as UTF-16
// with the byte-order mark of |littleEndian|.
std::string utf16(const std::u16string& text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

Patterns patternsOf(std::string_view bytes) {
  Patterns patterns;
  EXPECT_TRUE(patternsInResponseFile(bytes, &patterns));
  return patterns;
}

TEST(ResponseFileTest, OnePatternALine) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    Patterns patterns;
  } cases[] = {
      {"", {}},
      {"a.h\nb.h\n", {"a.h", "b.h"}},
      {"a.h\r\nb.h", {"a.h", "b.h"}},  // CR LF, no last line feed
      {"\xEF\xBB\xBF"
       "a.h\n",
       {"a.h"}},                            // a byte-order mark dropped
      {"\n  \n\t\r\na.h\n\n", {"a.h"}},     // blank lines skipped
      {"\v\na.h\n\f\n \v\f\t\n", {"a.h"}},  // vertical tabs and form feeds are blanks
      {" my file.h \n\"q.h\"\n@r.h\n", {" my file.h ", "\"q.h\"", "@r.h"}},  // as written
      {"cole\xC3\xA7\xC3\xA3o.h\n*.h\n", {"cole\xC3\xA7\xC3\xA3o.h", "*.h"}},
      // The bytes are data: a byte 26 is a character, a NUL stays in its line.
      {"a.h\x1A\nb.h\n", {"a.h\x1A", "b.h"}},
      {"a\rb.h\n", {"a\rb.h"}},
      {"/etc/passwd\0.h\nb.h\n"s, {"/etc/passwd\0.h"s, "b.h"}},
      // UTF-16, as some shells save a list, either end first.
      {utf16(u"a.h\r\ncole\u00E7\u00E3o.h\r\n\U0001F600.h", true),
       {"a.h", "cole\xC3\xA7\xC3\xA3o.h", "\xF0\x9F\x98\x80.h"}},
      {utf16(u"a.h\nb.h\n", false), {"a.h", "b.h"}},
  };
  for (const Case& c : cases) EXPECT_EQ(patternsOf(c.text), c.patterns) << c.text;
}

TEST(ResponseFileTest, InvalidUtf16IsNoList) {
  for (const std::string& bytes :
       {utf16(u"a.h", true) + "x", utf16(std::u16string(u"a.h") + char16_t{0xD800}, true),
        utf16(char16_t{0xDC00} + std::u16string(u"a.h"), false),
        utf16(u"a" + std::u16string(1, char16_t{0xD800}) + u".h", true)}) {
    Patterns patterns;
    EXPECT_FALSE(patternsInResponseFile(bytes, &patterns)) << bytes.size();
  }
}

TEST(ResponseFileTest, ArgumentsInOrderWithTheFilesInPlace) {
  testing::ScopedTempDir dir;
  testing::writeFile(dir.file("list"), std::string("b.h\n@c.h\n\x1A\nx\0y.h\n", 17));
  testing::RecordingConsole console;
  Patterns used;
  const Patterns arguments{"a.h", "@" + dir.file("list"), "@" + dir.file("gone"), "d.h"};
  EXPECT_FALSE(forEachPattern(arguments, console, LoadReporting::Announced,
                              [&](const std::string& pattern) { used.push_back(pattern); }));
  // A line with a NUL names no file: not even the one its first part names.
  EXPECT_EQ(used, (Patterns{"a.h", "b.h", "@c.h", "\x1A", "d.h"}));
  console.flushOut();
  EXPECT_EQ(console.emitted,
            (testing::RecordingConsole::Emitted{
                {platform::ConsoleStream::Output, "Carregando x\\0y.h "},
                {platform::ConsoleStream::Error, testing::texts::kOpenFailure + "\n"},
                {platform::ConsoleStream::Output, "Carregando @" + dir.file("gone") + " "},
                {platform::ConsoleStream::Error, testing::texts::kOpenFailure + "\n"}}));
}

}  // namespace
}  // namespace kalipto
