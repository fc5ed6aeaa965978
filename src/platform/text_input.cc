#include "platform/text_input.h"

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
  for (std::size_t i = 0; i < size; ++i) {
    char c = (*bytes)[i];
    if (c == '\r' && i + 1 < size && (*bytes)[i + 1] == '\n') continue;
    (*bytes)[kept++] = c;
  }
  bytes->resize(kept);
}

}  // namespace platform
}  // namespace kalipto
