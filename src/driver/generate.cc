#include "driver/generate.h"

#include "hierarchy/link_hierarchy.h"
#include "html/html_page.h"
#include "html/index_page.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace kalipto {

namespace {

void reportWriteFailure(Console& console, const std::string& fileName) {
  std::string message = "Falha na gravacao do arquivo ";
  message += fileName;
  message += '\n';
  console.err(message);
}

// Writes the page of |doc| at |path|. Returns false when it failed.
bool writeClassPage(ClassDoc& doc, const std::string& path) {
  HtmlPage page(doc.name, path);
  doc.write(page);
  page.link("\xCDndice", "index");
  return page.close();
}

}  // namespace

bool isSafePageName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos;
}

bool generate(DocSet& docs, const std::string& dir, Console& console) {
  bool allWritten = true;
  const std::string prefix = dir + platform::kPathSeparator;
  linkHierarchy(docs);
  console.out("Gerando...");
  console.flushOut();

  if (!writeIndex(docs, prefix + "index")) {
    reportWriteFailure(console, prefix + "index.html");
    allWritten = false;
  }
  for (const auto& doc : docs.classes) {
    const std::string path = prefix + doc->name;
    if (!isSafePageName(doc->name) || !writeClassPage(*doc, path)) {
      reportWriteFailure(console, path + ".html");
      allWritten = false;
    }
  }
  console.out(std::to_string(docs.classes.size() + 1));
  console.out(" paginas.\nPara ver o resultado abra index.html");
  return allWritten;
}

}  // namespace kalipto
