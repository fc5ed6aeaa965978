// Expanding one command-line file pattern and loading its matches.

#ifndef KALIPTO_DRIVER_ADD_FILES_H_
#define KALIPTO_DRIVER_ADD_FILES_H_

#include <cstddef>
#include <functional>
#include <string>

#include "driver/load_report.h"
#include "driver/shelf.h"
#include "platform/platform.h"
#include "scan/doc_set.h"

namespace kalipto {

class Console;

/// Calls |load| for every entry that matches |pattern|, in load order, each
/// load told on the console as |reporting| says (driver/load_report.h). A
/// pattern with wildcards and no matches is skipped silently; a name
/// without wildcards that names nothing (the empty one included), and a
/// pattern whose folder could not be listed, are reported as loads that
/// failed, under the pattern as typed. Returns false when something was
/// reported so.
bool expandPattern(const std::string& pattern, Console& console, LoadReporting reporting,
                   const std::function<bool(const platform::FoundEntry&)>& load);

/// Loads every entry that matches |pattern| into |docs|, announced, as
/// expandPattern does, and sets the details of each header's classes aside
/// on |shelf|; each header read adds one to |*headersRead|. Returns false
/// when something could not be loaded.
///
/// Each header is read into |*scratch| (see loadFile), whose bytes the call
/// may leave as anything: nothing loaded refers to them once it returns, so
/// the caller may read over the room or let it go. A caller loading many
/// patterns keeps it from one call to the next, so that each header is
/// read into memory already taken.
bool addFiles(DocSet& docs, Shelf& shelf, const std::string& pattern, Console& console,
              platform::ReadRoom* scratch, std::size_t* headersRead);

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_ADD_FILES_H_
