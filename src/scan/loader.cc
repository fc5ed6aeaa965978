#include "scan/loader.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "scan/header_encoding.h"
#include "scan/line_reader.h"
#include "scan/plain_body.h"
#include "scan/read_observer.h"

namespace kalipto {

namespace {

void loadClasses(DocSet& docs, std::string* text, bool holdsZero, std::string_view name,
                 Detail detail, ReadObserver* observer) {
  LineReader reader(text, observer, holdsZero);
  std::vector<OpenClass> open;  // for every class of the header
  while (!reader.atEnd()) {
    const std::string_view line = reader.readLineStartingWith("/", LineRole::Outside);
    const bool opening = line == "/**";
    reader.tell(line, opening ? LineRole::CommentOpen : LineRole::Outside);
    if (!opening) continue;
    auto doc = std::make_unique<ClassDoc>();
    doc->header.assign(name);
    if (detail == Detail::Whole) {
      doc->comment = reader.readCommentBlock();
      doc->parse(reader, &open);
    } else {
      reader.skipCommentBlock();
      doc->parseOutline(reader);
    }
    docs.classes.push_back(std::move(doc));
  }
  if (observer) observer->onEnd(reader.lastLineNumber());
}

// restoreDetails for a text whose records need their references settled:
// read whole into a DocSet of their own, whose details go over.
bool restoreSettledDetails(std::string* text, bool holdsZero,
                           const std::vector<ClassDoc*>& classes) {
  DocSet fresh;
  fresh.classes.reserve(classes.size());  // as many as it held when loaded, unless it changed
  loadClasses(fresh, text, holdsZero, std::string_view(), Detail::Whole, nullptr);
  settleReferences(fresh, text, 0);
  if (fresh.classes.size() != classes.size()) return false;
  for (std::size_t i = 0; i < classes.size(); ++i)
    if (fresh.classes[i]->name != classes[i]->name ||
        fresh.classes[i]->baseNames != classes[i]->baseNames)
      return false;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    classes[i]->comment = fresh.classes[i]->comment;
    classes[i]->members.swap(fresh.classes[i]->members);
  }
  return true;
}

// restoreDetails for a text that needs no settling: the details are read
// straight into the outlines, whose heads are checked on the way.
bool restoreDetailsInPlace(std::string* text, bool holdsZero, const std::vector<ClassDoc*>& classes,
                           MemberArena* arena) {
  LineReader reader(text, nullptr, holdsZero);
  std::vector<OpenClass> open;  // for every class of the header
  std::size_t next = 0;
  while (!reader.atEnd()) {
    if (reader.readLineStartingWith("/") != "/**") continue;
    if (next == classes.size()) return false;
    ClassDoc& doc = *classes[next++];
    if (arena != nullptr && doc.members.empty()) doc.members.allocateFrom(arena);
    doc.comment = reader.readCommentBlock();
    if (!doc.parseDetails(reader, &open)) return false;
  }
  return next == classes.size();
}

}  // namespace

bool restoreDetails(std::string* text, const std::vector<ClassDoc*>& classes,
                    const ByteSurvey* surveyed, MemberArena* arena) {
  const ByteSurvey bytes = surveyed ? *surveyed : surveyBytes(*text);
  const bool restored = decodeHeaderText(text, bytes)
                            ? restoreSettledDetails(text, bytes.zeroBytes, classes)
                            : restoreDetailsInPlace(text, bytes.zeroBytes, classes, arena);
  if (!restored)
    for (ClassDoc* doc : classes) doc->dropDetails();
  return restored;
}

namespace {

// loadHeaderText, returning what the look at the bytes of |*text| found.
ByteSurvey loadSurveyedText(DocSet& docs, std::string* text, std::string_view name, Detail detail,
                            ReadObserver* observer) {
  const ByteSurvey bytes = surveyBytes(*text);
  const bool hasReferences = decodeHeaderText(text, bytes);
  const std::size_t first = docs.classes.size();
  loadClasses(docs, text, bytes.zeroBytes, name, detail, observer);
  if (hasReferences) settleReferences(docs, text, first);
  return bytes;
}

}  // namespace

void loadHeaderText(DocSet& docs, std::string* text, std::string_view name, Detail detail,
                    ReadObserver* observer) {
  loadSurveyedText(docs, text, name, detail, observer);
}

bool loadFile(DocSet& docs, const std::string& path, std::string_view name, Detail detail,
              platform::FileStamp* stamp, std::string* scratch, ByteSurvey* bytes) {
  std::string* text = scratch;
  platform::FileStamp read;
  if (!platform::readTextFile(path, text, &read)) return false;
  if (stamp) *stamp = read;
  ByteSurvey found;
  if (detail == Detail::Outline && read.valid) {
    found = loadSurveyedText(docs, text, name, Detail::Outline, nullptr);
  } else {
    // Moved before it is read, as the details view the kept string's bytes.
    auto kept = std::make_unique<std::string>(std::move(*text));
    text->clear();
    found = loadSurveyedText(docs, kept.get(), name, Detail::Whole, nullptr);
    docs.texts.push_back(std::move(kept));
  }
  if (bytes) *bytes = found;
  return true;
}

bool loadOutlines(DocSet& docs, const std::string& path, std::string_view name, std::string* text,
                  ReadObserver* observer) {
  if (!platform::readTextFile(path, text, nullptr)) return false;
  loadHeaderText(docs, text, name, Detail::Outline, observer);
  return true;
}

}  // namespace kalipto
