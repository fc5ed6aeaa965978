// The generation run: links the loaded classes and writes every page.

#ifndef KALIPTO_DRIVER_GENERATE_H_
#define KALIPTO_DRIVER_GENERATE_H_

#include <string>

#include "driver/shelf.h"
#include "scan/doc_set.h"

namespace kalipto {

class Console;

/// Links |docs|, writes the index page and one page per class into the
/// directory |dir|, reading the details that |shelf| set aside back header
/// by header (those of a header that is one of the pages before any page is
/// written), and reports the page count on the console. A page that
/// cannot be written is reported and the run goes on. Returns true when
/// every page was written.
bool generate(DocSet& docs, Shelf& shelf, const std::string& dir, Console& console);

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_GENERATE_H_
