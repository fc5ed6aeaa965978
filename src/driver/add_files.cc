#include "driver/add_files.h"

#include "platform/console.h"
#include "platform/platform.h"
#include "scan/loader.h"

namespace kalipto {

namespace {

// A pattern whose folder could not be listed is announced as typed and
// reported like a file that cannot be opened.
void reportUnlistedPattern(const std::string& pattern, Console& console) {
  console.out("Carregando ");
  console.out(pattern);
  console.out(" ");
  console.flushOut();
  console.err("Falha na abertura do arquivo\n");
}

}  // namespace

bool addFiles(DocSet& docs, const std::string& pattern, Console& console) {
  const platform::SearchResult found = platform::findEntries(pattern);
  if (found.failed) {
    reportUnlistedPattern(pattern, console);
    return false;
  }
  bool allOpened = true;
  for (const platform::FoundEntry& entry : found.entries) {
    if (!loadFile(docs, entry.path, entry.name, console)) allOpened = false;
  }
  return allOpened;
}

}  // namespace kalipto
