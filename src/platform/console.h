// The two console streams of a run, with the tool's ordering rule: the
// standard output is buffered and flushed only when asked (or when the
// console is destroyed), and it is always flushed before anything is
// written to the standard error stream, so that both read in program order.

#ifndef KALIPTO_PLATFORM_CONSOLE_H_
#define KALIPTO_PLATFORM_CONSOLE_H_

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kalipto {

class Console {
 public:
  virtual ~Console() = default;

  /// Appends |text| to the standard output's buffer.
  void out(std::string_view text) { pending_.append(text); }

  /// Hands the buffered standard output to the system.
  void flushOut();

  /// Flushes the standard output, then writes |text| to the standard error
  /// stream at once.
  void err(std::string_view text);

 protected:
  /// Delivers |text| to one stream. Called in the order the texts reach
  /// the console.
  virtual void emit(platform::ConsoleStream stream, std::string_view text) = 0;

 private:
  std::string pending_;
};

/// The process's own console. Whatever is still buffered is written when it
/// is destroyed.
class SystemConsole : public Console {
 public:
  ~SystemConsole() override;

 protected:
  void emit(platform::ConsoleStream stream, std::string_view text) override;
};

}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_CONSOLE_H_
