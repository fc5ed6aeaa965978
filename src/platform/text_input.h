// The tool's text rules, applied by every platform layer to raw bytes, so
// that the same file gives the same text and the same text the same bytes
// everywhere; and the room files are read into, the same everywhere too.

#ifndef KALIPTO_PLATFORM_TEXT_INPUT_H_
#define KALIPTO_PLATFORM_TEXT_INPUT_H_

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace kalipto {
namespace platform {

/// How many of the first of the |size| bytes at |bytes| are plain (see
/// ReadRoom::plain): one quick look at each byte, which for most headers
/// is all the look their bytes need.
std::size_t plainPrefix(const char* bytes, std::size_t size);

/// Turns the |size| raw bytes of a file at |bytes| into its text, in place,
/// and returns the text's size: a byte 26 ends the text, and a CR right
/// before a LF is dropped (other CRs stay). The first |plain| bytes are
/// known to be plain (plainPrefix), and hold neither. |*bytesAreText| tells
/// whether the bytes held no byte 26 and no CR, and so were left as they are.
std::size_t applyTextReadingRules(char* bytes, std::size_t size, std::size_t plain,
                                  bool* bytesAreText);

/// Makes |room| hold |size| bytes at least, keeping the bytes it has where
/// it is large enough already. The bytes it gains are left unset, to be
/// read over: nothing is cleared.
void makeRoom(ReadRoom* room, std::size_t size);

/// Calls |read| with a room of its own, and makes |*text| the room's text
/// once it returns; returns what it did.
template <typename Read>
bool readIntoString(std::string* text, Read read) {
  ReadRoom room;
  const bool done = read(&room);
  text->assign(room.text());
  return done;
}

/// Copies |size| bytes of |data| to |out|, each line feed as the pair CR LF,
/// and returns the number of bytes stored. REQUIRES: |out| has room for
/// 2 * |size| bytes.
std::size_t translateLineFeeds(const char* data, std::size_t size, char* out);

}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_TEXT_INPUT_H_
