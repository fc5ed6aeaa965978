// The two console streams of a run, with the tool's ordering rule: the
// standard output is buffered and flushed only when asked (or when the
// console is destroyed), and it is always flushed before anything is
// written to the standard error stream, so that both read in program order.
//
// A console has a line ending, which each line feed of the texts it is
// given becomes on the way out; a caller that writes many lines composes
// them with it, and they go out as they stand.

#ifndef KALIPTO_PLATFORM_CONSOLE_H_
#define KALIPTO_PLATFORM_CONSOLE_H_

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kalipto {

class Console {
 public:
  /// A console whose lines end with a line feed, as they are given.
  Console() = default;
  virtual ~Console() = default;

  /// Appends |text| to the standard output's buffer.
  void out(std::string_view text) {
    if (lineEnd_ == "\n") {
      pending_.append(text);
    } else {
      appendTranslated(text);
    }
  }

  /// Appends |text|, each of whose lines ends with lineEnd() already, as it
  /// stands.
  void outLines(std::string_view text) { pending_.append(text); }

  /// What each line feed given to out or err becomes.
  std::string_view lineEnd() const { return lineEnd_; }

  /// |text| with each line feed as lineEnd(), for outLines.
  std::string composed(std::string_view text) const;

  /// Hands the buffered standard output to the system.
  void flushOut();

  /// Flushes the standard output, then writes |text| to the standard error
  /// stream at once, allocating nothing.
  void err(std::string_view text);

 protected:
  /// A console whose lines end with |lineEnd|, a constant.
  explicit Console(std::string_view lineEnd) : lineEnd_(lineEnd) {}

  /// Delivers |text|, its lines ending with lineEnd(), to one stream.
  /// Called in the order the texts reach the console.
  virtual void emit(platform::ConsoleStream stream, std::string_view text) = 0;

 private:
  void appendTranslated(std::string_view text);

  std::string_view lineEnd_ = "\n";
  std::string pending_;
};

/// The process's own console. Whatever is still buffered is written when it
/// is destroyed.
class SystemConsole : public Console {
 public:
  SystemConsole() : Console(platform::consoleLineEnd()) {}
  ~SystemConsole() override;

 protected:
  void emit(platform::ConsoleStream stream, std::string_view text) override;
};

}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_CONSOLE_H_
