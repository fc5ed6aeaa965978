#include "platform/wildcard.h"

#include <gtest/gtest.h>

namespace kalipto {
namespace platform {
namespace {

TEST(WildcardTest, MatchesStarAndQuestionMarkOnly) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.h", "a.h", true},       {"*.h", ".h", false},  // a wildcard never matches a leading dot
      {"*.h", "a.hpp", false},    {"*", "", true},
      {"*", "x", true},           {"*", ".hidden", false},
      {".*", ".hidden", true},    {".*", ".", false},  // never the folder or its parent
      {".*", "..", false},        {"?", ".", false},
      {"a?c", "abc", true},       {"a?c", "ac", false},
      {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYbZ", false},
      {"*.H", "a.h", false},     // case-sensitive
      {"[ab].h", "a.h", false},  // brackets are plain characters
      {"[ab].h", "[ab].h", true}, {"**", "abc", true},
      {"a*", "a", true},          {"x\xE7*", "x\xE7o.h", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// Compares as a system that ignores ASCII case would.
bool sameIgnoringAsciiCase(char32_t a, char32_t b) {
  auto upper = [](char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
  return upper(a) == upper(b);
}

TEST(WildcardTest, CharactersCompareAsToldAndDotsAreCharacters) {
  struct Case {
    std::u32string pattern;
    std::u32string name;
    bool matches;
  } cases[] = {
      {U"*.H", U"a.h", true},
      {U"?.h", U"\u4E2D.h", true},  // one character, not one byte
      {U"?.h", U"\U0001F4D0.h", true},
      {U"*", U".hidden", true},  // a leading dot is a character
      {U"*", U".", false},
      {U"*", U"..", false},
      {U".*", U"..", false},
      {U"*.hpp", U"a.hpp~", false},
      {U"a<", U"ab", false},
      {U"a<", U"a<", true},  // only '*' and '?' are wildcards
      {U"*.", U"a", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcardMatchCharacters(c.pattern, c.name, sameIgnoringAsciiCase), c.matches)
        << c.pattern.size() << " vs " << c.name.size();
}

TEST(WildcardTest, LongPatternAgainstLongNameStaysFast) {
  std::string name(4000, 'a');
  std::string pattern;
  for (int i = 0; i < 100; ++i) pattern += "*a";
  pattern += "b";
  EXPECT_FALSE(wildcardMatch(pattern, name));
}

TEST(WildcardTest, HasWildcard) {
  EXPECT_TRUE(hasWildcard("a*"));
  EXPECT_TRUE(hasWildcard("?"));
  EXPECT_FALSE(hasWildcard("a.h"));
}

}  // namespace
}  // namespace platform
}  // namespace kalipto
