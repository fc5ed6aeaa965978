// The documented top-level classes of one run.

#ifndef KALIPTO_SCAN_DOC_SET_H_
#define KALIPTO_SCAN_DOC_SET_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scan/doc_item.h"

namespace kalipto {

/// A header file whose classes were loaded with their details shelved: it
/// is read again when their pages are written.
struct HeaderSource {
  std::string path;           ///< where it was opened
  std::string name;           ///< its bare name, the classes' header
  platform::FileStamp stamp;  ///< the version that was loaded
};

/// The top-level classes in load order (file after file, in file order),
/// until the index page sorts them by name. Owns them; nested classes are
/// owned by their enclosing classes and are not listed here.
struct DocSet {
  std::vector<std::unique_ptr<ClassDoc>> classes;
  std::vector<std::unique_ptr<HeaderSource>> sources;
};

}  // namespace kalipto

#endif  // KALIPTO_SCAN_DOC_SET_H_
