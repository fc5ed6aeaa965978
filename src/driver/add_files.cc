#include "driver/add_files.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/platform.h"
#include "scan/loader.h"

namespace kalipto {

namespace {

// A pattern whose folder could not be listed is announced as typed and
// reported like a file that cannot be opened.
void reportUnlistedPattern(const std::string& pattern, Console& console) {
  console.out("Carregando ");
  console.out(platform::consoleName(pattern));
  console.out(" ");
  console.flushOut();
  console.err("Falha na abertura do arquivo\n");
}

// Loads the outlines of one header's classes and sets their details aside.
bool addFile(DocSet& docs, Shelf& shelf, const platform::FoundEntry& entry, Console& console,
             std::string* room) {
  const std::size_t first = docs.classes.size();
  platform::FileStamp stamp;
  if (!loadFile(docs, entry.path, entry.name, console, Detail::Outline, &stamp, room)) return false;
  std::vector<ClassDoc*> loaded;
  loaded.reserve(docs.classes.size() - first);
  for (std::size_t i = first; i < docs.classes.size(); ++i) loaded.push_back(docs.classes[i].get());
  shelf.setAside(entry.path, entry.name, stamp, std::move(loaded));
  return true;
}

}  // namespace

bool addFiles(DocSet& docs, Shelf& shelf, const std::string& pattern, Console& console,
              std::string* room) {
  const platform::SearchResult found = platform::findEntries(pattern);
  if (found.failed) {
    reportUnlistedPattern(pattern, console);
    return false;
  }
  bool allOpened = true;
  for (const platform::FoundEntry& entry : found.entries) {
    if (!addFile(docs, shelf, entry, console, room)) allOpened = false;
  }
  return allOpened;
}

}  // namespace kalipto
