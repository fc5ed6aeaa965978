/*
 * Runs generate() on class sets built in memory and compares what it leaves in a temporary folder,
 * prints and returns. loaded() builds a set in load order, generateAlone() runs it with an empty
 * shelf, and a RecordingConsole keeps each piece of text with its stream. Text for the standard
 * output is held back until a flush, so the tests call flushOut() before they compare the whole
 * record.
 */
#include "driver/generate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console_texts.h"
#include "page_test_util.h"
#include "platform/platform.h"
#include "test_util.h"

namespace kalipto {
namespace {

using kalipto::platform::ConsoleStream;
using kalipto::testing::fileExists;
using kalipto::testing::listFolder;
using kalipto::testing::makeDirectory;
using kalipto::testing::readFile;
using kalipto::testing::ScopedTempDir;
using kalipto::testing::writeFile;

using kalipto::testing::kIndexLink;
using kalipto::testing::link;
using kalipto::testing::pageFoot;
using kalipto::testing::RecordingConsole;
using Emitted = RecordingConsole::Emitted;

// The count is the number of classes plus one for the index, whether or not a class gets a file of
// its own: four classes, one of them without a name, give report(5) beside four files.
std::string report(std::size_t pages) {
  return std::to_string(pages) + " paginas.\nPara ver o resultado abra index.html";
}

// The path must be spelled as generate() joins it: folder, platform separator, class name and
// ".html".
std::string writeFailure(const std::string& file) {
  return testing::texts::kWriteFailure + file + "\n";
}

struct NewClass {
  std::string name;
  std::vector<std::string> bases;
  std::string comment;
};

// The order of |classes| is the load order, which the tests choose to differ from name order.
DocSet loaded(const std::vector<NewClass>& classes) {
  DocSet docs;
  for (const NewClass& c : classes) {
    ClassDoc* doc = docs.addClass();
    doc->name = c.name;
    doc->header = "h.h";
    doc->baseNames.assign(c.bases);
    // The set owns the text, and the pointer keeps each string at one address while the list
    // grows, so a comment that refers to it stays good as long as the set lives.
    docs.texts.push_back(std::make_unique<std::string>(c.comment));
    doc->comment = *docs.texts.back();
  }
  return docs;
}

// The run over classes that no shelf took.
bool generateAlone(DocSet& docs, const std::string& dir, RecordingConsole& console) {
  Shelf shelf;
  return generate(docs, shelf, dir, console);
}

// Reads the set in its present order, which after a run is name order and no longer load order.
std::vector<std::string> namesOf(const DocSet& docs) {
  std::vector<std::string> names;
  for (const auto& doc : docs.classes) names.push_back(doc->name);
  return names;
}

TEST(GenerateTest, WritesIndexAndOnePagePerClassInNameOrder) {
  ScopedTempDir dir;
  // The old file is far longer than the new page, so bytes left over from it would show in the
  // check of the page's end below.
  writeFile(dir.file("Alpha.html"), std::string(100000, 'o'));  // replaced
  DocSet docs =
      loaded({{"Gamma", {}, ""}, {"Alpha", {}, ""}, {"Beta", {"Alpha"}, ""}, {"", {}, ""}});
  RecordingConsole console;
  EXPECT_TRUE(generateAlone(docs, dir.path(), console));

  // Only "Gerando..." is flushed; the report waits for the end of the run.
  EXPECT_EQ(console.emitted, (Emitted{{ConsoleStream::Output, "Gerando..."}}));
  console.flushOut();
  EXPECT_EQ(console.emitted,
            (Emitted{{ConsoleStream::Output, "Gerando..."}, {ConsoleStream::Output, report(5)}}));

  // The run sorts the set itself, and the empty name sorts before the others.
  EXPECT_EQ(namesOf(docs), (std::vector<std::string>{"", "Alpha", "Beta", "Gamma"}));
  // The class of no name has no page, and is no failure.
  EXPECT_EQ(listFolder(dir.path()),
            (std::vector<std::string>{"Alpha.html", "Beta.html", "Gamma.html", "index.html"}));

  // Linked before the index is written.
  const std::string index = readFile(dir.file("index.html"));
  EXPECT_NE(index.find(link("Alpha") + "<DIR>" + link("Beta") + "</DIR>"), std::string::npos);

  for (const std::string name : {"Alpha", "Beta", "Gamma"}) {
    SCOPED_TRACE(name);
    const std::string page = readFile(dir.file(name + ".html"));
    EXPECT_NE(page.find("<TITLE>" + name +
                        "</TITLE></HEAD><BODY BACKGROUND=\"fundo.jpg\"><H1 CLASS=\"h1\">" + name +
                        "</H1>"),
              std::string::npos);
    const std::string tail = kIndexLink + pageFoot();
    // Must stop the test when the page is too short: the subtraction below would wrap around and
    // substr() would throw.
    ASSERT_GE(page.size(), tail.size());
    EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
  }
  EXPECT_NE(
      readFile(dir.file("Beta.html")).find("<DIR>\xE9 " + link("Alpha") + "<DIR></DIR></DIR>"),
      std::string::npos);
}

// With no class there is still one page to count, the index.
TEST(GenerateTest, EmptySetWritesTheIndexAlone) {
  ScopedTempDir dir;
  DocSet docs;
  RecordingConsole console;
  EXPECT_TRUE(generateAlone(docs, dir.path(), console));
  console.flushOut();
  EXPECT_EQ(console.emitted,
            (Emitted{{ConsoleStream::Output, "Gerando..."}, {ConsoleStream::Output, report(1)}}));
  EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"index.html"});
}

TEST(GenerateTest, ClassesOfTheSameNameKeepTheirLoadOrder) {
  // More classes of one name than a sort that is not stable keeps in
  // order. Only the first Dup can have children (Kid is linked to it), and
  // the last one wins the page.
  std::vector<NewClass> classes{{"Dup", {}, "0\n"}, {"Kid", {"Dup"}, ""}};
  // Each Dup carries its number as its comment, so the text on the shared page tells which of them
  // wrote it last.
  for (int i = 1; i < 20; ++i) classes.push_back({"Dup", {}, std::to_string(i) + "\n"});
  classes.push_back({"Alpha", {}, ""});
  DocSet docs = loaded(classes);
  ScopedTempDir dir;
  RecordingConsole console;
  EXPECT_TRUE(generateAlone(docs, dir.path(), console));
  console.flushOut();
  // Twenty Dups, Kid and Alpha are 22 classes, and the index makes 23, although the Dups share one
  // file and only four files exist.
  EXPECT_EQ(console.emitted.back(), std::make_pair(ConsoleStream::Output, report(23)));
  EXPECT_EQ(listFolder(dir.path()),
            (std::vector<std::string>{"Alpha.html", "Dup.html", "Kid.html", "index.html"}));

  const std::string page = readFile(dir.file("Dup.html"));
  // The comment of the last Dup, "19" and a line feed, comes out with CR LF.
  EXPECT_NE(page.find("<P CLASS=\"t\">19\r\n</P>"), std::string::npos);
  EXPECT_EQ(page.find("Veja"), std::string::npos);

  // In the tree the roots stand in name order, those of one name in load
  // order: the first Dup, with Kid below it, comes first of them.
  std::string tree = "<DIR><DIR></DIR>" + link("Alpha") + "<DIR></DIR>" + link("Dup") + "<DIR>" +
                     link("Kid") + "</DIR>";
  // The other 19 Dups follow as roots without children.
  for (int i = 1; i < 20; ++i) tree += "<DIR></DIR>" + link("Dup");
  tree += "</DIR>";
  // The heading before the tree and the paragraph after it are part of the search, so one root too
  // many, too few or out of place makes it fail.
  EXPECT_NE(readFile(dir.file("index.html")).find("Hierarquia:</P>" + tree + "<P CLASS"),
            std::string::npos);
}

TEST(GenerateTest, NamesWithPathSeparatorsGetNoPage) {
  ScopedTempDir root;
  // The output folder lies one level below the temporary one, so that a page written for
  // "../escape" would land in |root|, where the listing below would show it.
  const std::string out = root.file("out");
  const std::string separator(1, platform::kPathSeparator);
  ASSERT_TRUE(makeDirectory(out));
  ASSERT_TRUE(makeDirectory(out + "/a"));  // a page could go in here
  DocSet docs = loaded({{"a/b", {}, ""}, {"Ok", {}, ""}, {"c\\d", {}, ""}, {"../escape", {}, ""}});
  RecordingConsole console;
  // A refused name counts as a failure, unlike a missing one.
  EXPECT_FALSE(generateAlone(docs, out, console));
  console.flushOut();
  // Failures come in byte order of the names, not in load order: "." sorts before "a", and "a"
  // before "c". The refused classes still count in the total of five.
  EXPECT_EQ(console.emitted,
            (Emitted{{ConsoleStream::Output, "Gerando..."},
                     {ConsoleStream::Error, writeFailure(out + separator + "../escape.html")},
                     {ConsoleStream::Error, writeFailure(out + separator + "a/b.html")},
                     {ConsoleStream::Error, writeFailure(out + separator + "c\\d.html")},
                     {ConsoleStream::Output, report(5)}}));
  EXPECT_EQ(listFolder(out), (std::vector<std::string>{"Ok.html", "a", "index.html"}));
  EXPECT_TRUE(listFolder(out + "/a").empty());
  EXPECT_EQ(listFolder(root.path()), std::vector<std::string>{"out"});
  const std::string index = readFile(out + "/index.html");
  // Listed by name alone: no link leads to a page that is not there.
  for (const std::string name : {"a/b", "c\\d", "../escape"}) {
    EXPECT_NE(index.find("<DIR></DIR>" + name + "<DIR></DIR>"), std::string::npos) << name;
    EXPECT_EQ(index.find(link(name)), std::string::npos) << name;
  }
}

TEST(GenerateTest, PageBlockedByADirectoryIsReportedAndTheRunGoesOn) {
  ScopedTempDir dir;
  // A directory that already bears the page's name keeps the file from being written, which makes
  // a failure without touching permissions.
  ASSERT_TRUE(makeDirectory(dir.file("index.html")));
  ASSERT_TRUE(makeDirectory(dir.file("Busy.html")));
  DocSet docs = loaded({{"Free", {}, ""}, {"Busy", {}, ""}});
  RecordingConsole console;
  EXPECT_FALSE(generateAlone(docs, dir.path(), console));
  console.flushOut();
  // The index is reported first and then the class, and the total still counts all three pages,
  // written or not.
  EXPECT_EQ(console.emitted, (Emitted{{ConsoleStream::Output, "Gerando..."},
                                      {ConsoleStream::Error, writeFailure(dir.file("index.html"))},
                                      {ConsoleStream::Error, writeFailure(dir.file("Busy.html"))},
                                      {ConsoleStream::Output, report(3)}}));
  // The index is tried before the class pages, so this page shows that its failure did not end the
  // run.
  EXPECT_TRUE(fileExists(dir.file("Free.html")));
  // Nothing may have been put inside the directories that stood in the way.
  EXPECT_TRUE(listFolder(dir.file("Busy.html")).empty());
  EXPECT_TRUE(listFolder(dir.file("index.html")).empty());
}

}  // namespace
}  // namespace kalipto
