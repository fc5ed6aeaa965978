// Expanding one command-line file pattern and loading its matches.

#ifndef KALIPTO_DRIVER_ADD_FILES_H_
#define KALIPTO_DRIVER_ADD_FILES_H_

#include <string>

#include "driver/shelf.h"
#include "scan/doc_set.h"

namespace kalipto {

class Console;

/// Loads every entry that matches |pattern| into |docs|, in the order the
/// directory search gives them, and sets the details of each header's
/// classes aside on |shelf|. A pattern without matches is skipped
/// silently; one whose folder could not be listed loads nothing and is
/// reported like a file that cannot be opened. Returns false when a match
/// could not be opened or the folder could not be listed. Each header is
/// read into |*room| if given (see loadFile), which a caller loading many
/// patterns keeps from one call to the next.
bool addFiles(DocSet& docs, Shelf& shelf, const std::string& pattern, Console& console,
              std::string* room = nullptr);

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_ADD_FILES_H_
