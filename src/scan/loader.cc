#include "scan/loader.h"

#include "platform/console.h"
#include "platform/platform.h"
#include "scan/header_encoding.h"
#include "scan/line_reader.h"

namespace kalipto {

void loadText(DocSet& docs, std::string_view text, std::string_view name) {
  LineReader reader(text);
  while (!reader.atEnd()) {
    if (reader.readLine() != "/**") continue;
    auto doc = std::make_unique<ClassDoc>();
    doc->comment = readCommentBlock(reader);
    doc->header.assign(name);
    doc->parse(reader);
    docs.classes.push_back(std::move(doc));
  }
}

void loadHeaderText(DocSet& docs, std::string* text, std::string_view name) {
  const bool hasReferences = decodeHeaderText(text);
  const std::size_t first = docs.classes.size();
  loadText(docs, *text, name);
  if (hasReferences) settleReferences(docs, first);
}

bool loadFile(DocSet& docs, const std::string& path, std::string_view name, Console& console,
              platform::FileStamp* stamp) {
  console.out("Carregando ");
  console.out(path);
  console.out(" ");
  console.flushOut();

  std::string text;
  if (!platform::readTextFile(path, &text, stamp)) {
    console.err("Falha na abertura do arquivo\n");
    return false;
  }
  loadHeaderText(docs, &text, name);
  console.out("\n");
  console.flushOut();
  return true;
}

}  // namespace kalipto
