/*
 * Loads a small header from a temporary folder with loadFile, then checks what has become of each
 * class's comment and members. After a load from a regular file they are empty and shelvedIn is
 * set; restoreDetails fills them again from the file, so the file must still hold the same classes
 * at that point. The other tests change or remove the header between those two steps, run generate
 * over a changed one, or load from a pipe, where the details stay in memory.
 */
#include "scan/shelved_details.h"

#include <gtest/gtest.h>

#include "driver/generate.h"
#include "platform/console.h"
#include "scan/loader.h"
#include "test_util.h"

namespace kalipto {
namespace {

class SilentConsole : public Console {
 public:
  std::string errors;

 protected:
  void emit(platform::ConsoleStream stream, std::string_view text) override {
    if (stream == platform::ConsoleStream::Error) errors += text;
  }
};

// N is nested in A, so it counts among A's two members (N, then m) and not among the loaded
// classes, which are A and B. Its empty comment block covers a member without text.
const char kHeader[] =
    "/**\nA.\n*/\nclass A {\n/**\n*/\nclass N {\n};\n/**\nm.\n*/\nint m;\n};\n"
    "/**\nB.\n*/\nclass B : public A {\n};\n";

// Keeps load order, which restoreDetails requires. The pointers are borrowed, so docs must outlive
// them.
std::vector<ClassDoc*> classesOf(DocSet& docs) {
  std::vector<ClassDoc*> classes;
  for (auto& doc : docs.classes) classes.push_back(doc.get());
  return classes;
}

TEST(ShelvedDetailsTest, LoadingShelvesDetailsAndReadingAgainRestoresThem) {
  kalipto::testing::ScopedTempDir dir;
  kalipto::testing::writeFile(dir.file("h.h"), kHeader);
  DocSet docs;
  SilentConsole console;
  ASSERT_TRUE(loadFile(docs, dir.file("h.h"), "h.h", console));
  ASSERT_EQ(docs.classes.size(), 2u);
  for (const auto& doc : docs.classes) {
    EXPECT_TRUE(doc->comment.empty());
    EXPECT_TRUE(doc->members.empty());
    EXPECT_NE(doc->shelvedIn, nullptr);
  }
  EXPECT_EQ(docs.classes[1]->baseNames, std::vector<std::string>{"A"});  // linking still works

  ASSERT_TRUE(restoreDetails(classesOf(docs)));
  EXPECT_EQ(docs.classes[0]->comment, "A.\n");
  ASSERT_EQ(docs.classes[0]->members.size(), 2u);
  EXPECT_EQ(docs.classes[0]->members[1]->comment, "m.\n");
  EXPECT_EQ(docs.classes[1]->comment, "B.\n");
  EXPECT_EQ(docs.classes[1]->shelvedIn, nullptr);
}

TEST(ShelvedDetailsTest, ChangedOrMissingHeaderRestoresNothing) {
  kalipto::testing::ScopedTempDir dir;
  const std::string path = dir.file("h.h");
  // Round 0 replaces the header with one holding another class, round 1 deletes it. Each round
  // writes the header afresh and loads it into a new DocSet.
  for (int change = 0; change < 2; ++change) {
    kalipto::testing::writeFile(path, kHeader);
    DocSet docs;
    SilentConsole console;
    ASSERT_TRUE(loadFile(docs, path, "h.h", console));
    if (change == 0)
      kalipto::testing::writeFile(path, "/**\nOther.\n*/\nclass Other {\n};\n");
    else
      kalipto::testing::removeFile(path);
    EXPECT_FALSE(restoreDetails(classesOf(docs)));
    EXPECT_TRUE(docs.classes[0]->comment.empty());
  }
}

TEST(ShelvedDetailsTest, PagesOfAHeaderChangedDuringTheRunAreWrittenAndReported) {
  kalipto::testing::ScopedTempDir dir;
  kalipto::testing::writeFile(dir.file("h.h"), kHeader);
  DocSet docs;
  SilentConsole console;
  ASSERT_TRUE(loadFile(docs, dir.file("h.h"), "h.h", console));
  kalipto::testing::writeFile(dir.file("h.h"), "changed");
  EXPECT_FALSE(generate(docs, dir.path(), console));
  // One header feeds both pages, so its change is reported once per page, in class order.
  EXPECT_EQ(console.errors, "Falha na gravacao do arquivo " + dir.file("A.html") +
                                "\nFalha na gravacao do arquivo " + dir.file("B.html") + "\n");
  std::string page = kalipto::testing::readFile(dir.file("B.html"));
  EXPECT_NE(page.find("<H1 CLASS=\"h1\">B</H1>"), std::string::npos);
  EXPECT_NE(page.find("</HTML>\r\n"), std::string::npos);
}

TEST(ShelvedDetailsTest, PipesKeepTheirDetails) {
  KALIPTO_SKIP_WITHOUT_POSIX("Pipes opened by name");
  kalipto::testing::FilledPipe pipe(kHeader);
  ASSERT_FALSE(pipe.path().empty());
  DocSet docs;
  SilentConsole console;
  ASSERT_TRUE(loadFile(docs, pipe.path(), "pipe", console));
  ASSERT_EQ(docs.classes.size(), 2u);
  // A pipe's bytes can be read only once, so no source is kept for a second reading.
  EXPECT_TRUE(docs.sources.empty());
  EXPECT_EQ(docs.classes[0]->comment, "A.\n");
  EXPECT_EQ(docs.classes[0]->shelvedIn, nullptr);
}

}  // namespace
}  // namespace kalipto
