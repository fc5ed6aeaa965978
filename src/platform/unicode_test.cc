/*
 * Checks the conversions on literal byte sequences: UTF-16 names there and back, malformed UTF-8,
 * and the replacement of what Latin-1 lacks.
 */
#include "platform/unicode.h"

#include <gtest/gtest.h>

namespace kalipto {
namespace platform {
namespace {

TEST(UnicodeTest, Utf16RoundTripsThroughUtf8) {
  struct Case {
    std::u16string units;
    std::string utf8;
  } cases[] = {
      {u"a.h", "a.h"},
      {u"a\u00E7\u00E3o.h", "a\xC3\xA7\xC3\xA3o.h"},
      {u"\u4E2D.h", "\xE4\xB8\xAD.h"},
      {u"\U0001F4D0", "\xF0\x9F\x93\x90"},  // a surrogate pair is one character
      {std::u16string(1, u'\xD800') + u".h", "\xED\xA0\x80.h"},  // a lone surrogate stays one
      {std::u16string(1, u'\xDC00'), "\xED\xB0\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf16ToUtf8(c.units), c.utf8);
    std::u16string back;
    // Stops the test on failure, since |back| then holds nothing worth comparing.
    ASSERT_TRUE(utf8ToUtf16(c.utf8, &back)) << c.utf8;
    EXPECT_EQ(back, c.units) << c.utf8;
  }
}

TEST(UnicodeTest, BytesThatAreNotUtf8AreRefused) {
  // In order: a lead without its continuation, a sequence cut by the end, two overlong forms of
  // '/', a value past U+10FFFF, a byte that begins no sequence, and a stray continuation.
  for (const std::string bytes : {"\xE9.h", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xF4\x90\x80\x80",
                                  "\xF8\x88\x80\x80\x80", "a\x80"}) {
    std::u16string units;
    EXPECT_FALSE(utf8ToUtf16(bytes, &units)) << bytes;
  }
}

TEST(UnicodeTest, Latin1HasAByteForEachCharacterOrAQuestionMark) {
  EXPECT_EQ(utf8ToLatin1("a\xC3\xA7\xC3\xA3o.h"), "a\xE7\xE3o.h");
  // U+00FF is the last character with a byte of its own; U+0100 is the first without.
  EXPECT_EQ(utf8ToLatin1("\xC3\xBF\xC4\x80"), "\xFF?");
  EXPECT_EQ(utf8ToLatin1("\xE4\xB8\xAD\xF0\x9F\x93\x90.h"), "??.h");
  EXPECT_EQ(utf8ToLatin1("\xE9.h"), "?.h");  // a byte that is not UTF-8
}

}  // namespace
}  // namespace platform
}  // namespace kalipto
