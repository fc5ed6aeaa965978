#include "driver/shelf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_texts.h"
#include "driver/add_files.h"
#include "driver/generate.h"
#include "page_test_util.h"
#include "test_util.h"

namespace kalipto {
namespace {

using kalipto::testing::FilledPipe;
using kalipto::testing::readFile;
using kalipto::testing::RecordingConsole;
using kalipto::testing::removeFile;
using kalipto::testing::ScopedTempDir;
using kalipto::testing::writeFile;

const char kHeader[] =
    "/**\nA.\n*/\nclass A {\n/**\n*/\nclass N {\n};\n/**\nm.\n*/\nint m;\n};\n"
    "/**\nB.\n*/\nclass B : public A {\n};\n";

std::vector<ClassDoc*> classesOf(const DocSet& docs) { return docs.classes; }

using Details = std::vector<std::string>;

// A class's name, comment and member count; "incomplete" where its page
// writer was told its details could not be restored.
std::string describe(const ClassDoc& doc, bool complete = true) {
  return doc.name + "|" + std::string(doc.comment) + "|" + std::to_string(doc.members.size()) +
         (complete ? "" : "|incomplete");
}

Details detailsOf(const DocSet& docs) {
  Details details;
  for (const auto& doc : docs.classes) details.push_back(describe(*doc));
  return details;
}

// What the page writer is given for each class, in the order it is called,
// when the shelf is given |classes|.
Details writeAll(Shelf& shelf, const std::vector<ClassDoc*>& classes) {
  Details seen;
  shelf.writePages(
      classes, [&seen](ClassDoc& doc, bool complete) { seen.push_back(describe(doc, complete)); });
  return seen;
}

Details writeAll(Shelf& shelf, const DocSet& docs) { return writeAll(shelf, classesOf(docs)); }

TEST(ShelfTest, DetailsAreSetAsideAfterLoadingAndBackForEachPage) {
  ScopedTempDir dir;
  writeFile(dir.file("h.h"), kHeader);
  writeFile(dir.file("c.h"), "/**\nC.\n*/\nclass C {\n};\n");
  // A pipe opened by name is a POSIX fixture; elsewhere the files alone.
  FilledPipe pipe("/**\nP.\n*/\nclass P {\n/**\n*/\nint p;\n};\n");
  const bool piped = !pipe.path().empty();

  DocSet docs;
  Shelf shelf;
  RecordingConsole console;
  // One scratch room for all, as in a run: the pipe's class views the
  // text it keeps while the next header is read into the scratch room.
  platform::ReadRoom scratch;
  std::size_t headersRead = 0;
  ASSERT_TRUE(addFiles(docs, shelf, dir.file("h.h"), console, &scratch, &headersRead));
  if (piped) {
    ASSERT_TRUE(addFiles(docs, shelf, pipe.path(), console, &scratch, &headersRead));
  }
  ASSERT_TRUE(addFiles(docs, shelf, dir.file("c.h"), console, &scratch, &headersRead));
  // A pipe cannot be read again: its class keeps its details.
  Details setAside{"A||0", "B||0", "C||0"};
  Details restored{"A|A.\n|2", "B|B.\n|0", "C|C.\n|0"};
  if (piped) {
    setAside.insert(setAside.begin() + 2, "P|P.\n|1");
    restored.insert(restored.begin() + 2, "P|P.\n|1");
  }
  EXPECT_EQ(detailsOf(docs), setAside);
  EXPECT_EQ(docs.classes[1]->baseNames.strings(),
            std::vector<std::string>{"A"});  // linking still works

  EXPECT_EQ(writeAll(shelf, docs), restored);
  EXPECT_EQ(detailsOf(docs), setAside);
}

TEST(ShelfTest, DetailsAreReadAgainAsTheLoadReadTheirHeader) {
  // The look at a header's bytes made when it was loaded serves again when
  // its details are read: a UTF-8 header is decoded again, and a zero byte
  // cuts its line again.
  using namespace std::string_literals;
  ScopedTempDir dir;
  writeFile(dir.file("u.h"), "/**\nJos\xC3\xA9.\n*/\nclass U {\n/**\n*/\nint u;\n};\n"s);
  writeFile(dir.file("z.h"), "/**\nZ.\0 cut\n*/\nclass Z {\n/**\n*/\nint z;\n};\n"s);
  writeFile(dir.file("a.h"), "/**\nA.\n*/\nclass A {\n};\n"s);
  DocSet docs;
  Shelf shelf;
  RecordingConsole console;
  platform::ReadRoom room;
  std::size_t headersRead = 0;
  for (const char* name : {"u.h", "z.h", "a.h"})
    ASSERT_TRUE(addFiles(docs, shelf, dir.file(name), console, &room, &headersRead));
  EXPECT_EQ(writeAll(shelf, docs), (Details{"U|Jos\xE9.\n|1", "Z|Z.\n|1", "A|A.\n|0"}));
}

TEST(ShelfTest, ClassesInAnyOrderGetTheirDetails) {
  // Given in name order rather than load order, or without some of them,
  // the classes still reach their pages once each, header by header.
  ScopedTempDir dir;
  writeFile(dir.file("h.h"), kHeader);
  writeFile(dir.file("c.h"), "/**\nC.\n*/\nclass C {\n};\n");
  struct Case {
    const char* label;
    std::vector<std::size_t> order;  // positions in load order: A, B, C
    Details seen;
  } cases[] = {
      {"reversed", {2, 1, 0}, {"C|C.\n|0", "A|A.\n|2", "B|B.\n|0"}},
      {"a header's classes apart", {0, 2, 1}, {"A|A.\n|2", "B|B.\n|0", "C|C.\n|0"}},
      {"one left out", {1}, {"A|A.\n|2", "B|B.\n|0", "C|C.\n|0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DocSet docs;
    Shelf shelf;
    RecordingConsole console;
    platform::ReadRoom scratch;
    std::size_t headersRead = 0;
    ASSERT_TRUE(addFiles(docs, shelf, dir.file("h.h"), console, &scratch, &headersRead));
    ASSERT_TRUE(addFiles(docs, shelf, dir.file("c.h"), console, &scratch, &headersRead));
    std::vector<ClassDoc*> classes;
    for (std::size_t at : c.order) classes.push_back(docs.classes[at]);
    EXPECT_EQ(writeAll(shelf, classes), c.seen);
  }
}

TEST(ShelfTest, ChangedOrMissingHeaderRestoresNothing) {
  ScopedTempDir dir;
  const std::string path = dir.file("h.h");
  for (int change = 0; change < 2; ++change) {
    SCOPED_TRACE(change);
    writeFile(path, kHeader);
    DocSet docs;
    Shelf shelf;
    RecordingConsole console;
    platform::ReadRoom scratch;
    std::size_t headersRead = 0;
    ASSERT_TRUE(addFiles(docs, shelf, path, console, &scratch, &headersRead));
    if (change == 0)
      writeFile(path, "/**\nOther.\n*/\nclass Other {\n};\n");
    else
      removeFile(path);
    EXPECT_EQ(writeAll(shelf, docs), (Details{"A||0|incomplete", "B||0|incomplete"}));
  }
}

TEST(ShelfTest, SameClassesWithOtherBasesRestoreNothing) {
  // A rewrite that no stamp shows (here the stamp is taken after it) but
  // that changed a class head: the details of the new text would not match
  // the bases the classes were linked by.
  ScopedTempDir dir;
  const std::string path = dir.file("h.h");
  writeFile(path, kHeader);
  DocSet docs;
  Shelf loading;
  RecordingConsole console;
  platform::ReadRoom scratch;
  std::size_t headersRead = 0;
  ASSERT_TRUE(addFiles(docs, loading, path, console, &scratch, &headersRead));
  std::string rewritten = kHeader;
  rewritten.replace(rewritten.find("public A"), 8, "public Z");
  writeFile(path, rewritten);
  std::string text;
  platform::FileStamp stamp;
  ASSERT_TRUE(platform::readTextFile(path, &text, &stamp));
  Shelf shelf;
  shelf.setAside(path, "h.h", stamp, classesOf(docs));
  EXPECT_EQ(writeAll(shelf, docs), (Details{"A||0|incomplete", "B||0|incomplete"}));
}

TEST(ShelfTest, PagesOfAHeaderChangedDuringTheRunAreWrittenAndReported) {
  ScopedTempDir dir;
  writeFile(dir.file("h.h"), kHeader);
  DocSet docs;
  Shelf shelf;
  RecordingConsole console;
  platform::ReadRoom scratch;
  std::size_t headersRead = 0;
  ASSERT_TRUE(addFiles(docs, shelf, dir.file("h.h"), console, &scratch, &headersRead));
  writeFile(dir.file("h.h"), "changed");
  EXPECT_FALSE(generate(docs, shelf, dir.path(), console));
  EXPECT_EQ(console.errors(), testing::texts::kWriteFailure + dir.file("A.html") + "\n" +
                                  testing::texts::kWriteFailure + dir.file("B.html") + "\n");
  const std::string page = readFile(dir.file("B.html"));
  EXPECT_NE(page.find("<H1 CLASS=\"h1\">B</H1>"), std::string::npos);
  EXPECT_NE(page.find("</HTML>\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kalipto
