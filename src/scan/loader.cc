#include "scan/loader.h"

#include "platform/console.h"
#include "platform/platform.h"
#include "scan/header_encoding.h"
#include "scan/line_reader.h"
#include "scan/shelved_details.h"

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

bool loadFile(DocSet& docs, const std::string& path, std::string_view name, Console& console) {
  console.out("Carregando ");
  console.out(path);
  console.out(" ");
  console.flushOut();

  std::string text;
  platform::FileStamp stamp;
  if (!platform::readTextFile(path, &text, &stamp)) {
    console.err("Falha na abertura do arquivo\n");
    return false;
  }
  const bool hasReferences = decodeHeaderText(&text);
  const std::size_t first = docs.classes.size();
  loadText(docs, text, name);
  if (hasReferences) settleReferences(docs, first);
  if (stamp.valid && docs.classes.size() > first) {
    docs.sources.push_back(
        std::make_unique<HeaderSource>(HeaderSource{path, std::string(name), stamp}));
    for (std::size_t i = first; i < docs.classes.size(); ++i)
      shelveDetails(*docs.classes[i], *docs.sources.back());
  }
  console.out("\n");
  console.flushOut();
  return true;
}

}  // namespace kalipto
