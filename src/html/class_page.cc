// The body of a class page. Nested classes write the same body in place
// among the members of their level, with an explicit stack rather than
// recursion, so that no depth of nesting in the input can exhaust the call
// stack.

#include "html/class_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "html/index_page.h"
#include "html/page_name.h"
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

// Writes the file name of a header. Where the system gives file names as
// UTF-8, as POSIX systems do, a name that is UTF-8 reads on the page as the
// header's own UTF-8 text does; other names are written as they are.
void writeFileName(HtmlPage& page, std::string_view fileName) {
  const bool ascii = std::all_of(fileName.begin(), fileName.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii || fileName.find(kReferenceMark) != std::string_view::npos) {
    page.text(fileName);
    return;
  }
  std::string name(fileName);
  if (decodeHeaderText(&name)) std::replace(name.begin(), name.end(), kReferenceMark, '&');
  page.text(name);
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
  if (topLevel)
    writeFileName(page, doc.header);
  else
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
    writeClassName(page, doc.children[i]->name);
  }
  page.closePara();
}

// The write operation of a member, its entry: the declaration in bold, the
// comment below it.
void write(HtmlPage& page, const MemberDoc& member) {
  page.openBoldPara();
  writeCode(page, member.declaration);
  page.closeBoldPara();
  page.openList();
  page.para(member.comment, false);
  page.closeList();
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
    std::size_t section;  // index into kSectionOrder being written
    std::size_t next;     // next member to look at in this section
    bool sectionOpen;     // caption and list already written
  };

  void startClass(ClassDoc& doc) {
    writeIntroduction(page_, doc, ancestry_, stack_.empty());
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
      write(page_, *item->asMember());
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
