#include "driver/shelf.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "scan/loader.h"

namespace kalipto {

namespace {

// Reads |header| again into |*text| and gives its classes back their
// comments and members, which view |*text|. Returns false, leaving them
// without, when the header cannot be read or no longer holds those classes
// with those bases: a header rewritten with its stamp put back still shows
// there, unless the rewrite kept every class head.
bool restoreDetails(const ShelvedHeader& header, const std::optional<ByteSurvey>& bytes,
                    platform::ReadRoom* text, MemberArena* arena) {
  if (!platform::readStampedTextFile(header.path, header.stamp, text)) return false;
  return kalipto::restoreDetails(text, header.classes, bytes ? &*bytes : nullptr, arena);
}

// As restoreDetails, and false too when the details do not fit in memory.
bool restoreDetailsWithinMemory(const ShelvedHeader& header, const std::optional<ByteSurvey>& bytes,
                                platform::ReadRoom* text, MemberArena* arena = nullptr) {
  try {
    return restoreDetails(header, bytes, text, arena);
  } catch (const std::bad_alloc&) {
    for (ClassDoc* doc : header.classes) doc->dropDetails();
    *text = platform::ReadRoom();
    return false;
  }
}

// Drops the details of a header's classes when its pages are done, or given
// up on, and then gives back the room they took from |arena|.
class DetailsRelease {
 public:
  DetailsRelease(const std::vector<ClassDoc*>& classes, MemberArena* arena)
      : classes_(classes), arena_(arena) {}
  DetailsRelease(const DetailsRelease&) = delete;
  DetailsRelease& operator=(const DetailsRelease&) = delete;
  ~DetailsRelease() {
    for (ClassDoc* doc : classes_) doc->dropDetails();
    arena_->reset();
  }

 private:
  const std::vector<ClassDoc*>& classes_;
  MemberArena* arena_;
};

}  // namespace

void Shelf::setAside(const std::string& path, std::string_view name,
                     const platform::FileStamp& stamp, std::vector<ClassDoc*> classes,
                     std::optional<ByteSurvey> bytes) {
  if (!stamp.valid || classes.empty()) return;
  for (ClassDoc* doc : classes) doc->dropDetails();
  entries_.emplace_back();
  entries_.back().header = ShelvedHeader{path, std::string(name), stamp, std::move(classes)};
  entries_.back().bytes = bytes;
}

void Shelf::holdHeadersAmong(const std::string& dir,
                             const std::function<std::vector<std::string>()>& pagePaths) {
  // The loads are over: the room the entries grew into past them goes back
  // before the pages take theirs.
  entries_.shrink_to_fit();
  std::vector<platform::FileStamp> stamps;
  stamps.reserve(entries_.size());
  for (const Entry& entry : entries_) stamps.push_back(entry.header.stamp);
  const std::vector<bool> amongPages = platform::findSameFiles(stamps, dir, pagePaths);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!amongPages[i]) continue;
    Entry& entry = entries_[i];
    entry.held = std::make_unique<platform::ReadRoom>();
    entry.heldComplete = restoreDetailsWithinMemory(entry.header, entry.bytes, entry.held.get());
  }
}

Shelf::Entry* Shelf::entryOf(const ClassDoc* doc, std::size_t next) {
  if (next < entries_.size() && entries_[next].header.classes.front() == doc)
    return &entries_[next];
  if (entryOfClass_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      for (const ClassDoc* member : entries_[i].header.classes) entryOfClass_.emplace(member, i);
  }
  const auto found = entryOfClass_.find(doc);
  return found == entryOfClass_.end() ? nullptr : &entries_[found->second];
}

void Shelf::writeHeaderPages(Entry& entry, platform::ReadRoom* text, const PageWriter& writePage) {
  entry.written = true;
  const DetailsRelease release(entry.header.classes, &arena_);
  // Held details are on the heap, as they outlast the pages of other headers.
  const bool complete = entry.held
                            ? entry.heldComplete
                            : restoreDetailsWithinMemory(entry.header, entry.bytes, text, &arena_);
  for (ClassDoc* doc : entry.header.classes) {
    writePage(*doc, complete);
    doc->dropDetails();
  }
  entry.held.reset();
}

void Shelf::writePages(const std::vector<ClassDoc*>& classes, const PageWriter& writePage) {
  // The restored details view |text|, which they do not outlive: each
  // header is read over the last one, in the same room.
  platform::ReadRoom text;
  std::size_t next = 0;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    ClassDoc* doc = classes[i];
    Entry* entry = entryOf(doc, next);
    if (entry == nullptr) {
      writePage(*doc, true);
    } else if (!entry->written) {
      writeHeaderPages(*entry, &text, writePage);
      // In load order the header's other classes come next: passed over
      // here, as written, they need no look-up.
      const std::vector<ClassDoc*>& own = entry->header.classes;
      for (std::size_t k = 1; doc == own.front() && k < own.size(); ++k) {
        if (i + 1 == classes.size() || classes[i + 1] != own[k]) break;
        ++i;
      }
    }
    while (next < entries_.size() && entries_[next].written) ++next;
  }
  for (Entry& entry : entries_)
    if (!entry.written) writeHeaderPages(entry, &text, writePage);
}

}  // namespace kalipto
