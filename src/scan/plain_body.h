// The class parser's quick paths (scan/class_parser.cc): the plain lines of
// a class body read straight from the text, as the line by line loops read
// them, stopping at the first line that is not plain and leaving it to
// those loops: a line without a line feed, a documented item whose comment
// has no closing line in the text or is followed by a blank line or a
// class, and every line of a reader that reads one by one. Each pass over a
// line costs a look at its first bytes and, unless it is a token alone, a
// search for its line feed.

#ifndef KALIPTO_SCAN_PLAIN_BODY_H_
#define KALIPTO_SCAN_PLAIN_BODY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/byte_search.h"
#include "scan/doc_item.h"
#include "scan/line_reader.h"

namespace kalipto {

/// A class whose body is being read, with the access its next items get.
struct OpenClass {
  ClassDoc* doc;
  Access access;
};

/// Whether a documented item's declaration, trimmed, opens a nested class.
inline bool startsNestedClass(std::string_view declaration) {
  return declaration.size() >= 6 && std::memcmp(declaration.data(), "class ", 6) == 0;
}

/// The line feed of the line whose first byte after its leading whitespace
/// is at |first|, a byte other than a line feed, or null when it has none.
/// A line is short: the search is the one for short distances.
inline const char* lineFeedAfter(const char* first, const char* end) {
  return platform::findNearbyByte(first, end, '\n');
}

/// Whether the line whose first byte after its indentation is at |first|
/// is an access label alone on its line, followed by its line feed before
/// |end|: if so, its level and where that line feed is.
inline bool readPlainLabel(const char* first, const char* end, Access* level,
                           const char** lineFeed) {
  if (isTokenLine(first, end, "public:", lineFeed)) {
    *level = Access::Public;
  } else if (isTokenLine(first, end, "protected:", lineFeed)) {
    *level = Access::Protected;
  } else if (isTokenLine(first, end, "private:", lineFeed)) {
    *level = Access::Private;
  } else {
    return false;
  }
  return true;
}

/// A documented item read from the text: its comment, and the line after it,
/// trimmed.
struct PlainItem {
  std::string_view comment;
  std::string_view declaration;
  const char* next;     // where the line after the declaration starts
  bool nested = false;  // whether the declaration is the first line of a nested class's head
  // Set only for a body whose lines are told (see readPlainItem).
  bool holdsClose = false;
  const char* closing = nullptr;
};

/// Reads the documented item whose comment lines start at |lines| as
/// readCommentBlock and readLine would; false if it is not plain. A nested
/// class is plain up to its head, which is left unread. For a body
/// whose lines are told, |holdsClose| (if not null) tells whether the
/// comment's lines hold a "*/", which closes the comment to a compiler, and
/// |closing| (if not null) where the closing line's "*/" stands.
inline bool readPlainItem(const char* lines, const char* end, PlainItem* item,
                          bool* holdsClose = nullptr, const char** closing = nullptr) {
  const char *closingBegin, *closingEnd;
  if (holdsClose != nullptr) *holdsClose = false;
  if (!findClosingLine(lines, end, &closingBegin, &closingEnd, holdsClose) || closingEnd == end)
    return false;
  const char* first = skipIndentation(closingEnd + 1, end);
  if (first == end || *first == '\n') return false;
  const char* lineFeed = lineFeedAfter(first, end);
  if (lineFeed == nullptr) return false;
  const char* last = lineFeed;
  while (isLineSpace(last[-1])) --last;  // stops at |first|, which is no whitespace
  item->comment = std::string_view(lines, static_cast<std::size_t>(closingBegin - lines));
  item->declaration = std::string_view(first, static_cast<std::size_t>(last - first));
  item->nested = startsNestedClass(item->declaration);
  item->next = lineFeed + 1;
  if (closing != nullptr) {
    // The closing line's "*/", seldom followed by a blank, mostly indented.
    while (isLineSpace(closingEnd[-1])) --closingEnd;
    *closing = closingEnd - 2;
  }
  return true;
}

/// Whether the |size| bytes at |line|, before |end|, are those at |model|.
inline bool isSameLine(const char* line, const char* model, std::size_t size, const char* end) {
  if (static_cast<std::size_t>(end - line) < size) return false;
  if (size < 8 || size > 16) return std::memcmp(line, model, size) == 0;
  // Two words, the second overlapping the first where the line is shorter.
  std::uint64_t lineWords[2], modelWords[2];
  std::memcpy(&lineWords[0], line, 8);
  std::memcpy(&modelWords[0], model, 8);
  std::memcpy(&lineWords[1], line + size - 8, 8);
  std::memcpy(&modelWords[1], model + size - 8, 8);
  return lineWords[0] == modelWords[0] && lineWords[1] == modelWords[1];
}

/// Reads the plain items from the "/**" line at |*line| on, whose token
/// starts at |first| and whose line feed is at |lineFeed|, for as long as
/// each is followed by a line of the same bytes, which is then one too: most
/// items follow one another so, and their "/**" lines are told at a compare.
/// Returns false where an item is not plain, |*line| at its "/**" line;
/// else true, |*line| after the items.
template <bool kTold, typename Body>
bool readPlainItems(const char** line, const char* first, const char* lineFeed, const char* end,
                    Body& body) {
  const char* const opening = *line;
  const auto openingSize = static_cast<std::size_t>(lineFeed + 1 - opening);
  const auto indentation = static_cast<std::size_t>(first - opening);
  for (;;) {
    PlainItem item;
    if (!readPlainItem(lineFeed + 1, end, &item, kTold ? &item.holdsClose : nullptr,
                       kTold ? &item.closing : nullptr))
      return false;
    if (item.nested) {
      const char* next = body.nested(first, item);
      if (next == nullptr) return false;
      *line = next;
      return true;
    }
    body.item(first, item);
    *line = item.next;
    if (!isSameLine(*line, opening, openingSize, end)) return true;
    first = *line + indentation;
    lineFeed = *line + openingSize - 1;
  }
}

/// Reads plain body lines from |line| on, straight from |reader|'s text,
/// until the first line that is not plain or until |body| says the bodies
/// being read have ended, then leaves |reader| at the line it stopped at.
/// |body| is told each line it passes, by its first byte after the
/// indentation:
///   blank(first)                 an empty line;
///   close(first)                 a "};" line; true where the bodies end;
///   item(first, item)            a "/**" line and the plain item it opens,
///                                with holdsClose and closing set if kTold;
///   nested(first, item)          the same for a nested class: where to go
///                                on, after its head, or null to leave the
///                                item to the line by line loop;
///   label(first, end, &lineFeed) a line starting with "p": true, with its
///                                line feed, where body took it as a label;
///   other(first, lineFeed)       any other line.
/// So the quick paths of the outline and the details read a body by one
/// rule, whatever each does with what it reads.
template <bool kTold, typename Body>
void readPlainLines(LineReader& reader, const char* line, Body& body) {
  const char* const end = reader.textEnd();
  while (line < end) {
    const char* first = skipIndentation(line, end);
    if (first == end) break;
    const char* lineFeed;
    if (*first == '\n') {
      body.blank(first);
      line = first + 1;
      continue;
    }
    if (*first == '}' && isTokenLine(first, end, "};", &lineFeed)) {
      line = lineFeed + 1;
      if (body.close(first)) break;
      continue;
    }
    if (*first == '/' && isTokenLine(first, end, "/**", &lineFeed)) {
      if (!readPlainItems<kTold>(&line, first, lineFeed, end, body)) break;
      continue;
    }
    if (*first == 'p' && body.label(first, end, &lineFeed)) {
      line = lineFeed + 1;
      continue;
    }
    lineFeed = lineFeedAfter(first, end);
    if (lineFeed == nullptr) break;
    body.other(first, lineFeed);
    line = lineFeed + 1;
  }
  reader.resumeAt(line);
}

/// The plain lines of the bodies open in |open|, innermost last, read as
/// the class parser's line by line loop reads them: members are added to
/// the innermost class, nested classes are opened, and the classes whose
/// bodies end are taken off.
void readPlainBody(LineReader& reader, std::vector<OpenClass>& open);

/// Adds to |owner| the nested class documented by |comment| whose head
/// starts with |first|, the last line read, and reads the rest of that head
/// (class parser). Returns the class, whose body is still to be read.
ClassDoc* openNestedClass(LineReader& reader, const OpenClass& owner, std::string_view comment,
                          std::string_view first);

/// Where the line after the head of a nested class read from the text
/// starts, as the plain lines go on: textEnd() once the reads met the end.
inline const char* lineAfterHead(const LineReader& reader) {
  const char* next = reader.nextLineStart();
  return next != nullptr ? next : reader.textEnd();
}

}  // namespace kalipto

#endif  // KALIPTO_SCAN_PLAIN_BODY_H_
