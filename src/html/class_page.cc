// The body of a class page. Nested classes write the same body in place
// among the members of their level, with an explicit stack rather than
// recursion, so that no depth of nesting in the input can exhaust the call
// stack.

#include "html/class_page.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "html/index_page.h"
#include "scan/header_encoding.h"

namespace kalipto {

namespace {

constexpr Access kSectionOrder[] = {Access::Public, Access::Protected, Access::Private};
constexpr std::size_t kSectionCount = 3;

std::string_view accessLabel(Access level) {
  switch (level) {
    case Access::Private:
      return "privados";
    case Access::Protected:
      return "protegidos";
    case Access::Public:
      break;
  }
  return "p\xFA"
         "blicos";
}

// What stands for |c| in a declaration, or null for |c| itself.
// Declarations are C++ code, not markup: keep a browser from eating
// template arguments and the like.
const char* codeEscape(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return nullptr;
  }
}

// The high bit of each byte of |word| that is zero, and maybe of some bytes
// above a zero one: none at all only where no byte is zero.
std::uint64_t zeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  return (word - kLow) & ~word & kHigh;
}

// Whether any of the eight bytes of |word| is one that codeEscape replaces.
bool holdsEscaped(std::uint64_t word) {
  constexpr std::uint64_t kLow = 0x0101010101010101ull;
  // "<" and ">" differ in one bit alone: one test finds both.
  return (zeroBytes(word ^ (kLow * '&')) | zeroBytes((word | kLow * 0x02) ^ (kLow * '>'))) != 0;
}

std::uint64_t wordAt(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

// Whether |code| holds a byte that codeEscape replaces, in one pass of eight
// bytes at a time, the last eight overlapping those before: few
// declarations hold one.
bool needsEscaping(std::string_view code) {
  const std::size_t size = code.size();
  if (size < 8) {
    for (const char c : code)
      if (codeEscape(c) != nullptr) return true;
    return false;
  }
  const char* const bytes = code.data();
  for (std::size_t at = 0; at + 8 < size; at += 8)
    if (holdsEscaped(wordAt(bytes + at))) return true;
  return holdsEscaped(wordAt(bytes + size - 8));
}

// Writes |code| escaped, in runs between the bytes that need it.
void writeCode(HtmlPage& page, std::string_view code) {
  if (!needsEscaping(code)) {
    page.text(code);
    return;
  }
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char* escaped = codeEscape(code[i]);
    if (escaped == nullptr) continue;
    page.text(code.substr(runStart, i - runStart));
    page.text(escaped);
    runStart = i + 1;
  }
  page.text(code.substr(runStart));
}

// A character that the page's ISO-8859-1 has no byte for, as a numeric
// character reference.
void writeCharacter(HtmlPage& page, std::uint32_t codePoint) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, codePoint).ptr;
  page.text("&#");
  page.text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  page.text(";");
}

// The whitespace that trimming a comment line takes from its start: all of
// it but the line feed that ends the line.
bool isLeadingBlank(char c) { return c != '\n' && isLineSpace(c); }

// The eight bytes at |bytes| as a word, the first in its lowest bits on any
// machine (compilers make one load of it where that is the machine's order).
std::uint64_t lowFirstWordAt(const char* bytes) {
  unsigned char b[8];
  std::memcpy(b, bytes, 8);
  return std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 |
         std::uint64_t{b[3]} << 24 | std::uint64_t{b[4]} << 32 | std::uint64_t{b[5]} << 40 |
         std::uint64_t{b[6]} << 48 | std::uint64_t{b[7]} << 56;
}

// How many spaces open the eight bytes of |word| (lowFirstWordAt), without
// a test for each.
std::size_t leadingSpaces(std::uint64_t word) {
  constexpr std::uint64_t kLow = 0x0101010101010101ull;
  const std::uint64_t others = word ^ (kLow * ' ');  // zero bytes for the spaces
  // Every bit below the lowest one of the first other byte; all of them
  // where there is none. Their bytes are the spaces: count the whole ones.
  const std::uint64_t below = (others & (0 - others)) - 1;
  return static_cast<std::size_t>(((below >> 7) & kLow) * kLow >> 56);
}

// |at| past the blanks that open a comment line (trimLine), never past its
// line feed nor |end|: mostly spaces, eight at a time.
const char* skipLeadingBlanks(const char* at, const char* end) {
  while (end - at >= 8) {
    const std::size_t spaces = leadingSpaces(lowFirstWordAt(at));
    at += spaces;
    if (spaces < 8) break;
  }
  while (at < end && isLeadingBlank(*at)) ++at;
  return at;
}

// The lines of |comment|, a DocItem's, each trimmed as forEachCommentLine
// hands it out and ended with CR LF. Each line costs one search for its line
// feed and one copy, composed in the page's room rather than written piece by
// piece: comment lines are most of a page.
void writeCommentLines(HtmlPage& page, std::string_view comment) {
  char* out = page.room();
  if (out == nullptr) return;  // every write is dropped
  const char* limit = out + HtmlPage::kRoom;
  const char* at = comment.data();
  const char* const end = at + comment.size();
  while (at < end) {
    at = skipLeadingBlanks(at, end);
    const auto* lineFeed = static_cast<const char*>(
        at < end ? std::memchr(at, '\n', static_cast<std::size_t>(end - at)) : nullptr);
    if (lineFeed == nullptr) lineFeed = end;  // a comment's last line has one: not reached
    const char* last = lineFeed;
    while (last > at && isLineSpace(last[-1])) --last;
    const std::size_t size = static_cast<std::size_t>(last - at);
    if (size + 2 <= static_cast<std::size_t>(limit - out)) {
      std::memcpy(out, at, size);
      out[size] = '\r';
      out[size + 1] = '\n';
      out += size + 2;
    } else {  // the room is full: the line goes the usual way, of any length
      page.wrote(out);
      page.text(std::string_view(at, size));
      page.endLine();
      out = page.room();
      if (out == nullptr) return;
      limit = out + HtmlPage::kRoom;
    }
    if (lineFeed == end) break;
    at = lineFeed + 1;
  }
  page.wrote(out);
}

// A paragraph of the lines of |comment|, a DocItem's.
void writeComment(HtmlPage& page, std::string_view comment) {
  page.openPara();
  writeCommentLines(page, comment);
  page.closePara();
}

// |topLevel|: the class's header is a file name, not its enclosing class's.
void writeIntroduction(HtmlPage& page, ClassDoc& doc, const Ancestry& ancestry, bool topLevel) {
  if (doc.children.size() > 1)
    std::stable_sort(doc.children.begin(), doc.children.end(),
                     [](const ClassDoc* a, const ClassDoc* b) { return compareByName(a, b) < 0; });
  page.heading(doc.name);
  page.openList();
  ancestry.write(page, doc);
  page.closeList();
  page.openBoldPara();
  page.text("#include \"");
  // A file name may hold a line feed.
  if (topLevel)
    page.lines(decodeFileName(doc.header));
  else
    page.text(doc.header);
  page.text("\"");
  page.closeBoldPara();
  writeComment(page, doc.comment);
}

void writeSeeAlso(HtmlPage& page, const ClassDoc& doc, const Ancestry& ancestry) {
  if (doc.children.empty()) return;
  page.openPara();
  page.text("Veja tamb\xE9m: ");
  for (std::size_t i = 0; i < doc.children.size(); ++i) {
    if (i > 0) page.text(", ");
    ancestry.writeName(page, *doc.children[i]);
  }
  page.closePara();
}

// The write operation of a member, its entry: the declaration in a bold
// paragraph, the comment in a paragraph of a list below it.
void write(HtmlPage& page, const MemberDoc& member) {
  page.openBoldPara();
  member.forEachDeclarationPiece([&page](std::string_view code) { writeCode(page, code); },
                                 [&page](std::uint32_t c) { writeCharacter(page, c); });
  page.markup("</P></B><DIR><P CLASS=\"t\">");  // closeBoldPara, openList, openPara
  writeCommentLines(page, member.comment);
  page.markup("</P></DIR>");  // closePara, closeList
}

// Writes class descriptions, following nested classes on its own stack.
class DescriptionWriter {
 public:
  DescriptionWriter(HtmlPage& page, const Ancestry& ancestry) : page_(page), ancestry_(ancestry) {}

  void writeClass(ClassDoc& doc) {
    startClass(doc);
    while (!stack_.empty()) step();
  }

 private:
  struct Frame {
    ClassDoc* doc;
    std::size_t section;        // index into kSectionOrder being written
    MemberList::Iterator next;  // next member to look at in this section
    bool sectionOpen;           // caption and list already written
  };

  void startClass(ClassDoc& doc) {
    writeIntroduction(page_, doc, ancestry_, stack_.empty());
    stack_.push_back({&doc, 0, doc.members.begin(), false});
  }

  // Writes the innermost class being written up to its next nested class,
  // or the rest of the section being written.
  void step() {
    Frame& frame = stack_.back();
    if (frame.section == kSectionCount) {
      writeSeeAlso(page_, *frame.doc, ancestry_);
      stack_.pop_back();
      return;
    }
    const Access level = kSectionOrder[frame.section];
    const MemberList& members = frame.doc->members;
    ClassDoc* nested = nullptr;
    auto visit = [this, &frame, level, &nested](const MemberList::Entry& entry) {
      if (!frame.sectionOpen) {
        page_.openPara();
        page_.text("Membros ");
        page_.text(accessLabel(level));
        page_.markup(":</P><DIR>");  // closePara, openList
        frame.sectionOpen = true;
      }
      nested = entry.nestedClass();
      if (nested != nullptr) return false;
      write(page_, entry.member());
      return true;
    };
    frame.next = members.visitOfAccess(frame.next, level, visit);
    if (nested != nullptr) {
      startClass(*nested);  // |frame| is not used after this
      return;
    }
    if (frame.sectionOpen) page_.closeList();
    ++frame.section;
    frame.next = members.begin();
    frame.sectionOpen = false;
  }

  HtmlPage& page_;
  const Ancestry& ancestry_;
  std::vector<Frame> stack_;
};

}  // namespace

void write(HtmlPage& page, ClassDoc& doc, const Ancestry& ancestry) {
  DescriptionWriter(page, ancestry).writeClass(doc);
}

}  // namespace kalipto
