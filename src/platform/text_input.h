// The tool's text rules, applied by every platform layer to raw bytes, so
// that the same file gives the same text and the same text the same bytes
// everywhere.

#ifndef KALIPTO_PLATFORM_TEXT_INPUT_H_
#define KALIPTO_PLATFORM_TEXT_INPUT_H_

#include <cstddef>
#include <string>

namespace kalipto {
namespace platform {

/// Turns the raw bytes of a file into its text, in place: a byte 26 ends
/// the text, and a CR right before a LF is dropped (other CRs stay).
void applyTextReadingRules(std::string* bytes);

/// Copies |size| bytes of |data| to |out|, each line feed as the pair CR LF,
/// and returns the number of bytes stored. REQUIRES: |out| has room for
/// 2 * |size| bytes.
std::size_t translateLineFeeds(const char* data, std::size_t size, char* out);

}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_TEXT_INPUT_H_
