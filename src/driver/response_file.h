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

/// The patterns that the text of a response file lists: UTF-8 text, a
/// byte-order mark at its start dropped, one pattern a line, LF or CR LF
/// line ends, lines of blanks alone skipped. Nothing is quoted: a pattern
/// is its whole line.
std::vector<std::string> patternsInResponseFile(std::string_view text);

/// Calls |use| with every pattern of |arguments| in order, an argument
/// that starts with "@" standing for the patterns of the file it names (the
/// patterns in it are not looked at for "@" again). A file that cannot be
/// read is reported as a load that failed, under the argument as typed,
/// and stands for no pattern. Returns false when one could not be read.
bool forEachPattern(const std::vector<std::string>& arguments, Console& console,
                    LoadReporting reporting, const std::function<void(const std::string&)>& use);

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_RESPONSE_FILE_H_
