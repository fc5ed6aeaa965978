// Counting the braces of C++ text as its compiler sees them, line by line,
// for the check mode, which compares where the author's braces close a
// class with where the tool ends it.
//
// Braces inside comments ("//", "/* */"), string and character literals and
// raw strings (R"x(...)x") do not count, nor does a "'" that separates
// digits (1'000'000) start a literal. Of a conditional ("#if", "#ifdef",
// "#ifndef" ... "#elif", "#else" ... "#endif") only the first branch counts,
// so that two heads written for two configurations open one brace; and a
// preprocessor line, with the lines it continues onto, counts nothing.

#ifndef KALIPTO_SCAN_BRACE_COUNTER_H_
#define KALIPTO_SCAN_BRACE_COUNTER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "scan/lanes.h"

namespace kalipto {

// Most lines of code are short and hold no comment and no literal: their
// braces are counted at once, sixteen bytes at a time, inline where the
// lines are counted, as they are most of a body; or the count goes byte by
// byte (BraceCounter::countCodeSlowly).
namespace braces_at_once {

// Lanes of counts, one for each place in a block of sixteen bytes, which
// the compiler keeps in vector registers: the braces opened less those
// closed, from kLaneStart, and whether a byte may start a comment or a
// literal.
inline constexpr unsigned char kLaneStart = 8;
struct BraceLanes {
  unsigned char depths[16] = {kLaneStart, kLaneStart, kLaneStart, kLaneStart,
                              kLaneStart, kLaneStart, kLaneStart, kLaneStart,
                              kLaneStart, kLaneStart, kLaneStart, kLaneStart,
                              kLaneStart, kLaneStart, kLaneStart, kLaneStart};
  unsigned char others[16] = {};
};

inline void addToLanes(const char* block, const unsigned char* mask, BraceLanes& lanes) {
  for (std::size_t i = 0; i < 16; ++i) {
    const char c = static_cast<char>(block[i] & mask[i]);
    lanes.depths[i] = static_cast<unsigned char>(lanes.depths[i] + (c == '{') - (c == '}'));
    lanes.others[i] =
        static_cast<unsigned char>(lanes.others[i] | (c == '/') | (c == '"') | (c == '\''));
  }
}

// The sum of the eight bytes of |word|, when it is below 256: the top byte
// of the word times eight ones.
inline std::uint64_t byteSum(std::uint64_t word) { return (word * 0x0101010101010101) >> 56; }

inline constexpr std::size_t kLineInLanes = 128;

// The braces of a line of 16 to kLineInLanes bytes, false when it holds a
// byte that may start a comment or a literal: in blocks of sixteen, the
// last one the sixteen bytes that end the line, those counted already
// masked. No lane counts more than eight blocks: each stays between
// kLaneStart - 8 and kLaneStart + 8, and eight of them add up below 256.
inline bool lineBraces(const char* data, std::size_t size, int* delta) {
  BraceLanes lanes;
  in_lanes::addBlocks(data, size, lanes);
  std::uint64_t words[4];
  std::memcpy(words, &lanes, sizeof words);
  if ((words[2] | words[3]) != 0) return false;
  *delta = static_cast<int>(byteSum(words[0]) + byteSum(words[1])) - 16 * kLaneStart;
  return true;
}

// The braces of |size| bytes of code at |data|, counted at once: false
// when they may hold a comment or a literal, or are longer than
// kLineInLanes.
inline bool countAtOnce(const char* data, std::size_t size, int* delta) {
  if (size >= 16) return size <= kLineInLanes && lineBraces(data, size, delta);
  // A short line as the one block of sixteen it fills.
  char block[16] = {};
  if (size > 0) std::memcpy(block, data, size);
  return lineBraces(block, 16, delta);
}

}  // namespace braces_at_once

class BraceCounter {
 public:
  /// Starts afresh: no brace open, no comment, literal or conditional.
  void reset();

  /// Counts a whole trimmed line.
  void countLine(std::string_view line) {
    count(line, true);
    endLine();
  }

  /// Counts |part|, the beginning of a line (|lineStart|) or what follows
  /// the part counted last on the same line.
  void count(std::string_view part, bool lineStart) {
    // The lines that open and close a documentation comment, the most
    // frequent lines of all, are told at once, and plain code goes to the
    // count straight.
    if (state_ == State::Code && !skippingBranch()) {
      if (part.size() == 3 && std::memcmp(part.data(), "/**", 3) == 0) {
        state_ = State::BlockComment;
        return;
      }
      if (!lineStart || part.empty() || part[0] != '#') {
        int delta;
        if (braces_at_once::countAtOnce(part.data(), part.size(), &delta)) {
          depth_ += delta;
        } else {
          countCodeSlowly(part, 0);
        }
        return;
      }
    } else if (part.size() == 2 && state_ == State::BlockComment &&
               std::memcmp(part.data(), "*/", 2) == 0) {
      state_ = State::Code;
      return;
    }
    countOther(part, lineStart);
  }

  /// Counts a whole trimmed line that holds none of the bytes that count or
  /// start something ("{", "}", "/", quotes), does not start with "#" and
  /// does not end with "\\", as an access label: it changes nothing but
  /// ends a preprocessor line it continues.
  void countPlainLine() {
    if (state_ != State::Directive) return;
    state_ = State::Code;
    continued_ = false;
  }

  /// Opens a brace where a class head was cut, whatever the text around it:
  /// the count goes on after it as in plain code.
  void openBrace();

  /// Ends the line: line comments, literals and preprocessor lines (unless
  /// continued with "\") end with it; block comments and raw strings go on.
  void endLine() {
    if (state_ == State::Directive && !continued_) state_ = State::Code;
  }

  /// The braces opened and not yet closed since the start; below 0 when more
  /// were closed.
  int depth() const { return depth_; }

  /// Whether the count stands in plain code, outside any comment, literal,
  /// preprocessor line and skipped branch: there the lines "/**" and "*/"
  /// and the comment lines between them without a "*/" change nothing.
  bool inPlainCode() const { return state_ == State::Code && !skippingBranch(); }

  /// Whether a block comment is open: a line without "/" changes nothing.
  bool inBlockComment() const { return state_ == State::BlockComment; }

 private:
  enum class State { Code, BlockComment, RawString, Directive };

  void countOther(std::string_view part, bool lineStart);
  void countCode(std::string_view part, std::size_t from);
  void countCodeSlowly(std::string_view part, std::size_t from);
  void readDirective(std::string_view line);
  bool skippingBranch() const { return elseBranches_ > 0; }

  int depth_ = 0;
  State state_ = State::Code;
  bool continued_ = false;  // the preprocessor line goes on onto the next
  std::string rawEnd_;      // the ")delimiter\"" that ends the raw string being read
  // For each conditional open, whether its first branch has ended.
  std::vector<bool> conditionals_;
  std::size_t elseBranches_ = 0;  // how many of them are past their first branch
};

}  // namespace kalipto

#endif  // KALIPTO_SCAN_BRACE_COUNTER_H_
