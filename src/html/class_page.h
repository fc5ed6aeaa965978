// The body of a class page: heading, ancestry, include line, comment, member
// sections by access level, derived classes.

#ifndef KALIPTO_HTML_CLASS_PAGE_H_
#define KALIPTO_HTML_CLASS_PAGE_H_

#include "html/ancestry.h"
#include "html/html_page.h"
#include "scan/doc_item.h"

namespace kalipto {

/// The write operation of a top-level class, declared here rather than with
/// the record, as only the page writers know the markup: writes the whole
/// body of |doc|'s page into an open page, nested classes in place among the
/// members of their level. Sorts |doc|'s children, and those of its nested
/// classes, by name (stably) on the way.
/// REQUIRES: |ancestry| was made from the set that holds |doc|'s parents.
void write(HtmlPage& page, ClassDoc& doc, const Ancestry& ancestry);

}  // namespace kalipto

#endif  // KALIPTO_HTML_CLASS_PAGE_H_
