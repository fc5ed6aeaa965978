/*
 * Matches names against wildcards with one algorithm for bytes and for characters. Both entry
 * points refuse "." and ".." before they call matches(); only the byte version also refuses a
 * leading dot that the pattern does not spell out.
 */
#include "platform/wildcard.h"

namespace kalipto {
namespace platform {

namespace {

// Greedy matching with a single backtrack point: the last '*' seen. Linear
// in practice and never worse than |pattern| * |name|, with no recursion.
template <typename Char, typename Same>
bool matches(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name, Same same) {
  using View = std::basic_string_view<Char>;
  const Char star = '*';
  const Char question = '?';
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = View::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == star) {
      // A star first stands for nothing; |resumeAt| marks where the name goes on after it.
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == question || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starAt != View::npos) {
      // Lets the last star take one character more and retries: "*ab" on "aab" fails at the second
      // 'a', then matches from there. Earlier stars need no retry, since the last one can take up
      // any extra characters.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == star) ++p;
  // The name is used up, so whatever pattern is left after trailing stars has nothing to match.
  return p == pattern.size();
}

template <typename Char>
bool isDot(std::basic_string_view<Char> name) {
  return (name.size() == 1 || name.size() == 2) && name[0] == '.' && name.back() == '.';
}

}  // namespace

bool hasWildcard(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool isDotEntry(std::string_view name) { return isDot(name); }

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (isDot(name)) return false;
  if (!name.empty() && name[0] == '.' && (pattern.empty() || pattern[0] != '.')) return false;
  return matches(pattern, name, [](char a, char b) { return a == b; });
}

bool wildcardMatchCharacters(std::u32string_view pattern, std::u32string_view name,
                             SameCharacter same) {
  if (isDot(name)) return false;
  return matches(pattern, name, same);
}

}  // namespace platform
}  // namespace kalipto
