// The check mode: the headers of a run are read as a run reads them, and
// every place where the tool will read one otherwise than its author
// plainly meant is listed, "PATH:LINE: aviso: TEXT", header by header in
// load order; then a summary line. Nothing is written to disk, and no
// "Carregando" line is shown: a header that cannot be read is named on the
// standard error stream.

#ifndef KALIPTO_DRIVER_CHECK_H_
#define KALIPTO_DRIVER_CHECK_H_

#include <string>
#include <vector>

namespace kalipto {

class Console;

/// Checks the headers that |arguments| name, patterns and response files
/// expanded as a run expands them (driver/response_file.h), and writes the
/// findings and the summary "N aviso(s) em M arquivo(s)" to the standard
/// output, M counting the headers read. Returns true when there was nothing
/// to say and every header could be read.
bool checkHeaders(const std::vector<std::string>& arguments, Console& console);

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_CHECK_H_
