// The tool's rules for reading a header as text, applied to the file's raw
// bytes by every platform layer, so that the same file gives the same text
// everywhere.

#ifndef KALIPTO_PLATFORM_TEXT_INPUT_H_
#define KALIPTO_PLATFORM_TEXT_INPUT_H_

#include <string>

namespace kalipto {
namespace platform {

/// Turns the raw bytes of a file into its text, in place: a byte 26 ends
/// the text, and a CR right before a LF is dropped (other CRs stay).
void applyTextReadingRules(std::string* bytes);

}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_TEXT_INPUT_H_
