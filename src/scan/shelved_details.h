// Shelving the details of loaded classes: their comments and members, which
// only their own pages need, are dropped once a header has been loaded and
// read again from the header when the pages are written. So a run holds the
// details of one header at a time, whatever the size of the input.

#ifndef KALIPTO_SCAN_SHELVED_DETAILS_H_
#define KALIPTO_SCAN_SHELVED_DETAILS_H_

#include <vector>

#include "scan/doc_set.h"

namespace kalipto {

/// Drops the comment and members of |doc|, to be read again from |source|.
void shelveDetails(ClassDoc& doc, const HeaderSource& source);

/// Reads the shelved header of |classes| (all of them loaded, in this order,
/// from that one header) again and gives them back their comments and
/// members. Returns false, leaving them without, when the header cannot be
/// read or no longer holds those classes.
bool restoreDetails(const std::vector<ClassDoc*>& classes);

}  // namespace kalipto

#endif  // KALIPTO_SCAN_SHELVED_DETAILS_H_
