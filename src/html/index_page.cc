#include "html/index_page.h"

#include <algorithm>
#include <unordered_set>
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
// written from the run's table of them, rather than from records scattered
// over the heap, each looked up anew.
class TreeWriter {
 public:
  TreeWriter(HtmlPage& page, const Ancestry& names) : page_(page), names_(names) {}

  // Writes |root|'s link and the tree of the classes derived from it.
  void write(const ClassDoc& root) {
    names_.writeName(page_, root);
    enter(root);
    while (!path_.empty() && page_.good()) step();
    path_.clear();
    deeper_.clear();
  }

 private:
  // A class on the path and the next of its children to visit.
  struct Frame {
    const ClassDoc* doc;
    std::size_t nextChild;
  };

  // The first frames of the path, where nearly every path ends, are
  // looked through; only those below them go into |deeper_|, which spares
  // a hash node for every class written.
  static constexpr std::size_t kLookedThrough = 16;

  void enter(const ClassDoc& doc) {
    if (path_.size() >= kLookedThrough) deeper_.insert(&doc);
    path_.push_back({&doc, 0});
  }

  void leave() {
    if (path_.size() > kLookedThrough) deeper_.erase(path_.back().doc);
    path_.pop_back();
  }

  bool onPath(const ClassDoc* doc) const {
    const std::size_t shallow = std::min(path_.size(), kLookedThrough);
    for (std::size_t i = 0; i < shallow; ++i)
      if (path_[i].doc == doc) return true;
    return deeper_.count(doc) != 0;
  }

  // Writes the next child of the innermost class, or leaves that class.
  void step() {
    Frame& frame = path_.back();
    if (frame.nextChild == frame.doc->children.size()) {
      leave();
      if (!path_.empty()) page_.closeList();
      return;
    }
    const ClassDoc& child = *frame.doc->children[frame.nextChild++];
    page_.openList();
    names_.writeName(page_, child);
    if (onPath(&child))
      page_.closeList();
    else
      enter(child);  // |frame| is not used after this
  }

  HtmlPage& page_;
  const Ancestry& names_;
  std::vector<Frame> path_;                     // from the root down
  std::unordered_set<const ClassDoc*> deeper_;  // the classes of |path_| past the first frames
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
  HtmlPage page(kIndexTitle, path, folder);
  page.heading(kIndexTitle);
  page.para("Hierarquia:", false);
  page.openList();
  TreeWriter tree(page, names);
  for (const auto& doc : docs.classes) {
    if (!doc->parents.empty()) continue;
    page.emptyList();
    tree.write(*doc);
  }
  page.closeList();
  page.para("Lista em ordem alfab\xE9tica:", false);
  page.openList();
  for (const auto& doc : docs.classes) {
    names.writeName(page, *doc);
    page.emptyList();
  }
  page.closeList();
  return page.close();
}

}  // namespace kalipto
