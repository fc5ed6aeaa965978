#include "platform/console.h"

#include <algorithm>
#include <cstring>

namespace kalipto {

namespace {

// Where the next line feed of |text| from |from| on is, or its end.
std::size_t nextLineFeed(std::string_view text, std::size_t from) {
  const void* found = std::memchr(text.data() + from, '\n', text.size() - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
               : text.size();
}

// Appends |text| to |*out| with each line feed as |lineEnd|.
void appendWithLineEnds(std::string* out, std::string_view text, std::string_view lineEnd) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lineFeed = nextLineFeed(text, at);
    out->append(text.substr(at, lineFeed - at));
    if (lineFeed == text.size()) return;
    out->append(lineEnd);
    at = lineFeed + 1;
  }
}

}  // namespace

void Console::appendTranslated(std::string_view text) {
  appendWithLineEnds(&pending_, text, lineEnd_);
}

std::string Console::composed(std::string_view text) const {
  std::string lines;
  appendWithLineEnds(&lines, text, lineEnd_);
  return lines;
}

void Console::flushOut() {
  if (pending_.empty()) return;
  emit(platform::ConsoleStream::Output, pending_);
  pending_.clear();
}

// The text goes out a block at a time through a buffer on the stack, so
// that a run out of memory can still report.
void Console::err(std::string_view text) {
  flushOut();
  if (lineEnd_ == "\n") {
    emit(platform::ConsoleStream::Error, text);
    return;
  }
  constexpr std::size_t kBlock = 1 << 12;
  char block[kBlock];
  std::size_t used = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lineFeed = nextLineFeed(text, at);
    const std::string_view line = text.substr(at, lineFeed - at);
    const bool ended = lineFeed < text.size();
    at = ended ? lineFeed + 1 : lineFeed;
    for (std::string_view piece : {line, ended ? lineEnd_ : std::string_view()}) {
      while (!piece.empty()) {
        if (used == kBlock) {
          emit(platform::ConsoleStream::Error, std::string_view(block, used));
          used = 0;
        }
        const std::size_t taken = std::min(piece.size(), kBlock - used);
        std::memcpy(block + used, piece.data(), taken);
        used += taken;
        piece.remove_prefix(taken);
      }
    }
  }
  if (used > 0 || text.empty()) emit(platform::ConsoleStream::Error, std::string_view(block, used));
}

// The base destructor could not do this: by then emit() no longer reaches this class.
SystemConsole::~SystemConsole() { flushOut(); }

void SystemConsole::emit(platform::ConsoleStream stream, std::string_view text) {
  platform::writeConsoleLines(stream, text.data(), text.size());
}

}  // namespace kalipto
