// Reading a documented class: its head (name and public bases) and its body
// (access labels, documented members and documented nested classes).
//
// The body is read line by line and only whole trimmed lines are recognised:
// "};" ends the class, "/**" starts a documented item, and the three access
// labels set the current access. Nested classes are followed with an explicit
// stack, so that the depth of nesting in the input cannot exhaust the call
// stack.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/doc_item.h"
#include "scan/line_reader.h"

namespace kalipto {

namespace {

// Reads head lines, each followed by a blank, up to the first line holding
// "{" or the end of the input, and returns the text before that "{". The
// first line is |first|, already read.
std::string readHeadText(LineReader& reader, std::string_view first) {
  std::string head;
  for (std::string_view line = first;; line = reader.readLine()) {
    std::size_t brace = line.find('{');
    if (brace != std::string_view::npos) {
      head.append(line.substr(0, brace));
      return head;
    }
    head.append(line);
    head.push_back(' ');
    if (reader.atEnd()) return head;
  }
}

// Reads past the lines that readHeadText would read.
void skipHead(LineReader& reader) {
  for (;;) {
    if (reader.readLine().find('{') != std::string_view::npos || reader.atEnd()) return;
  }
}

struct OpenClass {
  ClassDoc* doc;
  Access access;
};

bool startsNestedClass(std::string_view declaration) {
  return declaration.substr(0, 6) == "class ";
}

// Reads one documented item of |owner|'s body, after its "/**" line. Returns
// the item if it is a nested class, whose body is still to be read.
ClassDoc* readDocumentedItem(LineReader& reader, const OpenClass& owner) {
  std::string_view comment = reader.readCommentBlock();
  std::string_view declaration = reader.readLine();
  if (!startsNestedClass(declaration)) {
    // A member's declaration is its one line, cut before its first "{".
    owner.doc->members.addMember(owner.access, comment,
                                 declaration.substr(0, declaration.find('{')), reader.text());
    return nullptr;
  }
  reader.unreadLine();
  auto nested = std::make_unique<ClassDoc>();
  nested->header = owner.doc->name;
  nested->access = owner.access;
  nested->comment = comment;
  nested->parseHeader(reader);
  return owner.doc->members.addNestedClass(std::move(nested));
}

// Reads past one documented item after its "/**" line, as
// readDocumentedItem does. Returns true if it opens a nested class, whose
// body is still to be read.
bool skipDocumentedItem(LineReader& reader) {
  reader.skipCommentBlock();
  const bool nested = startsNestedClass(reader.readLine());
  if (nested) {
    reader.unreadLine();
    skipHead(reader);
  }
  return nested;
}

// Reads a class head, as ClassDoc::parseHeader describes, and hands its
// name to |onName| and each public base name, in order, to |onBase|.
template <typename OnName, typename OnBase>
void readHead(LineReader& reader, OnName onName, OnBase onBase) {
  // Most heads are one line: those are read where they stand.
  std::string_view first = reader.readLine();
  std::string head;
  std::string_view text = first.substr(0, first.find('{'));
  if (text.size() == first.size()) {
    head = readHeadText(reader, first);
    text = head;
  }

  std::size_t nameBegin = skipSpace(text, wordEnd(text, 0));
  std::size_t position = wordEnd(text, nameBegin);
  onName(text.substr(nameBegin, position - nameBegin));

  while (position < text.size()) {
    std::size_t keyword = text.find("public", position);
    if (keyword == std::string_view::npos) break;
    std::size_t baseBegin = skipSpace(text, keyword + 6);
    position = wordEnd(text, baseBegin);
    std::string_view base = text.substr(baseBegin, position - baseBegin);
    if (!base.empty() && base.back() == ',') base.remove_suffix(1);
    onBase(base);
  }
}

}  // namespace

void ClassDoc::parseHeader(LineReader& reader) {
  readHead(
      reader, [this](std::string_view found) { name.assign(found); },
      [this](std::string_view base) { baseNames.emplace_back(base); });
}

bool ClassDoc::parseDetails(LineReader& reader) {
  bool same = true;
  std::size_t bases = 0;
  readHead(
      reader, [&](std::string_view found) { same = found == name; },
      [&](std::string_view base) {
        same = same && bases < baseNames.size() && baseNames[bases] == base;
        ++bases;
      });
  if (!same || bases != baseNames.size()) return false;
  parseBody(reader);
  return true;
}

void ClassDoc::parse(LineReader& reader) {
  parseHeader(reader);
  parseBody(reader);
}

void ClassDoc::parseBody(LineReader& reader) {
  std::vector<OpenClass> open{{this, Access::Private}};
  while (!open.empty() && !reader.atEnd()) {
    OpenClass& current = open.back();
    reader.skipLinesNotStartingWith("}/p");
    std::string_view line = reader.readLine();
    if (line == "};") {
      open.pop_back();
    } else if (line == "/**") {
      if (ClassDoc* nested = readDocumentedItem(reader, current))
        open.push_back({nested, Access::Private});
    } else if (line == "public:") {
      current.access = Access::Public;
    } else if (line == "protected:") {
      current.access = Access::Protected;
    } else if (line == "private:") {
      current.access = Access::Private;
    }
  }
}

void ClassDoc::parseOutline(LineReader& reader) {
  parseHeader(reader);
  std::size_t open = 1;  // this class and the nested ones being read
  while (open > 0 && !reader.atEnd()) {
    reader.skipLinesNotStartingWith("}/");
    std::string_view line = reader.readLine();
    if (line == "};")
      --open;
    else if (line == "/**" && skipDocumentedItem(reader))
      ++open;
  }
}

}  // namespace kalipto
