// Response files: an argument "@FILE" stands for the patterns listed in
// FILE, so that a build tool can pass any number of headers on a short
// command line.

#ifndef KALIPTO_DRIVER_RESPONSE_FILE_H_
#define KALIPTO_DRIVER_RESPONSE_FILE_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/load_report.h"

namespace kalipto {

class Console;

/// The patterns that the bytes of a response file list into |patterns|:
/// UTF-8 text, a byte-order mark at its start dropped, or UTF-16 (little or
/// big end first) where a UTF-16 byte-order mark starts it; one pattern a
/// line, LF or CR LF line ends, lines of blanks alone skipped. The bytes
/// are data: nothing is quoted, a pattern is its whole line, a byte 26 is a
/// character like any other, and a line holding a NUL is a pattern too (it
/// names no file). Returns false where the file is UTF-16 but not valid
/// (an odd length, an unpaired surrogate).
bool patternsInResponseFile(std::string_view bytes, std::vector<std::string>* patterns);

/// Calls |use| with every pattern of |arguments| in order, an argument
/// that starts with "@" standing for the patterns of the file it names (the
/// patterns in it are not looked at for "@" again). A file that cannot be
/// read, is not valid UTF-16 or does not fit in memory is reported as a
/// load that failed, under the argument as typed, and stands for no
/// pattern; a pattern holding a NUL names nothing and is reported so, each
/// NUL shown as "\0". Returns false when one of them failed.
bool forEachPattern(const std::vector<std::string>& arguments, Console& console,
                    LoadReporting reporting, const std::function<void(const std::string&)>& use);

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_RESPONSE_FILE_H_
