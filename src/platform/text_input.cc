#include "platform/text_input.h"

#include <cstring>

namespace kalipto {
namespace platform {

namespace {

constexpr char kEndOfText = 26;  // Ctrl-Z: nothing after it is text

}  // namespace

std::size_t applyTextReadingRules(char* bytes, std::size_t size, bool* bytesAreText) {
  const void* endOfText = std::memchr(bytes, kEndOfText, size);
  if (endOfText != nullptr)
    size = static_cast<std::size_t>(static_cast<const char*>(endOfText) - bytes);
  const void* firstReturn = std::memchr(bytes, '\r', size);
  *bytesAreText = endOfText == nullptr && firstReturn == nullptr;
  if (firstReturn == nullptr) return size;
  std::size_t kept = static_cast<std::size_t>(static_cast<const char*>(firstReturn) - bytes);
  for (std::size_t i = kept; i < size; ++i) {
    const char c = bytes[i];
    if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') continue;
    bytes[kept++] = c;
  }
  return kept;
}

void makeRoom(ReadRoom* room, std::size_t size) {
  if (room->bytes.size() >= size) return;
  // A string too small is let go before more is taken: its bytes need no copy.
  if (room->bytes.capacity() < size) std::string().swap(room->bytes);
  room->bytes.resize(size);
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
    data = lineEnd + 1;
  }
}

}  // namespace platform
}  // namespace kalipto
