// Which classes get a page of their own, and how the other pages name a
// class: by a link to its page where it has one, by its name alone where it
// has none, so that no link leads to a page that is never written.

#ifndef KALIPTO_HTML_PAGE_NAME_H_
#define KALIPTO_HTML_PAGE_NAME_H_

#include <string_view>

namespace kalipto {

class HtmlPage;

/// Whether the class |name| gets a page of its own, named after it: where
/// the file system refuses no such page (platform::refusalOfPageName).
bool hasOwnPage(std::string_view name);

/// Writes the link to the page of the class |name|, with the name as its
/// label; or, for a class without a page of its own, the name alone.
void writeClassName(HtmlPage& page, std::string_view name);

}  // namespace kalipto

#endif  // KALIPTO_HTML_PAGE_NAME_H_
