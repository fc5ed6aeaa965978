// Which classes get a page of their own. The other pages name a class by a
// link to its page where it has one and by its name alone where it has none
// (Ancestry::writeName), so that no link leads to a page that is never
// written.

#ifndef KALIPTO_HTML_PAGE_NAME_H_
#define KALIPTO_HTML_PAGE_NAME_H_

#include <string_view>

namespace kalipto {

/// Whether the class |name| gets a page of its own, named after it: where
/// the file system refuses no such page (platform::refusalOfPageName).
bool hasOwnPage(std::string_view name);

}  // namespace kalipto

#endif  // KALIPTO_HTML_PAGE_NAME_H_
