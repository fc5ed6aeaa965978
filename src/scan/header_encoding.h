// Headers saved as UTF-8. The tool's texts and pages are ISO-8859-1, so a
// header whose text is UTF-8 is turned into ISO-8859-1 before it is scanned:
// each character that ISO-8859-1 has becomes its byte, and each other one a
// numeric character reference ("&#8364;" for the euro sign). Every other
// header (ISO-8859-1, plain ASCII, anything that is not valid UTF-8) is
// scanned byte for byte as it is.
//
// A member declaration is code, written to its page with its own "&", "<"
// and ">" escaped, while a character that decoding turned into a reference
// is not. So decoding writes such a reference with kReferenceMark in place
// of its "&", the records are read from that text, and settleReferences then
// gives every field but the declarations its "&" back. A declaration keeps
// the mark inside its record, which hands such characters out apart from
// the code (MemberDoc::forEachDeclarationPiece): no reader sees the mark.

#ifndef KALIPTO_SCAN_HEADER_ENCODING_H_
#define KALIPTO_SCAN_HEADER_ENCODING_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "scan/doc_set.h"

namespace kalipto {

/// Stands for the "&" of a reference that decoding made. Byte 26 ends the
/// input of a header, so no header text read as text holds it of its own.
constexpr char kReferenceMark = 26;

/// What one pass over the bytes of a header's text finds out.
struct ByteSurvey {
  bool highBytes = false;  ///< some byte is 128-255: the text may be UTF-8
  bool zeroBytes = false;  ///< some byte is zero: its line is cut there
};

/// Looks at every byte of |text| once.
ByteSurvey surveyBytes(std::string_view text);

/// If |text|, a header's text after the text rules of reading, is valid
/// UTF-8 holding at least one multi-byte sequence, replaces it by its
/// ISO-8859-1 form without a leading byte-order mark; else leaves it as it
/// is. Returns true when the new text holds references, written with
/// kReferenceMark: the records read from it then need settleReferences.
/// REQUIRES: |text| holds no byte 26.
bool decodeHeaderText(std::string* text);

/// decodeHeaderText for a text whose bytes |bytes| surveyed: a text of no
/// byte 128-255 is left as it is without another look.
bool decodeHeaderText(std::string* text, const ByteSurvey& bytes);

/// As above, for the text of |*room|. A text decoded in place stays there;
/// one that needs more room (it holds references) replaces the room's
/// bytes, which are then of its size.
bool decodeHeaderText(platform::ReadRoom* room, const ByteSurvey& bytes);

/// Gives the references in the classes of |docs| from |first| on, nested
/// classes and members included, their "&", except in member declarations.
/// The comments are settled where they stand, in the decoded text at |text|
/// those classes were read from.
void settleReferences(DocSet& docs, char* text, std::size_t first);

/// The file name |name| as the pages show it: a name that is valid UTF-8
/// holding a multi-byte sequence, as file names are on POSIX systems, in its
/// ISO-8859-1 form, with "&#N;" for characters ISO-8859-1 lacks; any other
/// name as it is.
std::string decodeFileName(std::string_view name);

}  // namespace kalipto

#endif  // KALIPTO_SCAN_HEADER_ENCODING_H_
