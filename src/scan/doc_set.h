// The documented top-level classes of one run.

#ifndef KALIPTO_SCAN_DOC_SET_H_
#define KALIPTO_SCAN_DOC_SET_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "scan/doc_item.h"

namespace kalipto {

/// The top-level classes of a run, in load order (file after file, in file
/// order) until the index page sorts them by name. Owns their records;
/// nested classes are owned by their enclosing classes and are not listed
/// here.
struct DocSet {
  /// A new empty top-level class, listed last: its record is owned by the
  /// set, which keeps it in place until the set goes or dropClassesFrom
  /// takes it back.
  ClassDoc* addClass() {
    ClassDoc* const added = records.make();
    classes.push_back(added);
    return added;
  }

  /// Takes back the classes listed from |first| on, their records
  /// destroyed. REQUIRES: they are the last ones added, and |classes|
  /// is in load order still.
  void dropClassesFrom(std::size_t first) {
    classes.resize(first);
    records.truncate(first);
  }

  /// The texts of the headers loaded whole from a file, which their
  /// classes' details view for the whole run. Declared first, so that it is
  /// freed after the classes.
  std::vector<std::unique_ptr<std::string>> texts;
  /// The records of the classes, in the order they were added; freed with
  /// the set.
  ClassRecords records;
  /// The classes, links to |records|: in load order, then in name order.
  std::vector<ClassDoc*> classes;
  /// The links between the classes, which their |parents| and |children|
  /// are parts of: made by linkHierarchy (hierarchy/link_hierarchy.h).
  std::vector<ClassDoc*> links;
};

}  // namespace kalipto

#endif  // KALIPTO_SCAN_DOC_SET_H_
