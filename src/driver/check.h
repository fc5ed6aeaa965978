// The check mode: the headers of a run are read as a run reads them, and
// every place where the tool will read one otherwise than its author
// plainly meant is listed, "PATH:LINE: aviso: TEXT [KIND]", header by header
// in load order, once the last header is read (some findings compare
// headers); then a line "N [KIND]" for each kind found, most frequent
// first, and a summary line. Nothing is written to disk, and no
// "Carregando" line is shown: a header that cannot be read is named on the
// standard error stream.

#ifndef KALIPTO_DRIVER_CHECK_H_
#define KALIPTO_DRIVER_CHECK_H_

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "scan/findings.h"

namespace kalipto {

class Console;

/// The kinds of finding a check leaves out, by FindingKind.
using IgnoredKinds = std::bitset<kFindingKinds>;

/// Adds to |ignored| the kinds that |list| names, comma-separated, empty
/// items allowed. Returns false, with the first name that is no kind's in
/// |unknown|, if there is one.
bool addIgnoredKinds(std::string_view list, IgnoredKinds* ignored, std::string* unknown);

/// Checks the headers that |arguments| name, patterns and response files
/// expanded as a run expands them (driver/response_file.h), and writes the
/// findings, the tallies and the summary "N aviso(s) em M arquivo(s)" to the
/// standard output, M counting the headers read. The kinds in |ignored| are
/// left out of all three. Returns true when there was nothing to say and
/// every header could be read.
bool checkHeaders(const std::vector<std::string>& arguments, const IgnoredKinds& ignored,
                  Console& console);

}  // namespace kalipto

#endif  // KALIPTO_DRIVER_CHECK_H_
