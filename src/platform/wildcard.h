// File-name wildcards as kalipto understands them on every platform whose
// own directory search does not match names itself.

#ifndef KALIPTO_PLATFORM_WILDCARD_H_
#define KALIPTO_PLATFORM_WILDCARD_H_

#include <string_view>

namespace kalipto {
namespace platform {

/// True when |pattern| holds a wildcard character ('*' or '?').
bool hasWildcard(std::string_view pattern);

/// Whether the file name |name| matches |pattern|: '*' stands for any run of
/// characters, possibly empty, '?' for exactly one character, and every
/// other byte for itself, case-sensitively. A wildcard never matches a
/// leading dot, so hidden entries match only a pattern that starts with a
/// dot itself.
bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_WILDCARD_H_
