// The places where the tool reads a header otherwise than its author plainly
// meant: a head whose second word is an export macro, a "};" with a comment
// after it, a struct whose members are read as private, documentation
// written in a form the tool does not read, and the like. The check mode
// lists them, so that a user sees why the pages are not what they expected.
//
// The header's text is walked by the same line rules as the loader and the
// class parser apply (scan/loader.h, scan/class_parser.cc), which it mirrors
// line for line: the classes it finds are the classes a load makes, in the
// same order. What depends on the whole run (names that two classes share,
// names that get no page) is for the caller, from the records.

#ifndef KALIPTO_SCAN_FINDINGS_H_
#define KALIPTO_SCAN_FINDINGS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalipto {

/// What a finding is about.
enum class FindingKind {
  NotAName,              ///< the class name is no C++ name, or a keyword, or empty
  ExportMacro,           ///< the class is named after a macro before its real name
  NotAClassHead,         ///< a file-level comment before something that is no class
  UnlinkedBase,          ///< a base that is not linked as written
  UnendedBody,           ///< a "};" with something more, or a body the file ends
  StructMembersPrivate,  ///< a struct's members before any label, read as private
  UnreadDocumentation,   ///< documentation comments the tool does not read
  StarShown,             ///< comment lines starting with "*", which shows
  SameName,              ///< a page that replaces an earlier class's
  NoPage,                ///< a class that gets no page of its own
  UnclosedComment,       ///< a comment closed by a line that is not "*/" alone
};

/// One place where a header reads otherwise than meant.
struct Finding {
  std::size_t line;  ///< counted from 1
  FindingKind kind;
  /// What the tool reads and how to write it instead: ASCII, but for the
  /// header text it quotes.
  std::string text;
};

/// What a header's text gives the check.
struct HeaderFindings {
  std::vector<Finding> findings;  ///< in ascending line order, stable
  /// The first line of the head of each class documented at file level, in
  /// the order the loader makes their records.
  std::vector<std::size_t> headLines;
};

/// Walks |text|, a header's text as the loader reads it (after the text
/// rules and the decoding of a UTF-8 header), and returns what it finds.
HeaderFindings findInHeader(std::string_view text);

/// Whether |word| is a name: an identifier of ASCII and ISO-8859-1 letters,
/// digits and "_", not starting with a digit, or a chain of them joined by
/// "::"; and not a C++ keyword.
bool isName(std::string_view word);

}  // namespace kalipto

#endif  // KALIPTO_SCAN_FINDINGS_H_
