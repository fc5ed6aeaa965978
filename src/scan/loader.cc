#include "scan/loader.h"

#include <memory>
#include <utility>

#include "platform/platform.h"
#include "scan/header_encoding.h"
#include "scan/line_reader.h"

namespace kalipto {

namespace {

void loadClasses(DocSet& docs, std::string* text, std::string_view name, Detail detail) {
  LineReader reader(text);
  while (!reader.atEnd()) {
    reader.skipLinesNotStartingWith("/");
    if (reader.readLine() != "/**") continue;
    auto doc = std::make_unique<ClassDoc>();
    doc->header.assign(name);
    if (detail == Detail::Whole) {
      doc->comment = reader.readCommentBlock();
      doc->parse(reader);
    } else {
      reader.skipCommentBlock();
      doc->parseOutline(reader);
    }
    docs.classes.push_back(std::move(doc));
  }
}

}  // namespace

void loadHeaderText(DocSet& docs, std::string* text, std::string_view name, Detail detail) {
  const bool hasReferences = decodeHeaderText(text);
  const std::size_t first = docs.classes.size();
  loadClasses(docs, text, name, detail);
  if (hasReferences) settleReferences(docs, text, first);
}

bool loadFile(DocSet& docs, const std::string& path, std::string_view name, Detail detail,
              platform::FileStamp* stamp, std::string* scratch) {
  std::string* text = scratch;
  platform::FileStamp read;
  if (!platform::readTextFile(path, text, &read)) return false;
  if (stamp) *stamp = read;
  if (detail == Detail::Outline && read.valid) {
    loadHeaderText(docs, text, name, Detail::Outline);
  } else {
    // Moved before it is read, as the details view the kept string's bytes.
    auto kept = std::make_unique<std::string>(std::move(*text));
    text->clear();
    loadHeaderText(docs, kept.get(), name, Detail::Whole);
    docs.texts.push_back(std::move(kept));
  }
  return true;
}

bool loadOutlines(DocSet& docs, const std::string& path, std::string_view name, std::string* text) {
  if (!platform::readTextFile(path, text, nullptr)) return false;
  loadHeaderText(docs, text, name, Detail::Outline);
  return true;
}

}  // namespace kalipto
