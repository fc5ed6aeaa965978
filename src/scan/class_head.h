// Where a class head names its class.
//
// The name is the word after the head's first word, with two exceptions for
// heads whose first word is "class", "struct" or "union", the heads real
// libraries write:
//
// - A template head ("template <...>" before the keyword) is passed over,
//   its "<" and ">" counted, and the head read from the keyword on.
// - Export macros and attributes around the name are passed over: of the
//   identifiers and attributes that follow the keyword, the name is the last
//   identifier that is not written in capitals only (LIB_EXPORT, Q_DECL_FINAL),
//   else the last one without "_", else the last one. An identifier glued to
//   one ":" ("Shape:") is taken whole and ends the words looked at.
//
// Every other head, and a template head that does not lead to a keyword and
// a name, reads as the plain rule says.

#ifndef KALIPTO_SCAN_CLASS_HEAD_H_
#define KALIPTO_SCAN_CLASS_HEAD_H_

#include <cstddef>
#include <string_view>

namespace kalipto {

/// The words of a head that make its class.
struct HeadWords {
  /// The word the head is read as starting with: for a template head read
  /// from its keyword, that keyword; else the head's first word (empty when
  /// the head starts with a blank).
  std::string_view keyword;
  std::size_t nameBegin = 0;  ///< where the name starts in the head text
  std::size_t nameEnd = 0;    ///< where it ends; the base names are looked for from here
  /// The end of the identifiers and attributes passed over around the name
  /// (nameEnd when there were none after it).
  std::size_t wordsEnd = 0;
};

/// Finds the name in |head|, the text of a class head before its first "{".
HeadWords findHeadWords(std::string_view head);

/// Whether |word| is a name: an identifier of ASCII and ISO-8859-1 letters,
/// digits and "_", not starting with a digit, or a chain of them joined by
/// "::"; and not a C++ keyword.
bool isName(std::string_view word);

/// Whether |c| may stand in an identifier: an ASCII or ISO-8859-1 letter, a
/// digit or "_".
bool isNameByte(char c);

}  // namespace kalipto

#endif  // KALIPTO_SCAN_CLASS_HEAD_H_
