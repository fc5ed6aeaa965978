// Reading a documented class: its head (name and public bases) and its body
// (access labels, documented members and documented nested classes).
//
// The body is read line by line and only whole trimmed lines are recognised:
// "};" ends the class, "/**" starts a documented item, and the three access
// labels set the current access. Nested classes are followed with an explicit
// stack, so that the depth of nesting in the input cannot exhaust the call
// stack.

#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "scan/class_head.h"
#include "scan/doc_item.h"
#include "scan/line_reader.h"
#include "scan/plain_body.h"
#include "scan/read_observer.h"

namespace kalipto {

namespace {

// Every function below that reads lines comes twice, for a reader with an
// observer (kObserved), which tells it each line, and for one without,
// which does not even ask for one.

// Tells the reader's observer what was done with |line|, if |kObserved|.
template <bool kObserved>
void tellIf(LineReader& reader, std::string_view line, LineRole role) {
  if constexpr (kObserved) reader.tell(line, role);
}

// Reads head lines, each followed by a blank, up to the first line holding
// "{" or the end of the input, and returns the text before that "{". The
// first line is |first|, already read and told.
template <bool kObserved>
std::string readHeadText(LineReader& reader, std::string_view first) {
  std::string head;
  head.reserve(first.size() + 16);  // most heads end on the next line: one allocation
  for (std::string_view line = first;;) {
    std::size_t brace = line.find('{');
    if (brace != std::string_view::npos) {
      head.append(line.substr(0, brace));
      return head;
    }
    head.append(line);
    head.push_back(' ');
    if (reader.atEnd()) return head;
    line = reader.readLine();
    tellIf<kObserved>(reader, line, LineRole::Head);
  }
}

// Reads past the lines that readHeadText would read after |first|, the
// head's first line, already read, telling no observer.
void skipHead(LineReader& reader, std::string_view first) {
  for (std::string_view line = first; line.find('{') == std::string_view::npos && !reader.atEnd();)
    line = reader.readLine();
}

// Whether the line after a head's first line, which holds no "{", starts
// with "{", as in most heads of two lines; if so it is read (and told, if
// |kObserved|), and the head's text is its first line: the blank that joins
// the lines is nothing to the words of a head.
template <bool kObserved>
bool isHeadEndingNext(LineReader& reader) {
  const char* line = kObserved ? reader.nextWatchedLineStart() : reader.nextLineStart();
  if (line == nullptr) return false;
  const char* const end = reader.textEnd();
  const char* first = skipIndentation(line, end);
  if (first == end || *first != '{') return false;
  const char* lineFeed;
  if (!kObserved && isTokenLine(first, end, "{", &lineFeed)) {
    reader.resumeAt(lineFeed + 1);  // mostly "{" alone: passed over as the quick paths pass lines
    return true;
  }
  tellIf<kObserved>(reader, reader.readLine(), LineRole::Head);
  return true;
}

// The public base names of a head, held while the observer is told it:
// most heads name a few, which need no room of their own.
class HeadBases {
 public:
  void add(std::string_view base) {
    if (count_ == kFew) more_.assign(few_, few_ + kFew);
    if (count_ < kFew) {
      few_[count_] = base;
    } else {
      more_.push_back(base);
    }
    ++count_;
  }
  BaseNames names() const { return BaseNames(count_ <= kFew ? few_ : more_.data(), count_); }

 private:
  static constexpr std::size_t kFew = 8;
  std::string_view few_[kFew];
  std::vector<std::string_view> more_;
  std::size_t count_ = 0;
};

// What a head read without an observer holds of its bases.
struct NoBases {};

// Reads a class head, as ClassDoc::parseHeader describes, whose first line
// |first| is read (and told, if |kObserved|), and hands its name to |onName|
// and each public base name, in order, to |onBase|; then tells the observer
// the head read, if |kObserved|.
template <bool kObserved, typename OnName, typename OnBase>
void readHeadFrom(LineReader& reader, std::string_view first, bool nested, OnName onName,
                  OnBase onBase) {
  // Most heads are one line: those are read where they stand.
  const std::size_t firstLine = reader.linesTold();
  std::string head;
  std::string_view text = first.substr(0, first.find('{'));
  if (text.size() == first.size() && !isHeadEndingNext<kObserved>(reader)) {
    head = readHeadText<kObserved>(reader, first);
    text = head;
  }

  const HeadWords words = findHeadWords(text);
  const std::string_view name = text.substr(words.nameBegin, words.nameEnd - words.nameBegin);
  onName(name);
  std::conditional_t<kObserved, HeadBases, NoBases> bases;  // for the observer alone
  for (std::size_t position = words.nameEnd; position < text.size();) {
    std::size_t keyword = text.find("public", position);
    if (keyword == std::string_view::npos) break;
    std::size_t baseBegin = skipSpace(text, keyword + 6);
    position = wordEnd(text, baseBegin);
    std::string_view base = text.substr(baseBegin, position - baseBegin);
    if (!base.empty() && base.back() == ',') base.remove_suffix(1);
    onBase(base);
    if constexpr (kObserved) bases.add(base);
  }
  if constexpr (kObserved)
    reader.observer()->onHead({firstLine, nested, text, words, name, bases.names()});
}

// Reads the first line of a head, and tells it if |kObserved|.
template <bool kObserved>
std::string_view readHeadLine(LineReader& reader) {
  const std::string_view first = reader.readLine();
  tellIf<kObserved>(reader, first, LineRole::Head);
  return first;
}

// readHeadFrom, reading the first line first.
template <bool kObserved, typename OnName, typename OnBase>
void readHead(LineReader& reader, bool nested, OnName onName, OnBase onBase) {
  readHeadFrom<kObserved>(reader, readHeadLine<kObserved>(reader), nested, onName, onBase);
}

template <bool kObserved>
void readHeadInto(ClassDoc& doc, LineReader& reader, std::string_view first, bool nested) {
  readHeadFrom<kObserved>(
      reader, first, nested,
      [&doc](std::string_view found) {
        // Appending to the empty name of a class being read costs less.
        if (doc.name.empty()) {
          doc.name.append(found);
        } else {
          doc.name.assign(found);
        }
      },
      [&doc](std::string_view base) { doc.baseNames.push_back(base); });
}

// openNestedClass, telling the observer the head if |kObserved|.
template <bool kObserved>
ClassDoc* openNested(LineReader& reader, const OpenClass& owner, std::string_view comment,
                     std::string_view first) {
  ClassDoc* const nested = owner.doc->members.addNestedClass(owner.access);
  nested->header = owner.doc->name;
  nested->comment = comment;
  readHeadInto<kObserved>(*nested, reader, first, true);
  return nested;
}

// Reads one documented item of |owner|'s body, after its "/**" line. Returns
// the item if it is a nested class, whose body is still to be read.
template <bool kObserved>
ClassDoc* readDocumentedItem(LineReader& reader, const OpenClass& owner) {
  std::string_view comment = reader.readCommentBlock();
  std::string_view declaration = reader.readLine();
  if (!startsNestedClass(declaration)) {
    tellIf<kObserved>(reader, declaration, LineRole::Member);
    // A member's declaration is its one line, cut before its first "{".
    owner.doc->members.addMember(owner.access, comment,
                                 declaration.substr(0, declaration.find('{')), reader.text());
    return nullptr;
  }
  reader.unreadLine();
  return openNested<kObserved>(reader, owner, comment, readHeadLine<kObserved>(reader));
}

// Reads past one documented item after its "/**" line, as
// readDocumentedItem does. Returns true if it opens a nested class, whose
// body is still to be read.
template <bool kObserved>
bool skipDocumentedItem(LineReader& reader) {
  reader.skipCommentBlock();
  const std::string_view declaration = reader.readLine();
  if (!startsNestedClass(declaration)) {
    tellIf<kObserved>(reader, declaration, LineRole::Member);
    return false;
  }
  reader.unreadLine();
  if constexpr (kObserved) {
    readHead<true>(
        reader, true, [](std::string_view) {}, [](std::string_view) {});
  } else {
    skipHead(reader, reader.readLine());
  }
  return true;
}

// The plain lines of the bodies being passed over, |*open| of them, read as
// readOutlineBody reads them.
void passPlainOutlineBody(LineReader& reader, std::size_t* open) {
  const char* line = reader.nextLineStart();
  if (line == nullptr) return;
  struct Outline {
    LineReader& reader;
    std::size_t* open;
    void blank(const char*) {}
    bool close(const char*) { return --*open == 0; }
    const char* nested(const char*, const PlainItem& item) {
      reader.resumeAt(item.next);
      skipHead(reader, item.declaration);
      ++*open;
      return lineAfterHead(reader);
    }
    void item(const char*, const PlainItem&) {}
    // A label is of no use to an outline, but it ends where its token does.
    bool label(const char* first, const char* end, const char** lineFeed) {
      Access level;
      return readPlainLabel(first, end, &level, lineFeed);
    }
    void other(const char*, const char*) {}
  } outline{reader, open};
  readPlainLines<false>(reader, line, outline);
}

// ClassDoc::parseBody.
template <bool kObserved>
void readBody(ClassDoc* doc, LineReader& reader, std::vector<OpenClass>* room) {
  std::vector<OpenClass> own;
  std::vector<OpenClass>& open = room ? *room : own;
  open.assign(1, {doc, Access::Private});
  while (!open.empty() && !reader.atEnd()) {
    if constexpr (!kObserved) {
      readPlainBody(reader, open);
      if (open.empty()) break;
    }
    OpenClass& current = open.back();
    const std::string_view line = kObserved ? reader.readLineStartingWith("}/p", LineRole::Body)
                                            : reader.readLineStartingWith("}/p");
    if (line == "};") {
      tellIf<kObserved>(reader, line, LineRole::Close);
      open.pop_back();
    } else if (line == "/**") {
      tellIf<kObserved>(reader, line, LineRole::CommentOpen);
      if (ClassDoc* nested = readDocumentedItem<kObserved>(reader, current))
        open.push_back({nested, Access::Private});
    } else if (line == "public:") {
      tellIf<kObserved>(reader, line, LineRole::Label);
      current.access = Access::Public;
    } else if (line == "protected:") {
      tellIf<kObserved>(reader, line, LineRole::Label);
      current.access = Access::Protected;
    } else if (line == "private:") {
      tellIf<kObserved>(reader, line, LineRole::Label);
      current.access = Access::Private;
    } else {
      tellIf<kObserved>(reader, line, LineRole::Body);
    }
  }
}

// The plain lines of the bodies being passed over, |*open| of them, read as
// readOutlineBody<true> reads them, each told to the reader's observer as
// that loop tells it: a documented member at once.
void watchPlainOutlineBody(LineReader& reader, std::size_t* open) {
  const char* line = reader.nextWatchedLineStart();
  if (line == nullptr) return;
  struct WatchedOutline {
    LineReader& reader;
    std::size_t* open;
    void blank(const char* first) { reader.tell(std::string_view(first, 0), LineRole::Body); }
    bool close(const char* first) {
      reader.tell(std::string_view(first, 2), LineRole::Close);
      return --*open == 0;
    }
    const char* nested(const char*, const PlainItem&) { return nullptr; }  // told line by line
    void item(const char* first, const PlainItem& item) {
      reader.tellMember(std::string_view(first, 3), item.comment, item.holdsClose,
                        std::string_view(item.closing, 2), item.declaration);
    }
    bool label(const char*, const char*, const char**) { return false; }  // told as others
    void other(const char* first, const char* lineFeed) {
      const char* last = lineFeed;
      while (isLineSpace(last[-1])) --last;  // stops at |first|, which is no whitespace
      const std::string_view trimmed(first, static_cast<std::size_t>(last - first));
      reader.tell(trimmed,
                  *first == 'p' && isAccessLabel(trimmed) ? LineRole::Label : LineRole::Body);
    }
  } watched{reader, open};
  readPlainLines<true>(reader, line, watched);
}

// The body that ClassDoc::parseOutline reads past.
template <bool kObserved>
void readOutlineBody(LineReader& reader) {
  std::size_t open = 1;  // this class and the nested ones being read
  while (open > 0 && !reader.atEnd()) {
    if constexpr (kObserved) {
      watchPlainOutlineBody(reader, &open);
    } else {
      passPlainOutlineBody(reader, &open);
    }
    if (open == 0) break;
    // With an observer, labels are looked for, to be told as such.
    const std::string_view line = kObserved ? reader.readLineStartingWith("}/p", LineRole::Body)
                                            : reader.readLineStartingWith("}/");
    if (line == "};") {
      tellIf<kObserved>(reader, line, LineRole::Close);
      --open;
    } else if (line == "/**") {
      tellIf<kObserved>(reader, line, LineRole::CommentOpen);
      if (skipDocumentedItem<kObserved>(reader)) ++open;
    } else if constexpr (kObserved) {
      // An outline has no use for labels; the observer is told them all the same.
      reader.tell(line, isAccessLabel(line) ? LineRole::Label : LineRole::Body);
    }
  }
}

// ClassDoc::parseDetails.
template <bool kObserved>
bool readDetails(ClassDoc* doc, LineReader& reader, std::vector<OpenClass>* open) {
  bool same = true;
  BaseNameList::Iterator kept = doc->baseNames.begin();
  const BaseNameList::Iterator last = doc->baseNames.end();
  readHead<kObserved>(
      reader, false, [&](std::string_view found) { same = found == doc->name; },
      [&](std::string_view base) {
        same = same && kept != last && *kept == base;
        if (kept != last) ++kept;
      });
  if (!same || kept != last) return false;
  readBody<kObserved>(doc, reader, open);
  return true;
}

}  // namespace

ClassDoc* openNestedClass(LineReader& reader, const OpenClass& owner, std::string_view comment,
                          std::string_view first) {
  return openNested<false>(reader, owner, comment, first);
}

void ClassDoc::parseHeader(LineReader& reader) {
  if (reader.observer()) {
    readHeadInto<true>(*this, reader, readHeadLine<true>(reader), false);
  } else {
    readHeadInto<false>(*this, reader, readHeadLine<false>(reader), false);
  }
}

bool ClassDoc::parseDetails(LineReader& reader, std::vector<OpenClass>* open) {
  return reader.observer() ? readDetails<true>(this, reader, open)
                           : readDetails<false>(this, reader, open);
}

void ClassDoc::parse(LineReader& reader, std::vector<OpenClass>* open) {
  parseHeader(reader);
  parseBody(reader, open);
}

void ClassDoc::parseBody(LineReader& reader, std::vector<OpenClass>* open) {
  if (reader.observer()) {
    readBody<true>(this, reader, open);
  } else {
    readBody<false>(this, reader, open);
  }
}

void ClassDoc::parseOutline(LineReader& reader) {
  parseHeader(reader);
  if (reader.observer()) {
    readOutlineBody<true>(reader);
  } else {
    readOutlineBody<false>(reader);
  }
}

}  // namespace kalipto
