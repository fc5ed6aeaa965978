// The text shown when the tool is run without arguments.

#ifndef KALIPTO_DRIVER_USAGE_H_
#define KALIPTO_DRIVER_USAGE_H_

#include <string>
#include <string_view>

namespace kalipto {

/// The usage text, with |programName| as the command to run.
std::string usageText(std::string_view programName);

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_USAGE_H_
