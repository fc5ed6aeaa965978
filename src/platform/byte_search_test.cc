#include "platform/byte_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace kalipto {
namespace platform {
namespace {

constexpr std::size_t kMaxLength = 80;
constexpr char kWanted[] = {'\n', '\xE9', '\0'};

// Bytes that are not |wanted|, with neighbours of it by one bit and bytes
// above 127 among them.
std::string fillerFor(char wanted, std::size_t length) {
  std::string bytes(length, ' ');
  for (std::size_t i = 0; i < length; ++i) {
    const char byte = i % 7 == 0   ? static_cast<char>(wanted ^ 1)
                      : i % 5 == 0 ? static_cast<char>(0x80 + i % 128)
                                   : static_cast<char>('a' + i % 26);
    bytes[i] = byte == wanted ? '.' : byte;
  }
  return bytes;
}

// What memchr finds in |bytes|, as an offset, or npos.
std::size_t memchrFinds(const std::string& bytes, char wanted) {
  const void* found = std::memchr(bytes.data(), wanted, bytes.size());
  return found == nullptr
             ? std::string::npos
             : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
}

// What findNearbyByte finds in |bytes| copied to a block of their own size,
// so that the address sanitizer sees any read outside them.
std::size_t searchFinds(const std::string& bytes, char wanted) {
  const std::unique_ptr<char[]> block(new char[bytes.size()]);
  std::memcpy(block.get(), bytes.data(), bytes.size());
  const char* found = findNearbyByte(block.get(), block.get() + bytes.size(), wanted);
  return found == nullptr ? std::string::npos : static_cast<std::size_t>(found - block.get());
}

// The same with |wanted| just before the bytes and at their end, where a
// read outside them would find it, whatever the build.
std::size_t searchBetweenWantedFinds(const std::string& bytes, char wanted) {
  const std::string framed = wanted + bytes + wanted;
  const char* from = framed.data() + 1;
  const char* found = findNearbyByte(from, from + bytes.size(), wanted);
  return found == nullptr ? std::string::npos : static_cast<std::size_t>(found - from);
}

void expectSameAsMemchr(const std::string& bytes, char wanted) {
  const std::size_t expected = memchrFinds(bytes, wanted);
  EXPECT_EQ(searchFinds(bytes, wanted), expected)
      << "length " << bytes.size() << ", byte " << int{wanted};
  EXPECT_EQ(searchBetweenWantedFinds(bytes, wanted), expected)
      << "length " << bytes.size() << ", byte " << int{wanted};
}

TEST(ByteSearchTest, FindsTheFirstByteAsMemchrAtEveryLengthAndPosition) {
  for (const char wanted : kWanted) {
    for (std::size_t length = 0; length <= kMaxLength; ++length) {
      const std::string filler = fillerFor(wanted, length);
      expectSameAsMemchr(filler, wanted);  // absent
      for (std::size_t at = 0; at < length; ++at) {
        std::string bytes = filler;
        bytes[at] = wanted;
        expectSameAsMemchr(bytes, wanted);
        // Several: the first is found, whichever block the others are in.
        for (std::size_t later = at + 1; later < length; later += 7) bytes[later] = wanted;
        bytes[length - 1] = wanted;
        expectSameAsMemchr(bytes, wanted);
      }
    }
  }
}

TEST(ByteSearchTest, FindsNothingInAnEmptyRange) {
  const char byte = '\n';
  EXPECT_EQ(findNearbyByte(&byte, &byte, '\n'), nullptr);
}

TEST(ByteSearchTest, TellsBytesApartByAllTheirBits) {
  // Bytes that differ from the wanted one in its top bit alone, or equal it
  // but for their sign: a search that compared characters as signed
  // numbers, or masked bits away, would take them for it.
  const std::string bytes(40, '\x8A');
  EXPECT_EQ(findNearbyByte(bytes.data(), bytes.data() + bytes.size(), '\n'), nullptr);
  const std::string zeros(40, '\0');
  EXPECT_EQ(findNearbyByte(zeros.data(), zeros.data() + zeros.size(), '\x80'), nullptr);
  EXPECT_EQ(findNearbyByte(zeros.data(), zeros.data() + zeros.size(), '\0'), zeros.data());
}

}  // namespace
}  // namespace platform
}  // namespace kalipto
