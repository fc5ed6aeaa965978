// The body of a class page: heading, ancestry, include line, comment, member
// sections by access level, derived classes. Nested classes write the same
// body in place among the members of their level.
//
// Nested classes are written with an explicit stack rather than recursion,
// so that no depth of nesting in the input can exhaust the call stack.

#include <algorithm>
#include <string>
#include <vector>

#include "html/html_page.h"
#include "html/index_page.h"
#include "scan/doc_item.h"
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
// template arguments and the like. A reference that decoding a UTF-8 header
// made is markup, and gets its "&" back unescaped.
const char* codeEscape(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case kReferenceMark:
      return "&";
    default:
      return nullptr;
  }
}

// Which bytes codeEscape replaces, looked up by byte value.
struct EscapedBytes {
  bool table[256] = {};
  EscapedBytes() {
    for (int c = 0; c < 256; ++c) table[c] = codeEscape(static_cast<char>(c)) != nullptr;
  }
  bool operator[](char c) const { return table[static_cast<unsigned char>(c)]; }
};

// Writes |code| escaped, in runs between the bytes that need it.
void writeCode(HtmlPage& page, std::string_view code) {
  static const EscapedBytes kEscaped;
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (!kEscaped[code[i]]) continue;
    page.text(code.substr(runStart, i - runStart));
    page.text(codeEscape(code[i]));
    runStart = i + 1;
  }
  page.text(code.substr(runStart));
}

const ClassDoc* firstParent(const ClassDoc* doc) {
  return doc->parents.empty() ? nullptr : doc->parents.front();
}

// The number of classes on the line of first parents that starts at
// |first|: up to the first class without parents or, where the line runs
// into a cycle, up to before the first class it comes back to. Brent's
// cycle detection finds it in a few passes along the line, with no marks
// on the classes.
std::size_t ancestryLength(const ClassDoc* first) {
  // |hare| runs ahead one class at a time; |tortoise| jumps to it after
  // 1, 2, 4, ... steps, so the hare meets it once both are in the cycle.
  const ClassDoc* tortoise = first;
  const ClassDoc* hare = firstParent(first);
  std::size_t length = 1;  // the classes before |hare|
  std::size_t sinceJump = 1;
  std::size_t nextJump = 1;
  while (hare != nullptr && hare != tortoise) {
    if (sinceJump == nextJump) {
      tortoise = hare;
      nextJump *= 2;
      sinceJump = 0;
    }
    hare = firstParent(hare);
    ++sinceJump;
    ++length;
  }
  if (hare == nullptr) return length;

  // |sinceJump| is the cycle's length. Two walkers that far apart from
  // |first| meet where the cycle starts.
  const std::size_t cycle = sinceJump;
  const ClassDoc* behind = first;
  const ClassDoc* ahead = first;
  for (std::size_t i = 0; i < cycle; ++i) ahead = firstParent(ahead);
  std::size_t beforeCycle = 0;
  while (behind != ahead) {
    behind = firstParent(behind);
    ahead = firstParent(ahead);
    ++beforeCycle;
  }
  return beforeCycle + cycle;
}

// "é " and |parent| followed by its line of first parents. The line stops
// before a class it has already shown, so that a cycle ends it.
void writeAncestryEntry(HtmlPage& page, const ClassDoc* parent) {
  page.text("\xE9 ");
  page.link(parent->name, parent->name);
  const ClassDoc* current = parent;
  for (std::size_t left = ancestryLength(parent) - 1; left > 0 && page.good(); --left) {
    current = current->parents.front();
    page.text(", ");
    page.link(current->name, current->name);
  }
  page.emptyList();
}

void writeIntroduction(HtmlPage& page, ClassDoc& doc) {
  if (doc.children.size() > 1)
    std::stable_sort(doc.children.begin(), doc.children.end(),
                     [](const ClassDoc* a, const ClassDoc* b) { return compareByName(a, b) < 0; });
  page.heading(doc.name);
  page.openList();
  for (ClassDoc* parent : doc.parents) writeAncestryEntry(page, parent);
  page.closeList();
  page.openBoldPara();
  page.text("#include \"");
  page.text(doc.header);
  page.text("\"");
  page.closeBoldPara();
  page.para(doc.comment, false);
}

void writeSeeAlso(HtmlPage& page, const ClassDoc& doc) {
  if (doc.children.empty()) return;
  page.openPara();
  page.text("Veja tamb\xE9m: ");
  for (std::size_t i = 0; i < doc.children.size(); ++i) {
    if (i > 0) page.text(", ");
    page.link(doc.children[i]->name, doc.children[i]->name);
  }
  page.closePara();
}

// Writes class descriptions, following nested classes on its own stack.
class DescriptionWriter {
 public:
  explicit DescriptionWriter(HtmlPage& page) : page_(page) {}

  void writeClass(ClassDoc& doc) {
    startClass(doc);
    while (!stack_.empty()) step();
  }

 private:
  struct Frame {
    ClassDoc* doc;
    std::size_t section;  // index into kSectionOrder being written
    std::size_t next;     // next member to look at in this section
    bool sectionOpen;     // caption and list already written
  };

  void startClass(ClassDoc& doc) {
    writeIntroduction(page_, doc);
    stack_.push_back({&doc, 0, 0, false});
  }

  // Writes the next piece of the innermost class being written.
  void step() {
    Frame& frame = stack_.back();
    if (frame.section == kSectionCount) {
      writeSeeAlso(page_, *frame.doc);
      stack_.pop_back();
      return;
    }
    const Access level = kSectionOrder[frame.section];
    const auto& members = frame.doc->members;
    while (frame.next < members.size() && members[frame.next]->access != level) ++frame.next;
    if (frame.next == members.size()) {
      if (frame.sectionOpen) page_.closeList();
      ++frame.section;
      frame.next = 0;
      frame.sectionOpen = false;
      return;
    }
    if (!frame.sectionOpen) {
      page_.openPara();
      page_.text("Membros ");
      page_.text(accessLabel(level));
      page_.text(":");
      page_.closePara();
      page_.openList();
      frame.sectionOpen = true;
    }
    DocItem* item = members[frame.next++].get();
    if (ClassDoc* nested = item->asClass())
      startClass(*nested);  // |frame| is not used after this
    else
      item->write(page_);
  }

  HtmlPage& page_;
  std::vector<Frame> stack_;
};

}  // namespace

void ClassDoc::write(HtmlPage& page) { DescriptionWriter(page).writeClass(*this); }

void MemberDoc::write(HtmlPage& page) {
  page.openBoldPara();
  writeCode(page, declaration);
  page.closeBoldPara();
  page.openList();
  page.para(comment, false);
  page.closeList();
}

}  // namespace kalipto
