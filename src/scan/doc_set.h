// The documented top-level classes of one run.

#ifndef KALIPTO_SCAN_DOC_SET_H_
#define KALIPTO_SCAN_DOC_SET_H_

#include <memory>
#include <string>
#include <vector>

#include "scan/doc_item.h"

namespace kalipto {

/// The top-level classes in load order (file after file, in file order),
/// until the index page sorts them by name. Owns them; nested classes are
/// owned by their enclosing classes and are not listed here.
struct DocSet {
  /// The texts of the headers loaded whole from a file, which their
  /// classes' details view for the whole run. Declared first, so that it is
  /// freed after the classes.
  std::vector<std::unique_ptr<std::string>> texts;
  std::vector<std::unique_ptr<ClassDoc>> classes;
  /// The links between the classes, which their |parents| and |children|
  /// are parts of: made by linkHierarchy (hierarchy/link_hierarchy.h).
  std::vector<ClassDoc*> links;
};

}  // namespace kalipto

#endif  // KALIPTO_SCAN_DOC_SET_H_
