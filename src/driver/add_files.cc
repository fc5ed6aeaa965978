#include "driver/add_files.h"

#include "platform/platform.h"
#include "scan/loader.h"

namespace kalipto {

bool addFiles(DocSet& docs, const std::string& pattern, Console& console) {
  bool allOpened = true;
  for (const platform::FoundEntry& entry : platform::findEntries(pattern).entries) {
    if (!loadFile(docs, entry.path, entry.name, console)) allOpened = false;
  }
  return allOpened;
}

}  // namespace kalipto
