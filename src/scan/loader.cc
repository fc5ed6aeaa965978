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

// Reads the classes of the |size| bytes of text at |text|.
void loadClasses(DocSet& docs, char* text, std::size_t size, bool holdsZero, std::string_view name,
                 Detail detail, ReadObserver* observer) {
  LineReader reader(text, size, observer, holdsZero);
  std::vector<OpenClass> open;     // for every class of the header
  const std::string header(name);  // copied into each class more cheaply than made from a view
  while (!reader.atEnd()) {
    const std::string_view line = reader.readLineStartingWith("/", LineRole::Outside);
    const bool opening = line == "/**";
    reader.tell(line, opening ? LineRole::CommentOpen : LineRole::Outside);
    if (!opening) continue;
    ClassDoc* const doc = docs.addClass();
    doc->header = header;
    if (detail == Detail::Whole) {
      doc->comment = reader.readCommentBlock();
      doc->parse(reader, &open);
    } else {
      reader.skipCommentBlock();
      doc->parseOutline(reader);
    }
  }
  if (observer) observer->onEnd(reader.lastLineNumber());
}

// restoreDetails for a text whose records need their references settled,
// the |size| bytes at |text|: read whole into a DocSet of their own, whose
// details go over.
bool restoreSettledDetails(char* text, std::size_t size, bool holdsZero,
                           const std::vector<ClassDoc*>& classes) {
  DocSet fresh;
  fresh.classes.reserve(classes.size());  // as many as it held when loaded, unless it changed
  loadClasses(fresh, text, size, holdsZero, std::string_view(), Detail::Whole, nullptr);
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

// restoreDetails for a text that needs no settling, the |size| bytes at
// |text|: the details are read straight into the outlines, whose heads are
// checked on the way.
bool restoreDetailsInPlace(char* text, std::size_t size, bool holdsZero,
                           const std::vector<ClassDoc*>& classes, MemberArena* arena) {
  LineReader reader(text, size, nullptr, holdsZero);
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

// restoreDetails for the text decoded already, the |size| bytes at |text|.
bool restoreDecodedDetails(char* text, std::size_t size, const ByteSurvey& bytes,
                           bool hasReferences, const std::vector<ClassDoc*>& classes,
                           MemberArena* arena) {
  const bool restored = hasReferences
                            ? restoreSettledDetails(text, size, bytes.zeroBytes, classes)
                            : restoreDetailsInPlace(text, size, bytes.zeroBytes, classes, arena);
  if (!restored)
    for (ClassDoc* doc : classes) doc->dropDetails();
  return restored;
}

}  // namespace

bool restoreDetails(std::string* text, const std::vector<ClassDoc*>& classes,
                    const ByteSurvey* surveyed, MemberArena* arena) {
  const ByteSurvey bytes = surveyed ? *surveyed : surveyBytes(*text);
  const bool hasReferences = decodeHeaderText(text, bytes);
  return restoreDecodedDetails(text->data(), text->size(), bytes, hasReferences, classes, arena);
}

bool restoreDetails(platform::ReadRoom* room, const std::vector<ClassDoc*>& classes,
                    const ByteSurvey* surveyed, MemberArena* arena) {
  const ByteSurvey bytes = surveyed ? *surveyed : surveyBytes(room->text());
  const bool hasReferences = decodeHeaderText(room, bytes);
  return restoreDecodedDetails(room->data(), room->size, bytes, hasReferences, classes, arena);
}

namespace {

// Loads the classes of the text decoded already, the |size| bytes at |text|.
void loadDecodedText(DocSet& docs, char* text, std::size_t size, const ByteSurvey& bytes,
                     bool hasReferences, std::string_view name, Detail detail,
                     ReadObserver* observer) {
  const std::size_t first = docs.classes.size();
  loadClasses(docs, text, size, bytes.zeroBytes, name, detail, observer);
  if (hasReferences) settleReferences(docs, text, first);
}

// loadHeaderText, returning what the look at the bytes of |*text| found.
ByteSurvey loadSurveyedText(DocSet& docs, std::string* text, std::string_view name, Detail detail,
                            ReadObserver* observer) {
  const ByteSurvey bytes = surveyBytes(*text);
  const bool hasReferences = decodeHeaderText(text, bytes);
  loadDecodedText(docs, text->data(), text->size(), bytes, hasReferences, name, detail, observer);
  return bytes;
}

// As loadSurveyedText, for the text of |*room|, which decoding may change as
// decodeHeaderText does. The bytes the read found plain hold neither kind
// the look at the bytes looks for: only the rest is looked at.
ByteSurvey loadSurveyedRoom(DocSet& docs, platform::ReadRoom* room, std::string_view name,
                            Detail detail, ReadObserver* observer) {
  const ByteSurvey bytes = surveyBytes(room->text().substr(room->plain));
  const bool hasReferences = decodeHeaderText(room, bytes);
  loadDecodedText(docs, room->data(), room->size, bytes, hasReferences, name, detail, observer);
  return bytes;
}

}  // namespace

void loadHeaderText(DocSet& docs, std::string* text, std::string_view name, Detail detail,
                    ReadObserver* observer) {
  loadSurveyedText(docs, text, name, detail, observer);
}

bool loadFile(DocSet& docs, const std::string& path, std::string_view name, Detail detail,
              platform::FileStamp* stamp, platform::ReadRoom* scratch, ByteSurvey* bytes) {
  platform::FileStamp read;
  if (!platform::readTextFile(path, scratch, &read)) return false;
  if (stamp) *stamp = read;
  ByteSurvey found;
  if (detail == Detail::Outline && read.valid) {
    found = loadSurveyedRoom(docs, scratch, name, Detail::Outline, nullptr);
  } else {
    // Kept before it is read, as the details view the kept string's bytes;
    // the room goes, as the text it took stays.
    auto kept = std::make_unique<std::string>(scratch->text());
    *scratch = platform::ReadRoom();
    found = loadSurveyedText(docs, kept.get(), name, Detail::Whole, nullptr);
    docs.texts.push_back(std::move(kept));
  }
  if (bytes) *bytes = found;
  return true;
}

bool loadOutlines(DocSet& docs, const std::string& path, std::string_view name,
                  platform::ReadRoom* room, ReadObserver* observer) {
  if (!platform::readTextFile(path, room, nullptr)) return false;
  loadSurveyedRoom(docs, room, name, Detail::Outline, observer);
  return true;
}

}  // namespace kalipto
