#include "platform/text_input.h"

#include <algorithm>
#include <cstring>

namespace kalipto {
namespace platform {

namespace {

constexpr char kEndOfText = 26;  // Ctrl-Z: nothing after it is text

// The plain bytes are those that, XORed with 22 and less 28 (wrapping round),
// are below 100: 32-127 become 4-99, and 8-11 become 0-3, while the other
// bytes below 32 wrap round to 228 or more and 128-255 become 100-227. One
// test for all, which the block loop below does for 16 bytes at once.
unsigned char plainnessKey(unsigned char byte) {
  return static_cast<unsigned char>((byte ^ 22u) - 28u);
}
constexpr unsigned char kFirstKeyNotPlain = 100;

bool isPlain(unsigned char byte) { return plainnessKey(byte) < kFirstKeyNotPlain; }

// Whether every byte of the |kPlainBlock| at |data| is plain. A loop the
// compiler turns into vector instructions and unrolls whole: it takes the
// block's four quarters side by side, so that its one reduction at the end
// is spread over more bytes. Inline, as it runs for every block.
constexpr std::size_t kPlainBlock = 512;
inline bool blockIsPlain(const unsigned char* data) {
  unsigned char most = 0;
  for (std::size_t i = 0; i < kPlainBlock / 4; ++i) {
    const unsigned char* at = data + i;
    most = std::max(most, plainnessKey(at[0]));
    most = std::max(most, plainnessKey(at[kPlainBlock / 4]));
    most = std::max(most, plainnessKey(at[kPlainBlock / 2]));
    most = std::max(most, plainnessKey(at[kPlainBlock / 4 * 3]));
  }
  return most < kFirstKeyNotPlain;
}

// How many bytes the whole plain blocks from the start of |data| take.
inline std::size_t plainBlocks(const unsigned char* data, std::size_t size) {
  std::size_t at = 0;
  while (size - at >= kPlainBlock && blockIsPlain(data + at)) at += kPlainBlock;
  return at;
}

#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
// The same loop compiled for AVX2, which looks at 32 bytes at once, taken on
// the processors that have it.
__attribute__((target("avx2"), flatten)) std::size_t plainBlocksWide(const unsigned char* data,
                                                                     std::size_t size) {
  return plainBlocks(data, size);
}

std::size_t plainBlocksHere(const unsigned char* data, std::size_t size) {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide ? plainBlocksWide(data, size) : plainBlocks(data, size);
}
#else
std::size_t plainBlocksHere(const unsigned char* data, std::size_t size) {
  return plainBlocks(data, size);
}
#endif

}  // namespace

std::size_t plainPrefix(const char* bytes, std::size_t size) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t at = plainBlocksHere(data, size);
  // The bytes after the last whole block are looked at as the last block's
  // end, which spares a look at each in turn where they are plain.
  if (size - at < kPlainBlock && size >= kPlainBlock && blockIsPlain(data + size - kPlainBlock))
    return size;
  while (at < size && isPlain(data[at])) ++at;
  return at;
}

std::size_t applyTextReadingRules(char* bytes, std::size_t size, std::size_t plain,
                                  bool* bytesAreText) {
  const void* endOfText = std::memchr(bytes + plain, kEndOfText, size - plain);
  if (endOfText != nullptr)
    size = static_cast<std::size_t>(static_cast<const char*>(endOfText) - bytes);
  const void* firstReturn = std::memchr(bytes + plain, '\r', size - plain);
  *bytesAreText = endOfText == nullptr && firstReturn == nullptr;
  if (firstReturn == nullptr) return size;
  // From one CR to the next the bytes move down as a run: most runs are
  // whole lines.
  std::size_t kept = static_cast<std::size_t>(static_cast<const char*>(firstReturn) - bytes);
  std::size_t at = kept;  // a CR
  while (at < size) {
    if (at + 1 == size || bytes[at + 1] != '\n') bytes[kept++] = '\r';
    const std::size_t runStart = ++at;
    const void* nextReturn = std::memchr(bytes + at, '\r', size - at);
    at = nextReturn ? static_cast<std::size_t>(static_cast<const char*>(nextReturn) - bytes) : size;
    std::memmove(bytes + kept, bytes + runStart, at - runStart);
    kept += at - runStart;
  }
  return kept;
}

void makeRoom(ReadRoom* room, std::size_t size) {
  if (room->bytes.size() >= size) return;
  // A room too small is let go before more is taken: its bytes need no copy.
  if (room->bytes.capacity() < size) RoomBytes().swap(room->bytes);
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
    // A CR already before the line feed was copied with the line, so "a\r\n" comes out as
    // "a\r\r\n".
    data = lineEnd + 1;
  }
}

}  // namespace platform
}  // namespace kalipto
