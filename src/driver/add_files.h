// Expanding one command-line file pattern and loading its matches.

#ifndef KALIPTO_DRIVER_ADD_FILES_H_
#define KALIPTO_DRIVER_ADD_FILES_H_

#include <string>

#include "scan/doc_set.h"

namespace kalipto {

class Console;

/// Loads every entry that matches |pattern| into |docs|, in the order the
/// directory search gives them. A pattern without matches is skipped
/// silently. Returns false when a match could not be opened.
bool addFiles(DocSet& docs, const std::string& pattern, Console& console);

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_ADD_FILES_H_
