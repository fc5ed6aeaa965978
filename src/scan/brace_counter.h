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

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kalipto {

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
        countCode(part, 0);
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
