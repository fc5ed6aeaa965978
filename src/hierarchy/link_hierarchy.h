// Linking the classes of a run to their public base classes by name.

#ifndef KALIPTO_HIERARCHY_LINK_HIERARCHY_H_
#define KALIPTO_HIERARCHY_LINK_HIERARCHY_H_

#include "scan/doc_set.h"

namespace kalipto {

/// For each class of |docs| in load order, and each of its base names in
/// ascending byte order: the first class of that exact name in load order,
/// if any, becomes a parent of the class, and the class one of its
/// children. Names that match no class are dropped. Cycles are allowed.
/// |docs| must still be in load order. The links are kept in |docs.links|,
/// in place of any made before; throws std::bad_alloc where they do not fit.
void linkHierarchy(DocSet& docs);

}  // namespace kalipto

#endif  // KALIPTO_HIERARCHY_LINK_HIERARCHY_H_
