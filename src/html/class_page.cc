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

std::uint64_t wordAt(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

// Whether any of the eight bytes of |word| is one that codeEscape replaces.
// Each is found where it makes a byte zero; past one, other bytes may be
// flagged too, which the byte by byte pass that follows sorts out.
bool holdsEscaped(std::uint64_t word) {
  constexpr std::uint64_t kLow = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const std::uint64_t ampersands = word ^ (kLow * '&');
  // "<" and ">" differ in one bit alone: one test finds both.
  const std::uint64_t angles = (word | kLow * 0x02) ^ (kLow * '>');
  // Less one, a zero byte of either gets its high bit; the bytes of |word|
  // with a high bit of their own are none of the three.
  return (((ampersands - kLow) | (angles - kLow)) & ~word & kHigh) != 0;
}

// Composes |size| bytes of code from |from| escaped, a byte at a time.
char* putEscaped(char* out, const char* from, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (const char* escaped = codeEscape(from[i])) {
      const std::size_t length = std::strlen(escaped);
      std::memcpy(out, escaped, length);
      out += length;
    } else {
      *out++ = from[i];
    }
  }
  return out;
}

// The most bytes putCode composes for |size| bytes of code.
constexpr std::size_t codeRoom(std::size_t size) { return 5 * size; }

// Composes |code| escaped at |out|, where there is room for
// codeRoom(code.size()) bytes: copied eight bytes at a time, each word
// tested as it goes, and from the rare word that holds a byte to escape on
// byte by byte. The last eight bytes, when they overlap the words before
// them, are one more word.
char* putCode(char* out, std::string_view code) {
  const char* const from = code.data();
  const std::size_t size = code.size();
  std::size_t at = 0;
  for (; size - at >= 8; at += 8) {
    const std::uint64_t word = wordAt(from + at);
    if (holdsEscaped(word)) return putEscaped(out, from + at, size - at);
    std::memcpy(out, &word, 8);
    out += 8;
  }
  const std::size_t rest = size - at;
  if (rest > 0 && size >= 8) {
    // The bytes before |out| that the word overlaps are clean, as every
    // word before was, and so stand there as they are.
    const std::uint64_t word = wordAt(from + size - 8);
    if (!holdsEscaped(word)) {
      std::memcpy(out - (8 - rest), &word, 8);
      return out + rest;
    }
  }
  return putEscaped(out, from + at, rest);
}

// Writes |code| escaped, a declaration of any length: one too long to
// compose at once in parts, as escaping never splits a byte.
void writeCode(PageComposer& page, std::string_view code) {
  constexpr std::size_t kPart = HtmlPage::kRoom / 5;
  for (; !code.empty(); code.remove_prefix(std::min(code.size(), kPart))) {
    const std::string_view part = code.substr(0, kPart);
    if (char* out = page.reserve(codeRoom(part.size())))
      page.advance(putCode(out, part));
    else
      page.write(part);  // the page drops every write
  }
}

// A character that the page's ISO-8859-1 has no byte for, as a numeric
// character reference.
void writeCharacter(PageComposer& page, std::uint32_t codePoint) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, codePoint).ptr;
  page.write("&#");
  page.write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  page.write(";");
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
    if (spaces == 8) continue;
    if (static_cast<unsigned char>(*at) > ' ') return at;  // no blank: the common case
    break;
  }
  while (at < end && isLeadingBlank(*at)) ++at;
  return at;
}

// The end of a comment line's text from |at| and its line feed at
// |lineFeed|, without its trailing blanks (trimLine).
const char* trimmedEnd(const char* at, const char* lineFeed) {
  // Blanks are below "!": one test for most lines.
  while (lineFeed > at && static_cast<unsigned char>(lineFeed[-1]) <= ' ' &&
         isLineSpace(lineFeed[-1]))
    --lineFeed;
  return lineFeed;
}

// The most bytes putCommentLines composes for |size| bytes of a comment:
// a line gains at most its CR, and a last line without a line feed both.
constexpr std::size_t commentRoom(std::size_t size) { return 2 * size + 2; }

// Composes the lines from |at| to |end| of a comment at |out|, where there
// is room for commentRoom(end - at) bytes, each trimmed as
// forEachCommentLine hands it out and ended with CR LF. Each line costs one
// search for its line feed and one copy: comment lines are most of a page.
char* putCommentLines(char* out, const char* at, const char* const end) {
  while (at < end) {
    at = skipLeadingBlanks(at, end);
    const auto* lineFeed = static_cast<const char*>(
        at < end ? std::memchr(at, '\n', static_cast<std::size_t>(end - at)) : nullptr);
    if (lineFeed == nullptr) lineFeed = end;  // a comment's last line has one: not reached
    const std::size_t size = static_cast<std::size_t>(trimmedEnd(at, lineFeed) - at);
    std::memcpy(out, at, size);
    out[size] = '\r';
    out[size + 1] = '\n';
    out += size + 2;
    if (lineFeed == end) break;
    at = lineFeed + 1;
  }
  return out;
}

// The lines of |comment|, a DocItem's, composed in parts that fit the room,
// each of whole lines; a line that does not fit alone goes the usual way.
void writeCommentLines(PageComposer& page, std::string_view comment) {
  constexpr std::size_t kPart = (HtmlPage::kRoom - 2) / 2;  // commentRoom(kPart) fits
  while (!comment.empty()) {
    std::size_t part = comment.size();
    if (part > kPart) {
      const std::size_t lastLineFeed = comment.rfind('\n', kPart - 1);
      part = lastLineFeed == std::string_view::npos ? 0 : lastLineFeed + 1;
    }
    if (part == 0) {  // a line longer than a part
      const std::size_t lineFeed = std::min(comment.find('\n'), comment.size());
      page.write(trimLine(comment.substr(0, lineFeed)));
      page.write("\r\n");
      comment.remove_prefix(std::min(lineFeed + 1, comment.size()));
      continue;
    }
    if (char* out = page.reserve(commentRoom(part)))
      page.advance(putCommentLines(out, comment.data(), comment.data() + part));
    comment.remove_prefix(part);
  }
}

// The lines of |comment|, a DocItem's, between |opening| and |closing|
// markup: nearly always composed at once.
template <std::size_t N, std::size_t M>
void writeComment(PageComposer& page, const char (&opening)[N], std::string_view comment,
                  const char (&closing)[M]) {
  constexpr std::size_t kMarkup = N - 1 + M - 1;
  char* out = comment.size() <= (HtmlPage::kRoom - kMarkup - 2) / 2
                  ? page.reserve(kMarkup + commentRoom(comment.size()))
                  : nullptr;
  if (out != nullptr) {
    out = putCommentLines(HtmlPage::put(out, opening), comment.data(),
                          comment.data() + comment.size());
    page.advance(HtmlPage::put(out, closing));
    return;
  }
  page.write(opening);
  writeCommentLines(page, comment);
  page.write(closing);
}

// Sorts |children| by name, stably: a few by insertion, which needs no
// buffer, as most classes have few children.
void sortByName(ClassLinks& children) {
  auto before = [](const ClassDoc* a, const ClassDoc* b) { return compareByName(a, b) < 0; };
  constexpr std::size_t kFew = 16;
  if (children.size() < 2) return;  // no links at all may be no array
  if (children.size() > kFew) {
    std::stable_sort(children.begin(), children.end(), before);
    return;
  }
  ClassDoc** const first = children.begin();
  for (ClassDoc** next = first + 1; next < children.end(); ++next) {
    ClassDoc* const moving = *next;
    ClassDoc** to = next;
    for (; to > first && before(moving, to[-1]); --to) *to = to[-1];
    *to = moving;
  }
}

// Whether |text| is ASCII without a line feed.
bool isPlainText(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\n') return false;
  return true;
}

// |topLevel|: the class's header is a file name, not its enclosing class's.
void writeIntroduction(PageComposer& page, ClassDoc& doc, const Ancestry& ancestry, bool topLevel) {
  sortByName(doc.children);
  page.write("<H1 CLASS=\"h1\">");  // heading
  page.write(doc.name);
  page.write("</H1><DIR>");  // heading, openList
  ancestry.write(page.pause(), doc);
  page.write("</DIR><B><P CLASS=\"t\">#include \"");  // closeList, openBoldPara
  // A file name may hold a line feed, and bytes to decode (decodeFileName);
  // one of ASCII alone without a line feed, as most are, stands as it is.
  if (topLevel && !isPlainText(doc.header))
    page.pause().lines(decodeFileName(doc.header));
  else
    page.write(doc.header);
  // closeBoldPara, openPara; closePara
  writeComment(page, "\"</P></B><P CLASS=\"t\">", doc.comment, "</P>");
}

void writeSeeAlso(PageComposer& page, const ClassDoc& doc, const Ancestry& ancestry) {
  if (doc.children.empty()) return;
  page.write("<P CLASS=\"t\">Veja tamb\xE9m: ");  // openPara
  const std::size_t room = ancestry.longestName() + 2;
  for (std::size_t i = 0; i < doc.children.size(); ++i) {
    const ClassDoc& child = *doc.children[i];
    if (char* out = page.reserve(room)) {
      if (i > 0) out = HtmlPage::put(out, ", ");
      page.advance(ancestry.putName(out, child));
    } else {
      if (i > 0) page.write(", ");
      ancestry.writeName(page.pause(), child);
    }
  }
  page.write("</P>");  // closePara
}

// The write operation of a member, its entry: the declaration in a bold
// paragraph, the comment in a paragraph of a list below it.
void write(PageComposer& page, const MemberDoc& member) {
  static constexpr char kOpening[] = "<B><P CLASS=\"t\">";  // openBoldPara
  bool opened = false;
  member.forEachDeclarationPiece(
      [&page, &opened](std::string_view code) {
        // Nearly every declaration is composed at once, with the markup
        // before it: it comes first.
        const std::size_t markup = opened ? 0 : sizeof kOpening - 1;
        char* out = code.size() <= HtmlPage::kRoom / 5 - 4
                        ? page.reserve(markup + codeRoom(code.size()))
                        : nullptr;
        if (out != nullptr) {
          if (!opened) out = HtmlPage::put(out, kOpening);
          page.advance(putCode(out, code));
        } else {
          if (!opened) page.write(kOpening);
          writeCode(page, code);
        }
        opened = true;
      },
      [&page](std::uint32_t c) { writeCharacter(page, c); });
  // closeBoldPara, openList, openPara; closePara, closeList
  writeComment(page, "</P></B><DIR><P CLASS=\"t\">", member.comment, "</P></DIR>");
}

// Writes class descriptions, following nested classes on its own stack.
class DescriptionWriter {
 public:
  DescriptionWriter(HtmlPage& page, const Ancestry& ancestry) : page_(page), ancestry_(ancestry) {}

  void writeClass(ClassDoc& doc) {
    startClass(doc);
    while (!stack_.empty()) step();
    page_.pause();
  }

 private:
  struct Frame {
    ClassDoc* doc;
    std::size_t section;        // index into kSectionOrder being written
    MemberList::Iterator next;  // next member to look at in this section
    bool sectionOpen;           // caption and list already written
    unsigned others;            // the levels passed over in the first section (visitOfAccess)
  };

  void startClass(ClassDoc& doc) {
    writeIntroduction(page_, doc, ancestry_, stack_.empty());
    stack_.push_back({&doc, 0, doc.members.begin(), false, 0});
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
        page_.write("<P CLASS=\"t\">Membros ");  // openPara
        page_.write(accessLabel(level));
        page_.write(":</P><DIR>");  // closePara, openList
        frame.sectionOpen = true;
      }
      nested = entry.nestedClass();
      if (nested != nullptr) return false;
      write(page_, entry.member());
      return true;
    };
    const unsigned passed = members.visitOfAccess(&frame.next, level, visit);
    if (frame.section == 0) frame.others |= passed;
    if (nested != nullptr) {
      startClass(*nested);  // |frame| is not used after this
      return;
    }
    if (frame.sectionOpen) page_.write("</DIR>");  // closeList
    frame.next = members.begin();
    frame.sectionOpen = false;
    // The first section's walk went over the whole list: the levels it did
    // not pass over have no section.
    do ++frame.section;
    while (frame.section < kSectionCount &&
           (frame.others & 1u << static_cast<unsigned>(kSectionOrder[frame.section])) == 0);
  }

  PageComposer page_;
  const Ancestry& ancestry_;
  std::vector<Frame> stack_;
};

}  // namespace

void write(HtmlPage& page, ClassDoc& doc, const Ancestry& ancestry) {
  DescriptionWriter(page, ancestry).writeClass(doc);
}

}  // namespace kalipto
