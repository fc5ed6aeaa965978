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
      {".*", ".hidden", true},    {".*", ".", true},
      {".*", "..", true},         {"?", ".", false},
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
