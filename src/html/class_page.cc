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

// Declarations are C++ code, not markup: keep a browser from eating
// template arguments and the like. A reference that decoding a UTF-8 header
// made is markup, and gets its "&" back unescaped.
std::string escapeCode(std::string_view code) {
  std::string escaped;
  escaped.reserve(code.size());
  for (char c : code) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case kReferenceMark:
        escaped += '&';
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::uint64_t lastWalkMark = 0;

// "é " and |parent| followed by its line of first parents. The line stops
// before a class it has already shown, so that a cycle ends it.
void writeAncestryEntry(HtmlPage& page, ClassDoc* parent) {
  const std::uint64_t mark = ++lastWalkMark;
  page.text("\xE9 ");
  ClassDoc* current = parent;
  page.link(current->name, current->name);
  current->walkMark = mark;
  while (!current->parents.empty() && page.good()) {
    ClassDoc* next = current->parents.front();
    if (next->walkMark == mark) break;
    page.text(", ");
    page.link(next->name, next->name);
    next->walkMark = mark;
    current = next;
  }
  page.emptyList();
}

void writeIntroduction(HtmlPage& page, ClassDoc& doc) {
  std::stable_sort(doc.children.begin(), doc.children.end(),
                   [](const ClassDoc* a, const ClassDoc* b) { return compareByName(a, b) < 0; });
  page.heading(doc.name);
  page.openList();
  for (ClassDoc* parent : doc.parents) writeAncestryEntry(page, parent);
  page.closeList();
  std::string include = "#include \"";
  include += doc.header;
  include += '"';
  page.para(include, true);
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

// Writes class descriptions and member sections, following nested classes
// on its own stack.
class DescriptionWriter {
 public:
  explicit DescriptionWriter(HtmlPage& page) : page_(page) {}

  void writeClass(ClassDoc& doc) {
    startClass(doc);
    run();
  }

  void writeSection(ClassDoc& doc, Access level) {
    std::size_t section = sectionIndex(level);
    stack_.push_back({&doc, section, section + 1, 0, false, false});
    run();
  }

 private:
  struct Frame {
    ClassDoc* doc;
    std::size_t section;     // index into kSectionOrder being written
    std::size_t endSection;  // one past the last section to write
    std::size_t next;        // next member to look at in this section
    bool sectionOpen;        // caption and list already written
    bool wholeClass;         // also ends with the see-also paragraph
  };

  static std::size_t sectionIndex(Access level) {
    return static_cast<std::size_t>(std::find(kSectionOrder, kSectionOrder + kSectionCount, level) -
                                    kSectionOrder);
  }

  void startClass(ClassDoc& doc) {
    writeIntroduction(page_, doc);
    stack_.push_back({&doc, 0, kSectionCount, 0, false, true});
  }

  void run() {
    while (!stack_.empty()) step();
  }

  // Writes the next piece of the innermost class being written.
  void step() {
    Frame& frame = stack_.back();
    if (frame.section == frame.endSection) {
      if (frame.wholeClass) writeSeeAlso(page_, *frame.doc);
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
      std::string caption = "Membros ";
      caption += accessLabel(level);
      caption += ':';
      page_.para(caption, false);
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

void ClassDoc::writeMembers(HtmlPage& page, Access level) {
  DescriptionWriter(page).writeSection(*this, level);
}

void MemberDoc::write(HtmlPage& page) {
  static constexpr char kEscaped[] = {'&', '<', '>', kReferenceMark, '\0'};
  if (declaration.find_first_of(kEscaped) == std::string::npos)
    page.para(declaration, true);
  else
    page.para(escapeCode(declaration), true);
  page.openList();
  page.para(comment, false);
  page.closeList();
}

}  // namespace kalipto
