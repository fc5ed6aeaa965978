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
// A header that is itself one of the run's pages is read before any page
// is written, and its details held until their pages are.
//
// The shelf belongs to the generation run. The classes stay owned by the
// DocSet and carry no trace of it.

#ifndef KALIPTO_DRIVER_SHELF_H_
#define KALIPTO_DRIVER_SHELF_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "scan/doc_item.h"
#include "scan/header_encoding.h"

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
  /// classes: those keep their details. |bytes|, if given, is what a look at
  /// the bytes of the loaded version found (see loadFile), spared when the
  /// header is read again.
  void setAside(const std::string& path, std::string_view name, const platform::FileStamp& stamp,
                std::vector<ClassDoc*> classes, std::optional<ByteSurvey> bytes = std::nullopt);

  /// Reads now the details of every header set aside that is the same file
  /// as one of the pages to be written into |dir|, whose paths |pagePaths|
  /// gives (each with ".html", as the page file is opened) if asked, and
  /// holds them until their pages are written, so that writing those pages
  /// cannot lose them. To be called before the first page is written.
  void holdHeadersAmong(const std::string& dir,
                        const std::function<std::vector<std::string>()>& pagePaths);

  /// Calls |writePage| once for every class of |classes|, in that order,
  /// but for the classes of a header set aside, which go together, in their
  /// load order, when the first of them comes: their details are restored
  /// before and dropped again after. Given the DocSet's load order, each
  /// header is thus read once, and of two classes of one name the later
  /// one writes last. Classes the shelf did not take are written as they
  /// are; a class set aside that |classes| lacks is written all the same.
  void writePages(const std::vector<ClassDoc*>& classes, const PageWriter& writePage);

 private:
  // A header set aside, and where its pages stand.
  // The small fields go last, together: a run keeps an entry per header.
  struct Entry {
    ShelvedHeader header;
    std::unique_ptr<platform::ReadRoom> held;  // the text its held details view
    bool written = false;                      // its classes' pages went out
    bool heldComplete = false;                 // held, and restored
    // What a look at the bytes of the loaded version found, if it is known:
    // the version read again is taken to hold the same, as its stamp does.
    std::optional<ByteSurvey> bytes;
  };

  // The entry of the header |doc| came from, or null for a class not set
  // aside. |next| is the first entry not written yet: in load order, the
  // class there is its first.
  Entry* entryOf(const ClassDoc* doc, std::size_t next);
  void writeHeaderPages(Entry& entry, platform::ReadRoom* text, const PageWriter& writePage);

  std::vector<Entry> entries_;  // in load order
  // The room of the details of the header whose pages are being written.
  MemberArena arena_;
  std::unordered_map<const ClassDoc*, std::size_t> entryOfClass_;  // made on the first need
};

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_SHELF_H_
