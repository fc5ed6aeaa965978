#include "driver/shelf.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "scan/doc_set.h"
#include "scan/loader.h"

namespace kalipto {

namespace {

void dropDetails(ClassDoc& doc) {
  doc.comment = std::string_view();
  decltype(doc.members)().swap(doc.members);
}

// Reads |header| again into |*text| and gives its classes back their
// comments and members, which view |*text|. Returns false, leaving them
// without, when the header cannot be read or no longer holds those classes
// with those bases: a header rewritten with its stamp put back still shows
// there, unless the rewrite kept every class head.
bool restoreDetails(const ShelvedHeader& header, std::string* text) {
  platform::FileStamp stamp;
  if (!platform::readTextFile(header.path, text, &stamp) || !(stamp == header.stamp)) return false;

  const std::vector<ClassDoc*>& classes = header.classes;
  DocSet fresh;
  fresh.classes.reserve(classes.size());  // as many as it held when loaded, unless it changed
  loadHeaderText(fresh, text, header.name);
  if (fresh.classes.size() != classes.size()) return false;
  for (std::size_t i = 0; i < classes.size(); ++i)
    if (fresh.classes[i]->name != classes[i]->name ||
        fresh.classes[i]->baseNames != classes[i]->baseNames)
      return false;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    classes[i]->comment = fresh.classes[i]->comment;
    classes[i]->members = std::move(fresh.classes[i]->members);
  }
  return true;
}

// As restoreDetails, and false too when the details do not fit in memory.
bool restoreDetailsWithinMemory(const ShelvedHeader& header, std::string* text) {
  try {
    return restoreDetails(header, text);
  } catch (const std::bad_alloc&) {
    for (ClassDoc* doc : header.classes) dropDetails(*doc);
    std::string().swap(*text);
    return false;
  }
}

}  // namespace

void Shelf::setAside(const std::string& path, std::string_view name,
                     const platform::FileStamp& stamp, std::vector<ClassDoc*> classes) {
  if (!stamp.valid || classes.empty()) return;
  for (ClassDoc* doc : classes) dropDetails(*doc);
  headers_.push_back(ShelvedHeader{path, std::string(name), stamp, std::move(classes)});
}

void Shelf::writePages(const std::vector<ClassDoc*>& loadOrder, const PageWriter& writePage) const {
  // The restored details view |text|, which they do not outlive: each
  // header is read over the last one, in the same room.
  std::string text;
  auto header = headers_.begin();
  for (std::size_t i = 0; i < loadOrder.size();) {
    if (header == headers_.end() || header->classes.front() != loadOrder[i]) {
      writePage(*loadOrder[i++], true);
      continue;
    }
    const bool complete = restoreDetailsWithinMemory(*header, &text);
    for (ClassDoc* doc : header->classes) {
      writePage(*doc, complete);
      dropDetails(*doc);
    }
    i += header->classes.size();
    ++header;
  }
}

}  // namespace kalipto
