#include "driver/generate.h"

#include <unordered_set>
#include <vector>

#include "hierarchy/link_hierarchy.h"
#include "html/ancestry.h"
#include "html/class_page.h"
#include "html/html_page.h"
#include "html/index_page.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace kalipto {

namespace {

// Writes the page of |doc| at |prefix| and its name. Returns false when it
// failed or its name would put it outside the output directory.
bool writeClassPage(ClassDoc& doc, const Ancestry& ancestry, const std::string& prefix,
                    platform::PageFolder* folder) {
  if (!isSafePageName(doc.name)) return false;
  HtmlPage page(doc.name, prefix + doc.name, folder);
  write(page, doc, ancestry);
  page.link("\xCDndice", "index");
  return page.close();
}

void reportFailure(const std::string& pagePath, Console& console) {
  console.err("Falha na gravacao do arquivo " + pagePath + ".html\n");
}

std::vector<ClassDoc*> classesOf(const DocSet& docs) {
  std::vector<ClassDoc*> classes;
  classes.reserve(docs.classes.size());
  for (const auto& doc : docs.classes) classes.push_back(doc.get());
  return classes;
}

}  // namespace

bool isSafePageName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && platform::canHoldPageName(name);
}

bool generate(DocSet& docs, const Shelf& shelf, const std::string& dir, Console& console) {
  const std::string prefix = dir + platform::kPathSeparator;
  linkHierarchy(docs);
  const Ancestry ancestry(docs);
  console.out("Gerando...");
  console.flushOut();

  const std::vector<ClassDoc*> loadOrder = classesOf(docs);
  const bool indexWritten = writeIndex(docs, prefix + "index");

  // Class pages go out header by header in load order, so that only one
  // header's details are held at a time. Each page stands alone, and of two
  // classes with the same name the later one still writes last.
  std::unordered_set<const ClassDoc*> failed;
  platform::PageFolder folder(dir);
  shelf.writePages(loadOrder, [&](ClassDoc& doc, bool complete) {
    if (!writeClassPage(doc, ancestry, prefix, &folder) || !complete) failed.insert(&doc);
  });

  // Failures are reported at the end in page order: the index, then the
  // classes by name, the order the set is now in.
  if (!indexWritten) reportFailure(prefix + "index", console);
  if (!failed.empty()) {
    for (const auto& doc : docs.classes)
      if (failed.count(doc.get()) != 0) reportFailure(prefix + doc->name, console);
  }
  console.out(std::to_string(docs.classes.size() + 1));
  console.out(" paginas.\nPara ver o resultado abra index.html");
  return indexWritten && failed.empty();
}

}  // namespace kalipto
