// Counting bytes of a short text sixteen at a time, in lanes: one count for
// each place in a block of sixteen bytes, in a loop over the block that the
// compiler keeps in vector registers, added up once at the end. The check's
// count of a line's braces and the reader's count of a comment's lines both
// go this way, each with lanes of its own.

#ifndef KALIPTO_SCAN_LANES_H_
#define KALIPTO_SCAN_LANES_H_

#include <cstddef>

namespace kalipto {
namespace in_lanes {

/// Sixteen zero bytes, then sixteen that keep a byte: from |n| on, a mask of
/// sixteen that keeps the last |n|.
inline constexpr unsigned char kLastBytes[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

/// Adds the |size| bytes at |data| to |lanes|, with the addToLanes(block,
/// mask, lanes) of their type: in blocks of sixteen, the last one the
/// sixteen bytes that end them, those added already masked out.
/// REQUIRES: |size| >= 16, and the lanes hold (size + 15) / 16 blocks.
template <typename Lanes>
inline void addBlocks(const char* data, std::size_t size, Lanes& lanes) {
  const std::size_t blocks = (size - 1) / 16;  // the last 1 to 16 bytes are the masked block
  for (std::size_t block = 0; block < blocks; ++block)
    addToLanes(data + 16 * block, kLastBytes + 16, lanes);
  addToLanes(data + size - 16, kLastBytes + (size - 16 * blocks), lanes);
}

}  // namespace in_lanes
}  // namespace kalipto

#endif  // KALIPTO_SCAN_LANES_H_
