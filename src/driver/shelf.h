// Setting class details aside between loading and writing pages.
//
// The comments and members of a class are needed by its own page alone. So
// a header that can be read again is loaded as outlines (names and bases),
// and the shelf keeps what it takes to read the details later: where the
// header is, its bare name, the version that was loaded, and which classes
// came from it. When the pages are written, the shelf reads one header
// again, restores its classes' details, which view that text, has their
// pages written and drops details and text, so that a run holds one
// header's text and details at a time, whatever the size of the input.
//
// The shelf belongs to the generation run. The classes stay owned by the
// DocSet and carry no trace of it.

#ifndef KALIPTO_DRIVER_SHELF_H_
#define KALIPTO_DRIVER_SHELF_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "scan/doc_item.h"

namespace kalipto {

/// A header whose classes' details were set aside.
struct ShelvedHeader {
  std::string path;                ///< where it was opened
  std::string name;                ///< its bare name, the classes' header
  platform::FileStamp stamp;       ///< the version that was loaded
  std::vector<ClassDoc*> classes;  ///< loaded from it, in load order
};

class Shelf {
 public:
  /// Writes one class page. |complete| is false when the class's details
  /// could not be restored: its page is then written without them.
  using PageWriter = std::function<void(ClassDoc& doc, bool complete)>;

  /// Takes |classes|, all loaded, in this order, from the header at |path|
  /// under the name |name|, whose loaded version is |stamp|, as outlines
  /// whose details are read again when their pages are written; drops any
  /// comments and members they have. Does nothing when |stamp| is not valid
  /// (the header cannot be read again alike, as a pipe) or there are no
  /// classes: those keep their details.
  void setAside(const std::string& path, std::string_view name, const platform::FileStamp& stamp,
                std::vector<ClassDoc*> classes);

  /// Calls |writePage| for every class of |loadOrder| in that order, header
  /// by header: before the classes of a shelved header, their details are
  /// restored from it, and afterwards they are dropped again.
  /// REQUIRES: |loadOrder| holds every class that was set aside, those of
  /// each header together and in their order, as the DocSet's load order.
  void writePages(const std::vector<ClassDoc*>& loadOrder, const PageWriter& writePage) const;

 private:
  std::vector<ShelvedHeader> headers_;  // in load order
};

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_SHELF_H_
