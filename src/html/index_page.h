// The index page: the class hierarchy as a tree, then every class in
// alphabetical order.

#ifndef KALIPTO_HTML_INDEX_PAGE_H_
#define KALIPTO_HTML_INDEX_PAGE_H_

#include <string>

#include "html/ancestry.h"
#include "platform/text_file.h"
#include "scan/doc_set.h"

namespace kalipto {

/// Orders two classes by name, byte by byte as unsigned values, a name
/// before every longer name that begins with it: -1, 0 or +1.
int compareByName(const ClassDoc* a, const ClassDoc* b);

/// Sorts |docs| by name (stably, so equal names keep their load order) and
/// writes the index page at |path| + ".html", a page of |folder| if given,
/// naming each class through |names| (Ancestry::writeName).
/// REQUIRES: |names| was made from |docs|, linked, and |docs| is still in
/// that order (load order).
/// Returns true when the whole page reached the file.
bool writeIndex(DocSet& docs, const Ancestry& names, const std::string& path,
                platform::PageFolder* folder);

}  // namespace kalipto

#endif  // KALIPTO_HTML_INDEX_PAGE_H_
