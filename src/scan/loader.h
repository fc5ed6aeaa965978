// Loading one header file into the DocSet.

#ifndef KALIPTO_SCAN_LOADER_H_
#define KALIPTO_SCAN_LOADER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "scan/doc_set.h"
#include "scan/header_encoding.h"

namespace kalipto {

class ReadObserver;

/// How much of each class a load makes.
enum class Detail {
  Whole,    ///< the class with its comment and members
  Outline,  ///< name, header and base names only: its details are read again later
};

/// Reads the file at |path| and appends a ClassDoc to |docs| for every
/// documentation comment at file level, with |name| as its header; the
/// stamp of the version read goes to |stamp| if given. The classes are
/// outlines if |detail| asks for them and the file can be read again alike
/// (its stamp is valid); else they are whole, and |docs| keeps the file's
/// text. Returns false, loading nothing, when the file cannot be opened or
/// read to its end. The file is read into |*scratch|, a room the caller
/// keeps from one load to the next: an outline load leaves the text there,
/// to be read over by the next load, and a whole load keeps the text in
/// |docs| and lets the room go. What a look at the bytes of the
/// file as read found goes to |bytes| if given, for restoreDetails.
bool loadFile(DocSet& docs, const std::string& path, std::string_view name, Detail detail,
              platform::FileStamp* stamp, platform::ReadRoom* scratch, ByteSurvey* bytes = nullptr);

/// Reads the file at |path| into |*room| as loadFile does and appends the
/// outlines of its classes, also where the file could not be read again
/// alike; the room's text is then the text they were read from (decoded, if
/// the file was UTF-8), line for line. |observer|, if not null, is told the
/// read as loadHeaderText tells it. Returns false, loading nothing and
/// telling nothing, when the file cannot be opened or read to its end.
bool loadOutlines(DocSet& docs, const std::string& path, std::string_view name,
                  platform::ReadRoom* room, ReadObserver* observer);

/// Appends the classes documented at file level in |*text|, the contents of
/// the header |name| as read from its file: a header saved as UTF-8 is
/// decoded first, in |*text|, and its records settled. Whole classes view
/// |*text| (see scan/doc_item.h): the caller keeps it, unmoved, as long as
/// their details. |observer|, if not null, is told every line of the decoded
/// text and every class head as they are read (scan/read_observer.h), then
/// the end; the records made are the same with it or without.
void loadHeaderText(DocSet& docs, std::string* text, std::string_view name, Detail detail,
                    ReadObserver* observer);

/// Gives |classes|, the outlines loaded in this order from a header, their
/// comments and members again from |*text|, that header's contents as read
/// from its file (decoded first, in |*text|, as loadHeaderText does); the
/// details view |*text|. Returns false, leaving every one of them without
/// details, when |*text| does not hold those classes, with those names and
/// base names, in that order. |bytes|, if given, is what a look at the bytes
/// of the same version of the file found, taken for |*text|'s without
/// another look. |arena|, if given, holds the room of the members restored
/// in place (see MemberList::allocateFrom): it must outlive those details.
bool restoreDetails(std::string* text, const std::vector<ClassDoc*>& classes,
                    const ByteSurvey* bytes = nullptr, MemberArena* arena = nullptr);

/// As above, for the text of |*room|, which is decoded in the room as
/// decodeHeaderText does (scan/header_encoding.h) and viewed there.
bool restoreDetails(platform::ReadRoom* room, const std::vector<ClassDoc*>& classes,
                    const ByteSurvey* bytes = nullptr, MemberArena* arena = nullptr);

}  // namespace kalipto

#endif  // KALIPTO_SCAN_LOADER_H_
