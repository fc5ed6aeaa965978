// A search for one byte over a short distance, such as the line feed of a
// header's line. memchr pays a fixed start on every call (it aligns its
// reads and guards the page they cross) that outweighs a line of a few
// dozen bytes; this search compares 16 bytes at once where the processor
// can, with no such start, and is meant for the lines themselves: a search
// over a whole comment or a whole file is memchr's.
//
// The processor's vector instructions are used here and nowhere else.

#ifndef KALIPTO_PLATFORM_BYTE_SEARCH_H_
#define KALIPTO_PLATFORM_BYTE_SEARCH_H_

#include <cstddef>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define KALIPTO_BYTE_SEARCH_SSE2 1
#include <emmintrin.h>
#ifdef _WIN32
#include <intrin.h>
#endif
#endif

namespace kalipto {
namespace platform {

/// The first byte equal to |wanted| in [from, end), or null when there is
/// none, as memchr finds it. |from| <= |end|; no byte before |from| and none
/// at or past |end| is read. Cheapest where the byte is near and |end| far:
/// each 16 bytes passed cost a few instructions, and a range of fewer than
/// 16 is read a byte at a time, so that a short range without the byte (a
/// declaration's "{", mostly absent) costs less to memchr.
inline const char* findNearbyByte(const char* from, const char* end, char wanted);

#ifdef KALIPTO_BYTE_SEARCH_SSE2

namespace byte_search {

// The position of the lowest set bit of |mask|, which is not 0.
inline unsigned lowestSetBit(unsigned mask) {
#ifdef _WIN32
  unsigned long index;
  _BitScanForward(&index, mask);
  return static_cast<unsigned>(index);
#else
  return static_cast<unsigned>(__builtin_ctz(mask));
#endif
}

// One bit for each of the 16 bytes at |at| that equals the byte of every
// lane of |pattern|, the lowest for the first.
inline unsigned matchesAt(const char* at, __m128i pattern) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern)));
}

// Whether the 16 bytes at |at| hold the byte of |pattern|: if so, |*found|
// is the first.
inline bool findInBlock(const char* at, __m128i pattern, const char** found) {
  const unsigned matches = matchesAt(at, pattern);
  if (matches == 0) return false;
  *found = at + lowestSetBit(matches);
  return true;
}

}  // namespace byte_search

inline const char* findNearbyByte(const char* from, const char* const end, const char wanted) {
  using byte_search::findInBlock;
  const char* const start = from;
  const __m128i pattern = _mm_set1_epi8(wanted);
  const char* found;
  // Four blocks between two looks at the distance to |end|: a line is
  // mostly found in the first four, far from the end of its text.
  for (; end - from >= 64; from += 64) {
    if (findInBlock(from, pattern, &found) || findInBlock(from + 16, pattern, &found) ||
        findInBlock(from + 32, pattern, &found) || findInBlock(from + 48, pattern, &found))
      return found;
  }
  for (; end - from >= 16; from += 16)
    if (findInBlock(from, pattern, &found)) return found;
  if (end - start < 16) {
    for (; from < end; ++from)
      if (*from == wanted) return from;
    return nullptr;
  }
  // The last 16 bytes, which overlap those already passed: their matches
  // before |from| were none.
  const char* const lastBlock = end - 16;
  const unsigned matches =
      byte_search::matchesAt(lastBlock, pattern) >> static_cast<unsigned>(from - lastBlock);
  return matches != 0 ? from + byte_search::lowestSetBit(matches) : nullptr;
}

#else

inline const char* findNearbyByte(const char* from, const char* const end, const char wanted) {
  return static_cast<const char*>(std::memchr(from, wanted, static_cast<std::size_t>(end - from)));
}

#endif

}  // namespace platform
}  // namespace kalipto

#undef KALIPTO_BYTE_SEARCH_SSE2

#endif  // KALIPTO_PLATFORM_BYTE_SEARCH_H_
