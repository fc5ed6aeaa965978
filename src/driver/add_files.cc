#include "driver/add_files.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/wildcard.h"
#include "scan/loader.h"

namespace kalipto {

namespace {

// Loads |entry| as loadFile does. A header whose records do not fit in
// memory is a header that could not be read: whatever it added is taken
// back.
bool loadWithinMemory(DocSet& docs, const platform::FoundEntry& entry, platform::FileStamp* stamp,
                      platform::ReadRoom* scratch, ByteSurvey* bytes) {
  const std::size_t first = docs.classes.size(), texts = docs.texts.size();
  try {
    return loadFile(docs, entry.path, entry.name, Detail::Outline, stamp, scratch, bytes);
  } catch (const std::bad_alloc&) {
  }
  docs.dropClassesFrom(first);
  docs.texts.resize(texts);
  *scratch = platform::ReadRoom();
  return false;
}

// Loads the outlines of one header's classes and sets their details aside.
bool addFile(DocSet& docs, Shelf& shelf, const platform::FoundEntry& entry,
             platform::ReadRoom* scratch) {
  const std::size_t first = docs.classes.size();
  platform::FileStamp stamp;
  ByteSurvey bytes;
  if (!loadWithinMemory(docs, entry, &stamp, scratch, &bytes)) return false;
  std::vector<ClassDoc*> loaded;
  loaded.reserve(docs.classes.size() - first);
  for (std::size_t i = first; i < docs.classes.size(); ++i) loaded.push_back(docs.classes[i]);
  shelf.setAside(entry.path, entry.name, stamp, std::move(loaded), bytes);
  return true;
}

}  // namespace

bool expandPattern(const std::string& pattern, Console& console, LoadReporting reporting,
                   const std::function<bool(const platform::FoundEntry&)>& load) {
  platform::SearchResult found;
  try {
    found = platform::findEntries(pattern);
  } catch (const std::bad_alloc&) {
    // The matches did not fit in memory: the pattern is a load that failed.
    std::vector<platform::FoundEntry>().swap(found.entries);
    found.failed = true;
  }
  // A name typed without wildcards is meant to be there: when it is not,
  // that is said, as for a file that cannot be opened.
  if (found.failed || (found.entries.empty() && !platform::hasWildcard(pattern)))
    return reportFailedLoad(console, reporting, pattern);
  bool allLoaded = true;
  for (const platform::FoundEntry& entry : found.entries) {
    if (!reportLoad(console, reporting, entry.path, [&] { return load(entry); })) allLoaded = false;
  }
  return allLoaded;
}

bool addFiles(DocSet& docs, Shelf& shelf, const std::string& pattern, Console& console,
              platform::ReadRoom* scratch, std::size_t* headersRead) {
  return expandPattern(pattern, console, LoadReporting::Announced,
                       [&](const platform::FoundEntry& entry) {
                         if (!addFile(docs, shelf, entry, scratch)) return false;
                         ++*headersRead;
                         return true;
                       });
}

}  // namespace kalipto
