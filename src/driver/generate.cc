#include "driver/generate.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hierarchy/link_hierarchy.h"
#include "html/html_page.h"
#include "html/index_page.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "scan/shelved_details.h"

namespace kalipto {

namespace {

// Pages that could not be written, reported together at the end of the run
// in the order of the pages: the index first, then the classes by name.
class FailedPages {
 public:
  void add(const ClassDoc* doc, std::string fileName) {
    failed_.emplace_back(doc, std::move(fileName));
  }
  bool empty() const { return failed_.empty(); }

  void report(const DocSet& docs, Console& console) {
    std::unordered_map<const ClassDoc*, std::size_t> position;
    for (std::size_t i = 0; i < docs.classes.size(); ++i)
      position.emplace(docs.classes[i].get(), i + 1);
    std::stable_sort(failed_.begin(), failed_.end(), [&](const Entry& a, const Entry& b) {
      return (a.first ? position[a.first] : 0) < (b.first ? position[b.first] : 0);
    });
    for (const Entry& entry : failed_)
      console.err("Falha na gravacao do arquivo " + entry.second + "\n");
  }

 private:
  using Entry = std::pair<const ClassDoc*, std::string>;  // null for the index page
  std::vector<Entry> failed_;
};

// Writes the page of |doc| at |path|. Returns false when it failed.
bool writeClassPage(ClassDoc& doc, const std::string& path) {
  HtmlPage page(doc.name, path);
  doc.write(page);
  page.link("\xCDndice", "index");
  return page.close();
}

// Writes the pages of |group|, classes loaded together from one header,
// reading their shelved details back first and dropping them afterwards.
void writeGroup(const std::vector<ClassDoc*>& group, const std::string& prefix,
                FailedPages& failed) {
  const HeaderSource* source = group.front()->shelvedIn;
  const bool complete = source == nullptr || restoreDetails(group);
  for (ClassDoc* doc : group) {
    const std::string path = prefix + doc->name;
    bool written = isSafePageName(doc->name) && writeClassPage(*doc, path);
    if (!written || !complete) failed.add(doc, path + ".html");
    if (source) shelveDetails(*doc, *source);
  }
}

}  // namespace

bool isSafePageName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && platform::canHoldPageName(name);
}

bool generate(DocSet& docs, const std::string& dir, Console& console) {
  const std::string prefix = dir + platform::kPathSeparator;
  linkHierarchy(docs);
  console.out("Gerando...");
  console.flushOut();

  std::vector<ClassDoc*> loadOrder;
  loadOrder.reserve(docs.classes.size());
  for (const auto& doc : docs.classes) loadOrder.push_back(doc.get());

  FailedPages failed;
  if (!writeIndex(docs, prefix + "index")) failed.add(nullptr, prefix + "index.html");

  // Class pages go out header by header, so that only one header's details
  // are held at a time. Each page stands alone, and of two classes with the
  // same name the later one still writes last, so the order is not seen.
  std::vector<ClassDoc*> group;
  for (std::size_t i = 0; i < loadOrder.size();) {
    group.clear();
    const HeaderSource* source = loadOrder[i]->shelvedIn;
    do {
      group.push_back(loadOrder[i++]);
    } while (i < loadOrder.size() && source != nullptr && loadOrder[i]->shelvedIn == source);
    writeGroup(group, prefix, failed);
  }

  if (!failed.empty()) failed.report(docs, console);
  console.out(std::to_string(docs.classes.size() + 1));
  console.out(" paginas.\nPara ver o resultado abra index.html");
  return failed.empty();
}

}  // namespace kalipto
