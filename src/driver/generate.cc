#include "driver/generate.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "hierarchy/link_hierarchy.h"
#include "html/ancestry.h"
#include "html/class_page.h"
#include "html/html_page.h"
#include "html/index_page.h"
#include "html/page_name.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace kalipto {

namespace {

// Writes the page of |doc| at |prefix| and its name, which it puts
// together in |*path|, a room kept from one page to the next; |complete|
// tells whether the class's details could be restored. Returns false when
// the page failed, lacks the details, did not fit in memory, or the file
// system refuses its name. A class of no name is to have no page: true,
// and nothing is written.
bool writeClassPage(ClassDoc& doc, bool complete, const Ancestry& ancestry,
                    const std::string& prefix, std::string* path, platform::PageFolder* folder) {
  const platform::PageNameRefusal refusal = platform::refusalOfPageName(doc.name);
  if (refusal == platform::PageNameRefusal::Empty) return true;
  if (refusal != platform::PageNameRefusal::None) return false;
  try {
    path->assign(prefix).append(doc.name);
    HtmlPage page(doc.name, *path, folder);
    write(page, doc, ancestry);
    page.link("\xCDndice", "index");
    return page.close() && complete;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool writeIndexPage(DocSet& docs, const Ancestry& names, const std::string& prefix,
                    platform::PageFolder* folder) {
  try {
    return writeIndex(docs, names, prefix + "index", folder);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Links |docs| and takes their ancestry lines; null when that does not fit
// in memory.
std::unique_ptr<const Ancestry> linked(DocSet& docs) {
  try {
    linkHierarchy(docs);
    return std::make_unique<const Ancestry>(docs);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void reportFailure(const std::string& pagePath, Console& console) {
  console.err("Falha na gravacao do arquivo " + pagePath + ".html\n");
}

void reportCount(const DocSet& docs, Console& console) {
  console.out(std::to_string(docs.classes.size() + 1));
  console.out(" paginas.\nPara ver o resultado abra index.html");
}

// The page files of the run: the index and each class's page.
std::vector<std::string> pageFiles(const DocSet& docs, const std::string& prefix) {
  std::vector<std::string> paths{prefix + "index.html"};
  paths.reserve(docs.classes.size() + 1);
  for (const auto& doc : docs.classes)
    if (hasOwnPage(doc->name)) paths.push_back(prefix + doc->name + ".html");
  return paths;
}

// Whether no two classes of |docs|, sorted by name, share a name.
bool eachNameOnce(const DocSet& docs) {
  return std::adjacent_find(
             docs.classes.begin(), docs.classes.end(),
             [](const std::unique_ptr<ClassDoc>& a, const std::unique_ptr<ClassDoc>& b) {
               return a->name == b->name;
             }) == docs.classes.end();
}

std::vector<ClassDoc*> classesOf(const DocSet& docs) {
  std::vector<ClassDoc*> classes;
  classes.reserve(docs.classes.size());
  for (const auto& doc : docs.classes) classes.push_back(doc.get());
  return classes;
}

}  // namespace

bool generate(DocSet& docs, Shelf& shelf, const std::string& dir, Console& console) {
  const std::string prefix = dir + platform::kPathSeparator;
  const std::unique_ptr<const Ancestry> ancestry = linked(docs);
  console.out("Gerando...");
  console.flushOut();
  if (!ancestry) {
    // Without the links no page can be right: none is written.
    reportFailure(prefix + "index", console);
    for (const auto& doc : docs.classes) reportFailure(prefix + doc->name, console);
    reportCount(docs, console);
    return false;
  }

  const std::vector<ClassDoc*> loadOrder = classesOf(docs);
  bool indexWritten;
  std::unordered_set<const ClassDoc*> failed;
  {
    // Another run into this folder writes its pages before or after these,
    // never between them.
    const platform::FolderLock lock(dir);
    shelf.holdHeadersAmong(dir, [&] { return pageFiles(docs, prefix); });
    platform::PageFolder folder(dir);
    indexWritten = writeIndexPage(docs, *ancestry, prefix, &folder);
    if (eachNameOnce(docs)) folder.expectEachPageOnce();  // sorted by the index page

    // Class pages go out header by header in load order, so that only one
    // header's details are held at a time. Each page stands alone, and of
    // two classes with the same name the later one still writes last.
    std::string path;
    shelf.writePages(loadOrder, [&](ClassDoc& doc, bool complete) {
      if (!writeClassPage(doc, complete, *ancestry, prefix, &path, &folder)) failed.insert(&doc);
    });
  }

  // Failures are reported at the end in page order: the index, then the
  // classes by name, the order the set is now in.
  if (!indexWritten) reportFailure(prefix + "index", console);
  if (!failed.empty()) {
    for (const auto& doc : docs.classes)
      if (failed.count(doc.get()) != 0) reportFailure(prefix + doc->name, console);
  }
  reportCount(docs, console);
  return indexWritten && failed.empty();
}

}  // namespace kalipto
