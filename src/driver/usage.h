// The texts shown instead of a run: the usage text (no arguments, or
// `--check` alone), the help (`--help` alone) and the version line
// (`--version` alone).

#ifndef KALIPTO_DRIVER_USAGE_H_
#define KALIPTO_DRIVER_USAGE_H_

#include <string>
#include <string_view>

namespace kalipto {

/// The usage text, with |programName| as the command to run.
std::string usageText(std::string_view programName);

/// The usage text, then a few lines on the arguments, the options and
/// where the manual is: what `--help` shows.
std::string helpText(std::string_view programName);

/// "kalipto ", the version of this build and a line feed.
std::string versionText();

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_USAGE_H_
