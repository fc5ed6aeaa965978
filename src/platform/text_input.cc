/*
 * Applies the text rules to bytes in memory: reading shortens the string in place, writing expands
 * line feeds into a separate buffer.
 */
#include "platform/text_input.h"

#include <cstring>

namespace kalipto {
namespace platform {

namespace {

constexpr char kEndOfText = 26;  // Ctrl-Z: nothing after it is text

}  // namespace

void applyTextReadingRules(std::string* bytes) {
  std::size_t endOfText = bytes->find(kEndOfText);
  if (endOfText != std::string::npos) bytes->resize(endOfText);
  if (bytes->find('\r') == std::string::npos) return;
  std::size_t kept = 0;
  const std::size_t size = bytes->size();
  // |kept| never passes |i|, so no byte is overwritten before it is read. Of "\r\r\n" only the
  // second CR goes, leaving "\r\n".
  for (std::size_t i = 0; i < size; ++i) {
    char c = (*bytes)[i];
    if (c == '\r' && i + 1 < size && (*bytes)[i + 1] == '\n') continue;
    (*bytes)[kept++] = c;
  }
  bytes->resize(kept);
}

std::size_t translateLineFeeds(const char* data, std::size_t size, char* out) {
  char* const start = out;
  const char* const end = data + size;
  for (;;) {
    const void* found = std::memchr(data, '\n', static_cast<std::size_t>(end - data));
    const char* lineEnd = found ? static_cast<const char*>(found) : end;
    const std::size_t length = static_cast<std::size_t>(lineEnd - data);
    std::memcpy(out, data, length);
    out += length;
    if (found == nullptr) return static_cast<std::size_t>(out - start);
    *out++ = '\r';
    *out++ = '\n';
    // A CR already before the line feed was copied with the line, so "a\r\n" comes out as
    // "a\r\r\n".
    data = lineEnd + 1;
  }
}

}  // namespace platform
}  // namespace kalipto
