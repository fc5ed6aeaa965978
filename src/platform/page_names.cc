#include "platform/page_names.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace kalipto {
namespace platform {

namespace {

// Every page's name is asked about, and names are short: each is read as
// words of eight bytes, each word tested for either separator at once.
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

std::uint64_t loadWord(const char* at, std::size_t size) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, size);
  return word;
}

// Whether a byte of |word| is |wanted|: a byte equal to it becomes zero,
// and only a zero byte keeps its high bit once one is taken from each.
bool holdsByte(std::uint64_t word, unsigned char wanted) {
  const std::uint64_t x = word ^ (kEveryByte * wanted);
  return ((x - kEveryByte) & ~x & (kEveryByte << 7)) != 0;
}

bool wordHoldsSeparator(std::uint64_t word) {
  return holdsByte(word, '/') || holdsByte(word, '\\');
}

// The words may overlap, and a name of fewer than four bytes is read as
// its first, middle and last byte, as a byte read twice changes nothing.
bool holdsSeparator(std::string_view name) {
  const char* at = name.data();
  std::size_t left = name.size();
  if (left < 4) {
    if (left == 0) return false;
    const auto byte = [at](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(at[i]));
    };
    return wordHoldsSeparator(byte(0) | byte(left / 2) << 8 | byte(left - 1) << 16);
  }
  if (left < 8) return wordHoldsSeparator(loadWord(at, 4) | loadWord(at + left - 4, 4) << 32);
  for (; left > 8; at += 8, left -= 8)
    if (wordHoldsSeparator(loadWord(at, 8))) return true;
  return wordHoldsSeparator(loadWord(at + left - 8, 8));  // the last eight
}

// Only a name of the index's length whose first byte is 'i' or 'I' can have
// its key: that spares nearly every name the key. No other byte's key is an
// 'i' on any system (pageNameKey).
bool isIndexName(std::string_view name) {
  constexpr char kIndex[] = "index";
  return name.size() == sizeof kIndex - 1 && (name[0] | 0x20) == 'i' && pageNameKey(name) == kIndex;
}

}  // namespace

PageNameRefusal refusalOfPageName(std::string_view name) {
  if (name.empty()) return PageNameRefusal::Empty;
  if (holdsSeparator(name)) return PageNameRefusal::Separator;
  if (isIndexName(name)) return PageNameRefusal::Index;
  if (!systemHoldsPageName(name)) return PageNameRefusal::Unholdable;
  return PageNameRefusal::None;
}

}  // namespace platform
}  // namespace kalipto
