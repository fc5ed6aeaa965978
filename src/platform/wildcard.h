// File-name wildcards as kalipto understands them on every platform: '*'
// stands for any run of characters, possibly empty, '?' for exactly one
// character, and every other character for itself. The platform layer
// matches directory entries with them instead of the system's own search,
// whose rules vary (Windows also matches short names and takes '<', '>'
// and '"' for wildcards of its own).

#ifndef KALIPTO_PLATFORM_WILDCARD_H_
#define KALIPTO_PLATFORM_WILDCARD_H_

#include <string_view>

namespace kalipto {
namespace platform {

/// True when |pattern| holds a wildcard character ('*' or '?').
bool hasWildcard(std::string_view pattern);

/// Whether |name| names the folder itself or its parent ("." or ".."),
/// which no wildcard ever matches: they are never headers.
bool isDotEntry(std::string_view name);

/// Whether the file name |name| matches |pattern| on POSIX systems: bytes
/// compared case-sensitively, '?' one byte. A wildcard never matches a
/// leading dot, so hidden entries match only a pattern that starts with a
/// dot itself; "." and ".." match no pattern.
bool wildcardMatch(std::string_view pattern, std::string_view name);

/// Whether two characters are the same in a name: |pattern| is the
/// pattern's character, never a wildcard.
using SameCharacter = bool (*)(char32_t pattern, char32_t name);

/// Whether |name| matches |pattern|, both as characters, each pair of
/// non-wildcard characters compared by |same|. A leading dot is matched
/// like any character; "." and ".." match no pattern.
bool wildcardMatchCharacters(std::u32string_view pattern, std::u32string_view name,
                             SameCharacter same);

}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_WILDCARD_H_
