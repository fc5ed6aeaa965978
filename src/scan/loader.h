// Loading one header file into the DocSet.

#ifndef KALIPTO_SCAN_LOADER_H_
#define KALIPTO_SCAN_LOADER_H_

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "scan/doc_set.h"

namespace kalipto {

class Console;

/// Announces |path| on the console, reads the file and appends a ClassDoc to
/// |docs| for every documentation comment at file level, with |name| as its
/// header; the stamp of the version read goes to |stamp| if given. Returns
/// false, after reporting it, when the file cannot be opened.
bool loadFile(DocSet& docs, const std::string& path, std::string_view name, Console& console,
              platform::FileStamp* stamp = nullptr);

/// Appends the classes documented at file level in |text|, the contents of
/// the header |name| as read from its file: a header saved as UTF-8 is
/// decoded first, in |text|, and its records settled.
void loadHeaderText(DocSet& docs, std::string* text, std::string_view name);

/// Appends the classes documented at file level in |text|, the contents of
/// the header |name|, scanned byte for byte.
void loadText(DocSet& docs, std::string_view text, std::string_view name);

}  // namespace kalipto

#endif  // KALIPTO_SCAN_LOADER_H_
