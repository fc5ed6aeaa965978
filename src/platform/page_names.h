// What each platform file tells the page-name rules that all platforms share
// (page_names.cc): which names its file system cannot hold. Only the
// platform layer includes this.

#ifndef KALIPTO_PLATFORM_PAGE_NAMES_H_
#define KALIPTO_PLATFORM_PAGE_NAMES_H_

#include <string_view>

namespace kalipto {
namespace platform {

/// Whether the file system can hold a file named |name| with ".html" added,
/// for a name that is not empty and holds no path separator.
bool systemHoldsPageName(std::string_view name);

}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_PAGE_NAMES_H_
