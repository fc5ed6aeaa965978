#include "html/index_page.h"

#include <algorithm>
#include <vector>

#include "html/html_page.h"

namespace kalipto {

namespace {

constexpr char kIndexTitle[] = "\xCDndice";

// Writes the hierarchy tree below one root class at a time. The subtree is
// walked with an explicit stack, so that no depth of the hierarchy can
// exhaust the call stack. A child that already stands on the path from the
// root down to it is written as its link alone: that ends every cycle. A
// class reached along several paths is written once per path, which a
// lattice of diamonds makes huge; once the page can take no more (a full
// disk), the walk stops, as every further write would be dropped. Names are
// composed from the run's table of them, rather than from records scattered
// over the heap, and the classes on the path are marked at their places in
// it.
class TreeWriter {
 public:
  // |onPath|: a mark for each class of |names|, all clear.
  TreeWriter(PageComposer& page, const Ancestry& names, std::vector<unsigned char>& onPath)
      : page_(page), names_(names), onPath_(onPath) {}

  // Writes |root|'s link and the tree of the classes derived from it.
  void write(const ClassDoc& root) {
    const std::size_t place = names_.placeOf(root);
    if (char* out = page_.reserve(names_.longestName()))
      page_.advance(names_.putNameAt(out, place));
    else
      names_.writeName(page_.pause(), root);
    enter(root, place);
    while (!path_.empty() && page_.good()) step();
    for (const Frame& frame : path_) onPath_[frame.place] = 0;
    path_.clear();
  }

 private:
  // A class on the path, its place in the table and the next of its
  // children to visit.
  struct Frame {
    const ClassDoc* doc;
    std::size_t place;
    std::size_t nextChild;
  };

  void enter(const ClassDoc& doc, std::size_t place) {
    onPath_[place] = 1;
    path_.push_back({&doc, place, 0});
  }

  void leave() {
    onPath_[path_.back().place] = 0;
    path_.pop_back();
  }

  // Writes the next child of the innermost class, or leaves that class.
  void step() {
    Frame& frame = path_.back();
    if (frame.nextChild == frame.doc->children.size()) {
      leave();
      if (!path_.empty()) page_.write("</DIR>");  // closeList
      return;
    }
    const ClassDoc& child = *frame.doc->children[frame.nextChild++];
    const std::size_t place = names_.placeOf(child);
    const bool again = onPath_[place] != 0;
    constexpr std::size_t kLists = 11;  // openList, and closeList for a child on the path
    if (char* out = page_.reserve(names_.longestName() + kLists)) {
      out = names_.putNameAt(HtmlPage::put(out, "<DIR>"), place);
      page_.advance(again ? HtmlPage::put(out, "</DIR>") : out);
    } else {
      page_.write("<DIR>");
      names_.writeName(page_.pause(), child);
      if (again) page_.write("</DIR>");
    }
    if (!again) enter(child, place);  // |frame| is not used after this
  }

  PageComposer& page_;
  const Ancestry& names_;
  std::vector<unsigned char>& onPath_;
  std::vector<Frame> path_;  // from the root down
};

}  // namespace

int compareByName(const ClassDoc* a, const ClassDoc* b) {
  int order = a->name.compare(b->name);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool writeIndex(DocSet& docs, const Ancestry& names, const std::string& path,
                platform::PageFolder* folder) {
  std::stable_sort(docs.classes.begin(), docs.classes.end(),
                   [](const std::unique_ptr<ClassDoc>& a, const std::unique_ptr<ClassDoc>& b) {
                     return compareByName(a.get(), b.get()) < 0;
                   });
  std::vector<unsigned char> onPath(names.loadOrder().size());
  HtmlPage page(kIndexTitle, path, folder);
  page.heading(kIndexTitle);
  page.para("Hierarquia:", false);
  page.openList();
  {
    PageComposer composer(page);
    TreeWriter tree(composer, names, onPath);
    for (const auto& doc : docs.classes) {
      if (!doc->parents.empty()) continue;
      composer.write("<DIR></DIR>");  // emptyList
      tree.write(*doc);
    }
    composer.pause();
  }
  page.closeList();
  page.para("Lista em ordem alfab\xE9tica:", false);
  page.openList();
  {
    PageComposer composer(page);
    constexpr std::size_t kList = 11;  // emptyList
    for (const auto& doc : docs.classes) {
      if (char* out = composer.reserve(names.longestName() + kList)) {
        composer.advance(HtmlPage::put(names.putName(out, *doc), "<DIR></DIR>"));
      } else {
        names.writeName(composer.pause(), *doc);
        composer.write("<DIR></DIR>");
      }
    }
    composer.pause();
  }
  page.closeList();
  return page.close();
}

}  // namespace kalipto
