/*
 * Loads headers from a temporary folder and compares the exact pieces sent to the console, with
 * their stream and order: announced through addFiles, then quiet through expandPattern with a
 * callback in place of the loader.
 */
#include "driver/add_files.h"

#include <gtest/gtest.h>

#include <string>

#include "console_texts.h"
#include "page_test_util.h"
#include "test_util.h"

namespace kalipto {
namespace {

using kalipto::testing::RecordingConsole;
using kalipto::testing::ScopedTempDir;
using kalipto::testing::writeFile;

const auto kOut = platform::ConsoleStream::Output;
const auto kErr = platform::ConsoleStream::Error;

TEST(AddFilesTest, AnnouncesEachHeaderAndReportsOpenFailures) {
  ScopedTempDir dir;
  writeFile(dir.file("a.h"), "/**\n*/\nclass A {\n};\n");
  DocSet docs;
  Shelf shelf;
  RecordingConsole console;
  platform::ReadRoom scratch;
  std::size_t headersRead = 0;
  EXPECT_TRUE(addFiles(docs, shelf, dir.file("a.h"), console, &scratch, &headersRead));
  // The folder's own path has no wildcard, so it cannot be skipped silently; headersRead stays at
  // 1 because addFiles counts a header only after it loads.
  EXPECT_FALSE(addFiles(docs, shelf, dir.path(), console, &scratch, &headersRead));
  EXPECT_EQ(headersRead, 1u);
  // An announced load leaves its line open: success ends it with a line feed, failure with the
  // error text.
  EXPECT_EQ(console.emitted,
            (RecordingConsole::Emitted{{kOut, "Carregando " + dir.file("a.h") + " "},
                                       {kOut, "\n"},
                                       {kOut, "Carregando " + dir.path() + " "},
                                       {kErr, testing::texts::kOpenFailure + "\n"}}));
  ASSERT_EQ(docs.classes.size(), 1u);
  EXPECT_EQ(docs.classes[0]->name, "A");
}

TEST(AddFilesTest, QuietLoadsNameOnlyTheFailures) {
  ScopedTempDir dir;
  writeFile(dir.file("a.h"), "");
  RecordingConsole console;
  std::string loaded;
  // Opens nothing: returning false for b.h is what makes that load fail.
  auto load = [&](const platform::FoundEntry& entry) {
    loaded += entry.name + ";";
    return entry.name != "b.h";
  };
  writeFile(dir.file("b.h"), "");
  EXPECT_FALSE(expandPattern(dir.file("*.h"), console, LoadReporting::Quiet, load));
  EXPECT_EQ(loaded, "a.h;b.h;");
  // With no announcement before it, the error must carry the path itself.
  EXPECT_EQ(console.emitted,
            (RecordingConsole::Emitted{
                {kErr, dir.file("b.h") + ": " + testing::texts::kOpenFailure + "\n"}}));
}

}  // namespace
}  // namespace kalipto
