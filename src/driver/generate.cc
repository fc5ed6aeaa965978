#include "driver/generate.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "hierarchy/link_hierarchy.h"
#include "html/ancestry.h"
#include "html/class_page.h"
#include "html/html_page.h"
#include "html/index_page.h"
#include "html/markup.h"
#include "html/page_name.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/text_file.h"

namespace kalipto {

namespace {

constexpr char kWaitingForLock[] = "Aguardando outra execucao neste diretorio...\n";
constexpr char kCannotLock[] =
    "Aviso: o diretorio nao pode ser travado; outra execucao ao mesmo tempo pode misturar as "
    "paginas\n";

// The link to the index that ends every class page.
constexpr std::string_view kIndexLabel = "\xCDndice", kIndexPage = "index";
constexpr auto kIndexLink =
    HtmlPage::fixedLink<HtmlPage::linkSize(kIndexLabel, kIndexPage)>(kIndexLabel, kIndexPage);

// Whether |doc| is to have a page: a class of no name is not, and its page
// is never missed.
bool wantsPage(const ClassDoc& doc) {
  return platform::refusalOfPageName(doc.name) != platform::PageNameRefusal::Empty;
}

// Writes the page of |doc|, the class at |place| in the ancestry's load
// order, at |prefix| and its name, which it puts together with the page
// suffix in |*path|, a scratch string kept from one page to the next that
// begins with |prefix|, so that only the name and the suffix are replaced
// and a page takes no string of its own; |complete| tells whether the class's
// details could be restored. Returns false when the page failed, lacks the
// details, did not fit in memory, or the file system refuses its name. A
// class of no name is to have no page: true, and nothing is written.
bool writeClassPage(ClassDoc& doc, std::size_t place, bool complete, const Ancestry& ancestry,
                    const std::string& prefix, std::string* path, platform::PageFolder* folder) {
  // The table holds whether each class has a page; only a class without one
  // is asked why (its name is empty, or refused).
  if (!ancestry.hasOwnPageAt(place)) return !wantsPage(doc);
  try {
    path->replace(prefix.size(), std::string::npos, doc.name);
    path->append(markup::kPageSuffix.bytes, markup::kPageSuffix.size());
    HtmlPage page(doc.name, HtmlPage::FilePath{*path}, folder);
    write(page, doc, ancestry);
    page.markup(kIndexLink);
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

// Says that the page |name| in the folder |prefix| was not written: in one
// write, or, where memory has run out, in pieces that need none.
void reportFailure(const std::string& prefix, std::string_view name, Console& console) {
  constexpr std::string_view kFailure = "Falha na gravacao do arquivo ";
  constexpr std::string_view kEnd = ".html\n";
  try {
    std::string line;
    line.reserve(kFailure.size() + prefix.size() + name.size() + kEnd.size());
    line.append(kFailure).append(prefix).append(name).append(kEnd);
    console.err(line);
  } catch (const std::bad_alloc&) {
    for (std::string_view piece : {kFailure, std::string_view(prefix), name, kEnd})
      console.err(piece);
  }
}

void reportCount(const DocSet& docs, Console& console) {
  console.out(std::to_string(docs.classes.size() + 1));
  console.out(" paginas.\nPara ver o resultado abra index.html");
}

// Reports every page of the run as not written; returns false.
bool reportNoPageWritten(const DocSet& docs, const std::string& prefix, Console& console) {
  reportFailure(prefix, "index", console);
  for (const auto& doc : docs.classes)
    if (wantsPage(*doc)) reportFailure(prefix, doc->name, console);
  reportCount(docs, console);
  return false;
}

// The page files of the run: the index and each class's page.
std::vector<std::string> pageFiles(const DocSet& docs, const std::string& prefix) {
  std::vector<std::string> paths{prefix + "index.html"};
  paths.reserve(docs.classes.size() + 1);
  for (const auto& doc : docs.classes)
    if (hasOwnPage(doc->name)) paths.push_back(prefix + doc->name + ".html");
  return paths;
}

// Whether no two classes of |docs|, sorted by name, share a name. Names
// next to each other share their beginnings: their last bytes, compared
// first, tell most of them apart at once.
bool eachNameOnce(const DocSet& docs) {
  return std::adjacent_find(
             docs.classes.begin(), docs.classes.end(), [](const ClassDoc* a, const ClassDoc* b) {
               const std::string& x = a->name;
               const std::string& y = b->name;
               return x.size() == y.size() && (x.empty() || x.back() == y.back()) && x == y;
             }) == docs.classes.end();
}

}  // namespace

bool generate(DocSet& docs, Shelf& shelf, const std::string& dir, Console& console) {
  const std::string prefix = dir + platform::kPathSeparator;
  const std::unique_ptr<const Ancestry> ancestry = linked(docs);
  // Another run into this folder writes its pages before or after these,
  // never between them; the lock is taken before the run says it generates.
  const platform::FolderLock lock(dir, [&] { console.err(kWaitingForLock); });
  if (!lock.held()) console.err(kCannotLock);
  console.out("Gerando...");
  console.flushOut();
  // Without the links no page can be right: none is written.
  if (!ancestry) return reportNoPageWritten(docs, prefix, console);

  // Room for what became of every class's page, taken before the first
  // page, so that noting a page never needs memory; without it, no page is
  // written. A page's outcome stands at its class's place in load order.
  enum Outcome : unsigned char { kNotYet, kWritten, kFailed };
  const std::vector<ClassDoc*>& loadOrder = ancestry->loadOrder();
  std::vector<Outcome> outcomes;
  try {
    outcomes.assign(loadOrder.size(), kNotYet);
  } catch (const std::bad_alloc&) {
    return reportNoPageWritten(docs, prefix, console);
  }
  bool indexWritten = false, outOfMemory = false, pageFailed = false;
  try {
    shelf.holdHeadersAmong(dir, [&] { return pageFiles(docs, prefix); });
    platform::PageFolder folder(dir);
    indexWritten = writeIndexPage(docs, *ancestry, prefix, &folder);
    if (eachNameOnce(docs)) folder.expectEachPageOnce();  // sorted by the index page

    // Class pages go out header by header in load order, so that only one
    // header's details are held at a time. Each page stands alone, and of
    // two classes with the same name the later one still writes last.
    std::string path = prefix;
    shelf.writePages(loadOrder, [&](ClassDoc& doc, bool complete) {
      const std::size_t place = ancestry->placeOf(doc);
      const bool pageWritten =
          writeClassPage(doc, place, complete, *ancestry, prefix, &path, &folder);
      Outcome& outcome = outcomes[place];
      if (outcome != kFailed) outcome = pageWritten ? kWritten : kFailed;
      pageFailed = pageFailed || !pageWritten;
    });
  } catch (const std::bad_alloc&) {
    // Out of memory between pages: every page not written yet is reported.
    outOfMemory = true;
  }

  // Failures are reported at the end in page order: the index, then the
  // classes by name, the order the set is now in.
  if (!indexWritten) reportFailure(prefix, "index", console);
  bool allWritten = indexWritten;
  const bool anyToReport = pageFailed || outOfMemory;  // else no class is looked up
  for (std::size_t i = 0; anyToReport && i < docs.classes.size(); ++i) {
    const ClassDoc& doc = *docs.classes[i];
    const Outcome outcome = outcomes[ancestry->placeOf(doc)];
    if (outcome == kFailed || (outOfMemory && outcome == kNotYet && wantsPage(doc))) {
      reportFailure(prefix, doc.name, console);
      allWritten = false;
    }
  }
  reportCount(docs, console);
  return allWritten;
}

}  // namespace kalipto
