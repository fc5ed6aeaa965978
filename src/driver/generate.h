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

/// Whether a page named after the class |name| would stay inside the
/// output directory as a file of its own: the name holds no path separator
/// of any platform, and the file system can hold it beside the index.
bool isSafePageName(const std::string& name);

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_GENERATE_H_
