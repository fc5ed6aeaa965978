#include "scan/brace_counter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace kalipto {

namespace {

bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The bytes that can change the count or the state: all others are passed
// over in a tight loop.
// Kept as 0 and 1 rather than bools, so that several are or-ed together
// without a branch.
constexpr std::array<unsigned char, 256> kNoticed = [] {
  std::array<unsigned char, 256> noticed{};
  for (char c : {'{', '}', '/', '"', '\''}) noticed[static_cast<unsigned char>(c)] = 1;
  return noticed;
}();

inline unsigned isNoticed(char c) { return kNoticed[static_cast<unsigned char>(c)]; }

// The first byte of |part| from |at| on that is noticed, or its end. Most
// bytes of code are none: four are looked at in one test.
inline std::size_t nextNoticed(std::string_view part, std::size_t at) {
  const char* const data = part.data();
  const std::size_t size = part.size();
  while (size - at >= 8 &&
         !(isNoticed(data[at]) | isNoticed(data[at + 1]) | isNoticed(data[at + 2]) |
           isNoticed(data[at + 3]) | isNoticed(data[at + 4]) | isNoticed(data[at + 5]) |
           isNoticed(data[at + 6]) | isNoticed(data[at + 7])))
    at += 8;
  if (size - at >= 4 && !(isNoticed(data[at]) | isNoticed(data[at + 1]) | isNoticed(data[at + 2]) |
                          isNoticed(data[at + 3])))
    at += 4;
  while (at < size && !isNoticed(data[at])) ++at;
  return at;
}

// How many bytes of a part are "{", how many "}", and how many may end or
// start something else: "/", '"' and "'".
struct NoticedCounts {
  std::size_t opens = 0;
  std::size_t closes = 0;
  std::size_t others = 0;
};

// Adds the bytes of |block| whose |mask| byte is not zero to |counts|: at
// most 255 of them, in a loop the compiler turns into vector instructions.
template <std::size_t kSize>
inline void addNoticed(const char* block, const unsigned char* mask, std::size_t size,
                       NoticedCounts* counts) {
  unsigned char opens = 0, closes = 0, others = 0;
  for (std::size_t i = 0; i < (kSize == 0 ? size : kSize); ++i) {
    const char c = static_cast<char>(block[i] & (mask == nullptr ? 0xFF : mask[i]));
    opens = static_cast<unsigned char>(opens + (c == '{'));
    closes = static_cast<unsigned char>(closes + (c == '}'));
    others = static_cast<unsigned char>(others + ((c == '/') | (c == '"') | (c == '\'')));
  }
  counts->opens += opens;
  counts->closes += closes;
  counts->others += others;
}

// The counts of the |size| bytes at |data|, sixteen or more: in blocks of
// sixteen, the last bytes as the sixteen that end them, those counted
// already masked.
NoticedCounts countNoticed(const char* data, std::size_t size) {
  constexpr std::size_t kBlock = 240;
  NoticedCounts counts;
  std::size_t at = 0;
  while (size - at >= 16) {
    const std::size_t block = std::min(size - at, kBlock) & ~std::size_t{15};
    addNoticed<0>(data + at, nullptr, block, &counts);
    at += block;
  }
  if (at < size) addNoticed<16>(data + size - 16, in_lanes::kLastBytes + (size - at), 16, &counts);
  return counts;
}

// Whether the '"' at |quote| opens a raw string: "R", "u8R", "uR", "UR" or
// "LR" stands right before it as a word of its own.
bool opensRawString(std::string_view part, std::size_t quote) {
  if (quote == 0 || part[quote - 1] != 'R') return false;
  std::size_t begin = quote - 1;
  while (begin > 0 && isWordByte(part[begin - 1])) --begin;
  const std::string_view prefix = part.substr(begin, quote - begin);
  return prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
}

// Whether the "'" at |at| separates the digits of a number: the token it
// stands in starts with a digit.
bool separatesDigits(std::string_view part, std::size_t at) {
  std::size_t begin = at;
  while (begin > 0 &&
         (isWordByte(part[begin - 1]) || part[begin - 1] == '.' || part[begin - 1] == '\''))
    --begin;
  return begin < at && part[begin] >= '0' && part[begin] <= '9';
}

// The position of the quote that ends the literal opened at |open|, or the
// end of |part| when the line ends first.
std::size_t literalEnd(std::string_view part, std::size_t open) {
  const char quote = part[open];
  std::size_t at = open + 1;
  while (at < part.size() && part[at] != quote) at += part[at] == '\\' ? 2u : 1u;
  return at < part.size() ? at : part.size();
}

// Where the "*/" that ends a block comment in |part| ends, or npos. Comment
// lines mostly hold no "/" at all, which one byte search tells.
std::size_t commentEnd(std::string_view part) {
  if (part.size() < 2) return std::string_view::npos;
  const char* const begin = part.data();
  const char* const end = begin + part.size();
  for (const char* at = begin + 1; at < end; ++at) {
    at = static_cast<const char*>(std::memchr(at, '/', static_cast<std::size_t>(end - at)));
    if (at == nullptr) return std::string_view::npos;
    if (at[-1] == '*') return static_cast<std::size_t>(at + 1 - begin);
  }
  return std::string_view::npos;
}

}  // namespace

void BraceCounter::reset() {
  depth_ = 0;
  state_ = State::Code;
  continued_ = false;
  conditionals_.clear();
  elseBranches_ = 0;
}

void BraceCounter::countOther(std::string_view part, bool lineStart) {
  if (state_ == State::Directive) {
    continued_ = !part.empty() && part.back() == '\\';
    return;
  }
  if (lineStart && state_ == State::Code && !part.empty() && part[0] == '#') {
    readDirective(part);
    state_ = State::Directive;
    continued_ = part.back() == '\\';
    return;
  }
  std::size_t from = 0;
  if (state_ == State::BlockComment) {
    const std::size_t end = commentEnd(part);
    if (end == std::string_view::npos) return;
    state_ = State::Code;
    from = end;
  } else if (state_ == State::RawString) {
    const std::size_t end = part.find(rawEnd_);
    if (end == std::string_view::npos) return;
    state_ = State::Code;
    from = end + rawEnd_.size();
  }
  if (!skippingBranch()) countCode(part, from);
}

void BraceCounter::countCode(std::string_view part, std::size_t from) {
  const char* const data = part.data() + from;
  const std::size_t size = part.size() - from;
  int delta;
  if (braces_at_once::countAtOnce(data, size, &delta)) {
    depth_ += delta;
    return;
  }
  countCodeSlowly(part, from);
}

void BraceCounter::countCodeSlowly(std::string_view part, std::size_t from) {
  const std::size_t size = part.size();
  // Long lines without a comment or a literal are counted at once too.
  if (size - from > braces_at_once::kLineInLanes) {
    const NoticedCounts counts = countNoticed(part.data() + from, size - from);
    if (counts.others == 0) {
      depth_ += static_cast<int>(counts.opens) - static_cast<int>(counts.closes);
      return;
    }
  }
  for (std::size_t at = from; at < size; ++at) {
    at = nextNoticed(part, at);
    if (at == size) return;
    switch (part[at]) {
      case '{':
        ++depth_;
        break;
      case '}':
        --depth_;
        break;
      case '/':
        if (at + 1 < size && part[at + 1] == '/') return;
        if (at + 1 < size && part[at + 1] == '*') {
          const std::size_t end = commentEnd(part.substr(at + 2));
          if (end == std::string_view::npos) {
            state_ = State::BlockComment;
            return;
          }
          at += 2 + end - 1;
        }
        break;
      case '"': {
        const std::size_t open = opensRawString(part, at) ? part.find('(', at) : part.npos;
        if (open == std::string_view::npos) {
          at = literalEnd(part, at);
          break;
        }
        rawEnd_ = ")";
        rawEnd_.append(part.substr(at + 1, open - at - 1));
        rawEnd_.push_back('"');
        const std::size_t end = part.find(rawEnd_, open + 1);
        if (end == std::string_view::npos) {
          state_ = State::RawString;
          return;
        }
        at = end + rawEnd_.size() - 1;
        break;
      }
      default:  // '\''
        if (!separatesDigits(part, at)) at = literalEnd(part, at);
        break;
    }
  }
}

void BraceCounter::openBrace() {
  state_ = State::Code;
  ++depth_;
}

void BraceCounter::readDirective(std::string_view line) {
  std::size_t at = 1;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  std::size_t end = at;
  while (end < line.size() && isWordByte(line[end])) ++end;
  const std::string_view word = line.substr(at, end - at);
  if (word == "if" || word == "ifdef" || word == "ifndef") {
    conditionals_.push_back(false);
  } else if (word == "else" || word == "elif" || word == "elifdef" || word == "elifndef") {
    // One whose "#if" came before the count started is past its first branch as well.
    if (conditionals_.empty()) conditionals_.push_back(false);
    if (!conditionals_.back()) {
      conditionals_.back() = true;
      ++elseBranches_;
    }
  } else if (word == "endif" && !conditionals_.empty()) {
    if (conditionals_.back()) --elseBranches_;
    conditionals_.pop_back();
  }
}

}  // namespace kalipto
