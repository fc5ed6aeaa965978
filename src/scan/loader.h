// Loading one header file into the DocSet.

#ifndef KALIPTO_SCAN_LOADER_H_
#define KALIPTO_SCAN_LOADER_H_

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "scan/doc_set.h"

namespace kalipto {

class Console;

/// How much of each class a load makes.
enum class Detail {
  Whole,    ///< the class with its comment and members
  Outline,  ///< name, header and base names only: its details are read again later
};

/// Announces |path| on the console, reads the file and appends a ClassDoc to
/// |docs| for every documentation comment at file level, with |name| as its
/// header; the stamp of the version read goes to |stamp| if given. The
/// classes are outlines if |detail| asks for them and the file can be read
/// again alike (its stamp is valid); else they are whole, and |docs| keeps
/// the file's text. Returns false, after reporting it, when the file cannot
/// be opened. The file is read into |*scratch| if given, a string the
/// caller keeps from one load to the next: an outline load leaves the text
/// there, to be read over by the next load, and a whole load takes the
/// string's bytes into |docs|, leaving it empty.
bool loadFile(DocSet& docs, const std::string& path, std::string_view name, Console& console,
              Detail detail = Detail::Whole, platform::FileStamp* stamp = nullptr,
              std::string* scratch = nullptr);

/// Appends the classes documented at file level in |*text|, the contents of
/// the header |name| as read from its file: a header saved as UTF-8 is
/// decoded first, in |*text|, and its records settled. Whole classes view
/// |*text| (see scan/doc_item.h): the caller keeps it, unmoved, as long as
/// their details.
void loadHeaderText(DocSet& docs, std::string* text, std::string_view name,
                    Detail detail = Detail::Whole);

}  // namespace kalipto

#endif  // KALIPTO_SCAN_LOADER_H_
