// The body of a class page. Nested classes write the same body in place
// among the members of their level, with an explicit stack rather than
// recursion, so that no depth of nesting in the input can exhaust the call
// stack.

#include "html/class_page.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "html/index_page.h"
#include "html/markup.h"
#include "platform/byte_search.h"
#include "scan/header_encoding.h"

namespace kalipto {

namespace {

constexpr Access kSectionOrder[] = {Access::Public, Access::Protected, Access::Private};
constexpr std::size_t kSectionCount = 3;

// The caption of a section of members and the opening of its list, as one
// piece.
template <std::size_t N>
constexpr auto sectionOpening(const char (&caption)[N]) {
  return markup::join(markup::kOpenPara, caption, markup::kClosePara, markup::kOpenList);
}
constexpr auto kPublicSection = sectionOpening(
    "Membros p\xFA"
    "blicos:");
constexpr auto kProtectedSection = sectionOpening("Membros protegidos:");
constexpr auto kPrivateSection = sectionOpening("Membros privados:");

std::string_view sectionOpening(Access level) {
  switch (level) {
    case Access::Private:
      return kPrivateSection.view();
    case Access::Protected:
      return kProtectedSection.view();
    case Access::Public:
      break;
  }
  return kPublicSection.view();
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

// Whether any of the eight bytes of |word| may be one that codeEscape
// replaces: true for each of those, which is found where it makes a byte
// zero, and mostly for bytes above 127, which declarations seldom hold;
// past a zero byte, other bytes may be flagged too. The byte by byte pass
// that follows sorts them out.
bool holdsEscaped(std::uint64_t word) {
  constexpr std::uint64_t kLow = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const std::uint64_t ampersands = word ^ (kLow * '&');
  // "<" and ">" differ in one bit alone: one test finds both.
  const std::uint64_t angles = (word | kLow * 0x02) ^ (kLow * '>');
  // Less one, a zero byte of either gets its high bit; so does nearly every
  // byte above 127, as both keep the high bits of |word|, which is harmless.
  return (((ampersands - kLow) | (angles - kLow)) & kHigh) != 0;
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
inline char* putCode(char* out, std::string_view code) {
  const char* from = code.data();
  const std::size_t size = code.size();
  if (size < 8) return putEscaped(out, from, size);
  const char* const lastWord = from + size - 8;
  for (; from <= lastWord; from += 8, out += 8) {
    const std::uint64_t word = wordAt(from);
    if (holdsEscaped(word))
      return putEscaped(out, from, static_cast<std::size_t>(lastWord + 8 - from));
    std::memcpy(out, &word, 8);
  }
  const std::size_t rest = static_cast<std::size_t>(lastWord + 8 - from);
  if (rest == 0) return out;
  // The bytes before |out| that the last word overlaps are clean, as every
  // word before was, and so stand there as they are.
  const std::uint64_t word = wordAt(lastWord);
  if (holdsEscaped(word)) return putEscaped(out, from, rest);
  std::memcpy(out - (8 - rest), &word, 8);
  return out + rest;
}

// Writes |code| escaped, a declaration of any length: one too long to
// compose at once in parts, as escaping never splits a byte.
void writeCode(PageComposer& page, std::string_view code) {
  constexpr std::size_t kPart = HtmlPage::kRoom / 5;
  static_assert(codeRoom(kPart) <= HtmlPage::kRoom, "a part is composed at once");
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
  static constexpr auto kOpening = markup::join("&#");
  static constexpr auto kClosing = markup::join(";");
  constexpr std::size_t kDigits = 10;  // of the largest code point
  char* out = page.reserve(kOpening.size() + kDigits + kClosing.size());
  if (out == nullptr) return;  // the page drops every write
  out = HtmlPage::put(out, kOpening);
  out = std::to_chars(out, out + kDigits, codePoint).ptr;
  page.advance(HtmlPage::put(out, kClosing));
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
inline char* putCommentLines(char* out, const char* at, const char* const end) {
  while (at < end) {
    at = skipLeadingBlanks(at, end);
    const char* lineFeed = platform::findNearbyByte(at, end, '\n');
    if (lineFeed == nullptr) lineFeed = end;  // a comment's last line has one: not reached
    const std::size_t size = static_cast<std::size_t>(trimmedEnd(at, lineFeed) - at);
    std::memcpy(out, at, size);
    HtmlPage::put(out + size, markup::kLineEnd);
    out += size + markup::kLineEnd.size();
    if (lineFeed == end) break;
    at = lineFeed + 1;
  }
  return out;
}

// The lines of |comment|, a DocItem's, composed in parts that fit the room,
// each of whole lines; a line that does not fit alone goes the usual way.
void writeCommentLines(PageComposer& page, std::string_view comment) {
  constexpr std::size_t kPart = (HtmlPage::kRoom - 2) / 2;
  static_assert(commentRoom(kPart) <= HtmlPage::kRoom, "a part is composed at once");
  while (!comment.empty()) {
    std::size_t part = comment.size();
    if (part > kPart) {
      const std::size_t lastLineFeed = comment.rfind('\n', kPart - 1);
      part = lastLineFeed == std::string_view::npos ? 0 : lastLineFeed + 1;
    }
    if (part == 0) {  // a line longer than a part
      const std::size_t lineFeed = std::min(comment.find('\n'), comment.size());
      page.write(trimLine(comment.substr(0, lineFeed)));
      page.write(markup::kLineEnd);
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
void writeComment(PageComposer& page, const markup::Piece<N>& opening, std::string_view comment,
                  const markup::Piece<M>& closing) {
  constexpr std::size_t kMarkup = N + M;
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

// Whether |text| is ASCII without a line feed: tested a word at a time, as
// for every class's header.
bool isPlainText(std::string_view text) {
  constexpr std::uint64_t kLow = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  std::uint64_t flagged = 0;  // the high bits of bytes and of line feeds (and some past one)
  std::size_t at = 0;
  for (; text.size() - at >= 8; at += 8) {
    const std::uint64_t word = wordAt(text.data() + at);
    const std::uint64_t lineFeeds = word ^ (kLow * '\n');  // zero bytes for them
    flagged |= word | ((lineFeeds - kLow) & ~lineFeeds);
  }
  for (; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    flagged |= c == '\n' ? kHigh : c;
  }
  return (flagged & kHigh) == 0;
}

// The markup of a class's introduction: its name as the heading, the list
// of its ancestry, the include line of its header and its comment.
constexpr auto kHeadingOpening = markup::kOpenHeading;
constexpr auto kHeadingClosing = markup::join(markup::kCloseHeading, markup::kOpenList);
constexpr auto kIncludeOpening =
    markup::join(markup::kCloseList, markup::kOpenBoldPara, "#include \"");
constexpr auto kIncludeClosing = markup::join("\"", markup::kCloseBoldPara, markup::kOpenPara);
constexpr auto kIntroductionClosing = markup::kClosePara;

// |plainHeader|: the header stands as it is, else it is a file name to
// decode (decodeFileName).
void writeIntroductionByPieces(PageComposer& page, const ClassDoc& doc, const Ancestry& ancestry,
                               bool plainHeader) {
  page.write(kHeadingOpening);
  page.write(doc.name);
  page.write(kHeadingClosing);
  ancestry.write(page.pause(), doc);
  page.write(kIncludeOpening);
  if (plainHeader)
    page.write(doc.header);
  else
    page.pause().lines(decodeFileName(doc.header));
  writeComment(page, kIncludeClosing, doc.comment, kIntroductionClosing);
}

// |topLevel|: the class's header is a file name, not its enclosing class's.
// Nearly every introduction is composed at once, the ancestry, where there
// is one, apart.
void writeIntroduction(PageComposer& page, ClassDoc& doc, const Ancestry& ancestry, bool topLevel) {
  sortByName(doc.children);
  constexpr std::size_t kMarkup = kHeadingOpening.size() + kHeadingClosing.size() +
                                  kIncludeOpening.size() + kIncludeClosing.size() +
                                  kIntroductionClosing.size();
  const std::string_view name = doc.name, header = doc.header, comment = doc.comment;
  // A file name may hold a line feed, and bytes to decode; one of ASCII
  // alone without a line feed, as most are, stands as it is.
  const bool plainHeader = !topLevel || isPlainText(header);
  const bool fits = name.size() + header.size() + comment.size() <= HtmlPage::kRoom / 4;
  const std::size_t size = kMarkup + name.size() + header.size() + commentRoom(comment.size());
  char* out = plainHeader && fits ? page.reserve(size) : nullptr;
  if (out == nullptr) {
    writeIntroductionByPieces(page, doc, ancestry, plainHeader);
    return;
  }
  out = HtmlPage::put(HtmlPage::put(HtmlPage::put(out, kHeadingOpening), name), kHeadingClosing);
  if (!doc.parents.empty()) {  // else the ancestry writes nothing
    page.advance(out);
    ancestry.write(page.pause(), doc);
    out = page.reserve(size);
    if (out == nullptr) return;  // the page drops every write
  }
  out = HtmlPage::put(HtmlPage::put(HtmlPage::put(out, kIncludeOpening), header), kIncludeClosing);
  out = putCommentLines(out, comment.data(), comment.data() + comment.size());
  page.advance(HtmlPage::put(out, kIntroductionClosing));
}

void writeSeeAlso(PageComposer& page, const ClassDoc& doc, const Ancestry& ancestry) {
  if (doc.children.empty()) return;
  static constexpr auto kOpening = markup::join(markup::kOpenPara, "Veja tamb\xE9m: ");
  page.write(kOpening);
  const std::size_t room = ancestry.nameRoom() + markup::kNameSeparator.size();
  for (std::size_t i = 0; i < doc.children.size(); ++i) {
    const ClassDoc& child = *doc.children[i];
    if (char* out = page.reserve(room)) {
      if (i > 0) out = HtmlPage::put(out, markup::kNameSeparator);
      page.advance(ancestry.putName(out, child));
    } else {
      if (i > 0) page.write(markup::kNameSeparator);
      ancestry.writeName(page.pause(), child);
    }
  }
  page.write(markup::kClosePara);
}

// The markup around a member entry's declaration and comment.
constexpr auto kEntryOpening = markup::kOpenBoldPara;
constexpr auto kEntryMiddle =
    markup::join(markup::kCloseBoldPara, markup::kOpenList, markup::kOpenPara);
constexpr auto kEntryClosing = markup::join(markup::kClosePara, markup::kCloseList);

// The declaration of |member| where it is one run of code, as nearly all
// are; else one that is none (no data).
std::string_view wholeDeclaration(const MemberDoc& member) {
  std::string_view whole;
  bool oneRun = true;
  member.forEachDeclarationPiece(
      [&whole, &oneRun](std::string_view code) {
        if (whole.data() == nullptr)
          whole = code.data() != nullptr ? code : std::string_view("", 0);
        else
          oneRun = false;
      },
      [&oneRun](std::uint32_t) { oneRun = false; });
  return oneRun ? whole : std::string_view();
}

// Writes the entry of |member| piece by piece, the way for declarations
// that hold characters to refer to, and entries too long to compose at once.
void writeByPieces(PageComposer& page, const MemberDoc& member) {
  page.write(kEntryOpening);
  member.forEachDeclarationPiece([&page](std::string_view code) { writeCode(page, code); },
                                 [&page](std::uint32_t c) { writeCharacter(page, c); });
  writeComment(page, kEntryMiddle, member.comment, kEntryClosing);
}

// The write operation of a member, its entry: the declaration in a bold
// paragraph, the comment in a paragraph of a list below it. Nearly every
// entry is composed at once, with one check of the room for all of it.
inline void write(PageComposer& page, const MemberDoc& member) {
  constexpr std::size_t kMarkup = kEntryOpening.size() + kEntryMiddle.size() + kEntryClosing.size();
  const std::string_view code = wholeDeclaration(member);
  const std::string_view comment = member.comment;
  char* out = code.data() != nullptr && code.size() <= HtmlPage::kRoom / 5 &&
                      comment.size() <= HtmlPage::kRoom / 2
                  ? page.reserve(kMarkup + codeRoom(code.size()) + commentRoom(comment.size()))
                  : nullptr;
  if (out == nullptr) {
    writeByPieces(page, member);
    return;
  }
  out = putCode(HtmlPage::put(out, kEntryOpening), code);
  out = putCommentLines(HtmlPage::put(out, kEntryMiddle), comment.data(),
                        comment.data() + comment.size());
  page.advance(HtmlPage::put(out, kEntryClosing));
}

// A class being written, and where in its members. A class of few
// entries is held: copies of them all stand in the writer's room, by
// section, from |first| on. The others are walked a section at a time.
struct Frame {
  ClassDoc* doc;
  std::size_t section;  // index into kSectionOrder being written
  bool sectionOpen;     // caption and list already written
  bool held;
  std::size_t first;  // held: where the copies start in the room; else where it takes entries
  std::size_t next;   // held: the next copy to write
  std::size_t sectionEnds[kSectionCount];  // held: where each section's copies end
  MemberList::Iterator at;                 // walked: the next member to look at in the section
  unsigned others;  // walked: the levels passed over in the first section (copyOfAccess)
};

// The classes being written, the innermost on top: the first few in place,
// as a page seldom nests deeper, so that most pages take no memory for them.
class FrameStack {
 public:
  bool empty() const { return depth_ == 0; }
  Frame& top() { return depth_ <= kInPlace ? inPlace_[depth_ - 1] : deeper_.back(); }
  // A new frame on top, left to the caller to fill: a class costs no copy
  // of a whole frame.
  Frame& push() {
    Frame* frame = depth_ < kInPlace ? &inPlace_[depth_] : &deeper_.emplace_back();
    ++depth_;
    return *frame;
  }
  void pop() {
    if (depth_ > kInPlace) deeper_.pop_back();
    --depth_;
  }

 private:
  static constexpr std::size_t kInPlace = 4;
  Frame inPlace_[kInPlace];
  std::vector<Frame> deeper_;
  std::size_t depth_ = 0;
};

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
  // The room holds the copies of the held classes being written, each
  // after those of the class it is nested in, and past them the entries a
  // walked class takes at a time. A class is held only where it leaves
  // room for those, so that a walked class always finds some.
  static constexpr std::size_t kRoom = 64;
  static constexpr std::size_t kLeastTaken = 16;

  MemberList::Entry* room() { return reinterpret_cast<MemberList::Entry*>(room_); }
  const MemberList::Entry& copyAt(std::size_t at) {
    return std::launder(reinterpret_cast<const MemberList::Entry*>(room_))[at];
  }

  void startClass(ClassDoc& doc) {
    writeIntroduction(page_, doc, ancestry_, stack_.empty());
    Frame& frame = stack_.push();
    frame.doc = &doc;
    frame.section = 0;
    frame.sectionOpen = false;
    frame.first = frame.next = used_;
    const std::size_t entries = doc.members.size();
    frame.held = entries <= kRoom - kLeastTaken - used_;
    if (frame.held) {
      std::size_t counts[kSectionCount];
      doc.members.copyByAccess(kSectionOrder, room() + used_, counts);
      for (std::size_t i = 0, end = used_; i < kSectionCount; ++i)
        frame.sectionEnds[i] = end += counts[i];
      used_ += entries;
    } else {
      frame.at = doc.members.begin();
      frame.others = 0;
    }
  }

  void step() {
    Frame& frame = stack_.top();
    if (frame.section == kSectionCount) {
      writeSeeAlso(page_, *frame.doc, ancestry_);
      used_ = frame.first;
      stack_.pop();
      return;
    }
    if (frame.held)
      stepHeld(frame);
    else
      stepWalked(frame);
  }

  // Writes the innermost class, a held one, up to its next nested class.
  void stepHeld(Frame& frame) {
    for (; frame.section < kSectionCount; ++frame.section) {
      const std::size_t end = frame.sectionEnds[frame.section];
      if (frame.next < end && !frame.sectionOpen) {
        openSection(kSectionOrder[frame.section]);
        frame.sectionOpen = true;
      }
      for (std::size_t next = frame.next; next < end;) {
        const MemberList::Entry& entry = copyAt(next++);
        if (ClassDoc* nested = entry.nestedClass()) {
          frame.next = next;
          startClass(*nested);  // |frame| is not used after this
          return;
        }
        write(page_, entry.member());
      }
      frame.next = end;
      if (frame.sectionOpen) page_.write(markup::kCloseList);
      frame.sectionOpen = false;
    }
  }

  // Writes the innermost class, a walked one, up to its next nested class,
  // or the next few members of the section being written.
  void stepWalked(Frame& frame) {
    const Access level = kSectionOrder[frame.section];
    const MemberList& members = frame.doc->members;
    unsigned passed = 0;
    const std::size_t room = kRoom - frame.first;
    const std::size_t count =
        members.copyOfAccess(&frame.at, level, this->room() + frame.first, room, &passed);
    if (frame.section == 0) frame.others |= passed;
    if (count > 0 && !frame.sectionOpen) {
      openSection(level);
      frame.sectionOpen = true;
    }
    for (std::size_t i = 0; i < count; ++i) {
      // A nested class is the last entry taken: its own copies may stand
      // where these did.
      if (ClassDoc* nested = copyAt(frame.first + i).nestedClass()) {
        startClass(*nested);  // |frame| is not used after this
        return;
      }
      write(page_, copyAt(frame.first + i).member());
    }
    if (count == room) return;  // the section may go on
    if (frame.sectionOpen) page_.write(markup::kCloseList);
    frame.at = members.begin();
    frame.sectionOpen = false;
    // The first section's walk went over the whole list: the levels it did
    // not pass over have no section.
    do ++frame.section;
    while (frame.section < kSectionCount &&
           (frame.others & 1u << static_cast<unsigned>(kSectionOrder[frame.section])) == 0);
  }

  void openSection(Access level) { page_.write(sectionOpening(level)); }

  PageComposer page_;
  const Ancestry& ancestry_;
  FrameStack stack_;
  std::size_t used_ = 0;  // of the room, by held classes
  // Left unset, as most pages fill little of it: copies are made there.
  alignas(MemberList::Entry) unsigned char room_[kRoom * sizeof(MemberList::Entry)];
};

}  // namespace

void write(HtmlPage& page, ClassDoc& doc, const Ancestry& ancestry) {
  DescriptionWriter(page, ancestry).writeClass(doc);
}

}  // namespace kalipto
