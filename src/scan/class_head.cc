#include "scan/class_head.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "scan/line_reader.h"

namespace kalipto {

namespace {

bool isLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool isWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return isLetter(byte) || isDigit(byte);
}

bool isKeyword(std::string_view word) {
  static const std::unordered_set<std::string_view> kKeywords = {
      "alignas",       "alignof",     "and",
      "and_eq",        "asm",         "auto",
      "bitand",        "bitor",       "bool",
      "break",         "case",        "catch",
      "char",          "char8_t",     "char16_t",
      "char32_t",      "class",       "compl",
      "concept",       "const",       "consteval",
      "constexpr",     "constinit",   "const_cast",
      "continue",      "co_await",    "co_return",
      "co_yield",      "decltype",    "default",
      "delete",        "do",          "double",
      "dynamic_cast",  "else",        "enum",
      "explicit",      "export",      "extern",
      "false",         "float",       "for",
      "friend",        "goto",        "if",
      "inline",        "int",         "long",
      "mutable",       "namespace",   "new",
      "noexcept",      "not",         "not_eq",
      "nullptr",       "operator",    "or",
      "or_eq",         "private",     "protected",
      "public",        "register",    "reinterpret_cast",
      "requires",      "return",      "short",
      "signed",        "sizeof",      "static",
      "static_assert", "static_cast", "struct",
      "switch",        "template",    "this",
      "thread_local",  "throw",       "true",
      "try",           "typedef",     "typeid",
      "typename",      "union",       "unsigned",
      "using",         "virtual",     "void",
      "volatile",      "wchar_t",     "while",
      "xor",           "xor_eq"};
  return kKeywords.count(word) != 0;
}

bool isIdentifier(std::string_view word) {
  if (word.empty() || !isLetter(static_cast<unsigned char>(word[0]))) return false;
  return std::all_of(word.begin(), word.end(), isWordByte) && !isKeyword(word);
}

inline bool isClassKeyword(std::string_view word) {
  return word == "class" || word == "struct" || word == "union";
}

// The last "::" part of a name.
std::string_view lastPart(std::string_view name) {
  const std::size_t separator = name.rfind("::");
  return separator == std::string_view::npos ? name : name.substr(separator + 2);
}

// Capitals, digits and "_" only, as macros are written.
bool isCapitalsOnly(std::string_view part) {
  return std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || isDigit(static_cast<unsigned char>(c)) || c == '_';
  });
}

// The end of |text| from |open|, a "(", to its matching ")"; npos if none.
std::size_t parenthesesEnd(std::string_view text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The end of the attribute that starts at |at| in |text|, blanks inside it
// allowed: "[[" to the next "]]", or one of the attribute words with its
// parenthesised part. npos when none starts there.
std::size_t attributeEnd(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.substr(0, 2) == "[[") {
    const std::size_t close = rest.find("]]", 2);
    return close == std::string_view::npos ? close : at + close + 2;
  }
  for (std::string_view word : {"__declspec", "__attribute__", "alignas"}) {
    if (rest.substr(0, word.size()) != word) continue;
    if (word.size() < rest.size() && isWordByte(rest[word.size()])) continue;  // a longer word
    const std::size_t open = skipSpace(text, at + word.size());
    if (open == text.size() || text[open] != '(') return std::string_view::npos;
    return parenthesesEnd(text, open);
  }
  return std::string_view::npos;
}

// Where |word| holds a ":" that is not half of a "::"; npos if nowhere.
std::size_t singleColon(std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != ':') continue;
    if (i + 1 < word.size() && word[i + 1] == ':') {
      ++i;
      continue;
    }
    return i;
  }
  return std::string_view::npos;
}

// The words of a name candidate, by how much they look like a class's name.
struct Choice {
  static constexpr std::size_t kNone = std::string_view::npos;
  std::size_t begin[3] = {kNone, kNone, kNone};  // by rank: mixed case, no "_", any
  std::size_t end[3] = {0, 0, 0};

  void note(std::string_view identifier, std::size_t from, std::size_t to) {
    const std::string_view part = lastPart(identifier);
    const int rank = !isCapitalsOnly(part) ? 0 : part.find('_') == std::string_view::npos ? 1 : 2;
    for (int r = rank; r < 3; ++r) {
      begin[r] = from;
      end[r] = to;
    }
  }
};

// Whether the name read plainly is the name, as in most heads: it is no
// attribute, and nothing or a ":", "final" or "override" follows it.
bool isPlainlyNamed(std::string_view head, const HeadWords& words) {
  const std::string_view name = head.substr(words.nameBegin, words.nameEnd - words.nameBegin);
  if (name.empty() || name[0] == '[' || name[0] == '_' || name.substr(0, 7) == "alignas")
    return false;
  const std::size_t next = skipSpace(head, words.nameEnd);
  if (next == head.size() || head[next] == ':') return true;
  const std::string_view after = head.substr(next, wordEnd(head, next) - next);
  return after == "final" || after == "override";
}

// Passes over the identifiers and attributes from the name read plainly on,
// and takes the name among the identifiers.
void takeNameAmongMacros(std::string_view head, HeadWords* words) {
  Choice choice;
  for (std::size_t at = words->nameBegin; at < head.size();) {
    const std::size_t attribute = attributeEnd(head, at);
    if (attribute != std::string_view::npos) {
      words->wordsEnd = attribute;
      at = skipSpace(head, attribute);
      continue;
    }
    const std::size_t end = wordEnd(head, at);
    const std::string_view word = head.substr(at, end - at);
    const std::size_t colon = singleColon(word);
    const std::string_view identifier = word.substr(0, colon);
    if (!isName(identifier) || identifier == "final" || identifier == "override") break;
    choice.note(identifier, at, end);
    words->wordsEnd = end;
    if (colon != std::string_view::npos) break;  // "Shape:" ends the name as it stands
    at = skipSpace(head, end);
  }
  for (int rank = 0; rank < 3; ++rank) {
    if (choice.begin[rank] == Choice::kNone) continue;
    words->nameBegin = choice.begin[rank];
    words->nameEnd = choice.end[rank];
    return;
  }
}

// The head from the keyword after its template parameter list on, if it has
// one there with a word after it: where that keyword starts, else npos.
std::size_t keywordAfterTemplate(std::string_view head) {
  const std::size_t open = head.find('<');
  if (open == std::string_view::npos) return open;
  int depth = 0;
  std::size_t close = open;
  for (; close < head.size(); ++close) {
    if (head[close] == '<') {
      ++depth;
    } else if (head[close] == '>' && --depth == 0) {
      break;
    }
  }
  if (close == head.size()) return std::string_view::npos;
  const std::size_t keyword = skipSpace(head, close + 1);
  const std::size_t keywordEnd = wordEnd(head, keyword);
  if (!isClassKeyword(head.substr(keyword, keywordEnd - keyword))) return std::string_view::npos;
  if (skipSpace(head, keywordEnd) == head.size()) return std::string_view::npos;
  return keyword;
}

bool isTemplateWord(std::string_view word) {
  return word == "template" || word.substr(0, 9) == "template<";
}

// The plain reading of the head from |from| on: the word there, the name
// after it.
inline HeadWords plainWords(std::string_view head, std::size_t from) {
  HeadWords words;
  // Most heads start so: the word's end is known at a compare.
  const std::size_t keywordEnd = head.substr(from, 6) == "class " ? from + 5 : wordEnd(head, from);
  words.keyword = head.substr(from, keywordEnd - from);
  words.nameBegin = skipSpace(head, keywordEnd);
  words.nameEnd = wordEnd(head, words.nameBegin);
  words.wordsEnd = words.nameEnd;
  return words;
}

}  // namespace

HeadWords findHeadWords(std::string_view head) {
  HeadWords words = plainWords(head, 0);
  if (!isClassKeyword(words.keyword)) {
    if (!isTemplateWord(words.keyword)) return words;
    const std::size_t keyword = keywordAfterTemplate(head);
    if (keyword == std::string_view::npos) return words;
    words = plainWords(head, keyword);
  }
  if (!isPlainlyNamed(head, words)) takeNameAmongMacros(head, &words);
  return words;
}

bool isNameByte(char c) { return isWordByte(c); }

bool isName(std::string_view word) {
  for (;;) {
    const std::size_t separator = word.find("::");
    if (!isIdentifier(word.substr(0, separator))) return false;
    if (separator == std::string_view::npos) return true;
    word.remove_prefix(separator + 2);
  }
}

}  // namespace kalipto
