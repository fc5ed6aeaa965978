#include "html/index_page.h"

#include <algorithm>
#include <vector>

#include "html/html_page.h"

namespace kalipto {

namespace {

constexpr char kIndexTitle[] = "\xCDndice";

// A class of the tree being written and the next of its children to visit.
struct TreeFrame {
  ClassDoc* doc;
  std::size_t nextChild;
};

}  // namespace

int compareByName(const ClassDoc* a, const ClassDoc* b) {
  int order = a->name.compare(b->name);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The subtree is walked with an explicit stack, so that no depth of the
// hierarchy can exhaust the call stack. A child that already stands on the
// path from the root down to it is written as its link alone: that ends
// every cycle. A class reached along several paths is written once per path,
// which a lattice of diamonds makes huge; once the page can take no more
// (a full disk), the walk stops, as every further write would be dropped.
void ClassDoc::writeTreeEntry(HtmlPage& page, bool recursive) {
  page.link(name, name);
  if (!recursive) return;
  std::vector<TreeFrame> path{{this, 0}};
  onTreePath = true;
  while (!path.empty()) {
    TreeFrame& frame = path.back();
    if (!page.good()) {
      for (const TreeFrame& open : path) open.doc->onTreePath = false;
      return;
    }
    if (frame.nextChild == frame.doc->children.size()) {
      frame.doc->onTreePath = false;
      path.pop_back();
      if (!path.empty()) page.closeList();
      continue;
    }
    ClassDoc* child = frame.doc->children[frame.nextChild++];
    page.openList();
    page.link(child->name, child->name);
    if (child->onTreePath) {
      page.closeList();
    } else {
      child->onTreePath = true;
      path.push_back({child, 0});
    }
  }
}

bool writeIndex(DocSet& docs, const std::string& path) {
  std::stable_sort(docs.classes.begin(), docs.classes.end(),
                   [](const std::unique_ptr<ClassDoc>& a, const std::unique_ptr<ClassDoc>& b) {
                     return compareByName(a.get(), b.get()) < 0;
                   });
  HtmlPage page(kIndexTitle, path);
  page.heading(kIndexTitle);
  page.para("Hierarquia:", false);
  page.openList();
  for (const auto& doc : docs.classes) {
    if (!doc->parents.empty()) continue;
    page.emptyList();
    doc->writeTreeEntry(page, true);
  }
  page.closeList();
  page.para("Lista em ordem alfab\xE9tica:", false);
  page.openList();
  for (const auto& doc : docs.classes) {
    doc->writeTreeEntry(page, false);
    page.emptyList();
  }
  page.closeList();
  return page.close();
}

}  // namespace kalipto
