/*
 * Holds output text until a flush and passes it to emit(), with pending output going ahead of any
 * error text.
 */
#include "platform/console.h"

namespace kalipto {

void Console::flushOut() {
  if (pending_.empty()) return;
  emit(platform::ConsoleStream::Output, pending_);
  pending_.clear();
}

void Console::err(std::string_view text) {
  flushOut();
  emit(platform::ConsoleStream::Error, text);
}

// The base destructor could not do this: by then emit() no longer reaches this class.
SystemConsole::~SystemConsole() { flushOut(); }

void SystemConsole::emit(platform::ConsoleStream stream, std::string_view text) {
  platform::writeConsole(stream, text.data(), text.size());
}

}  // namespace kalipto
