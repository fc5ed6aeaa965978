#include "driver/response_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_test_util.h"
#include "test_util.h"

namespace kalipto {
namespace {

using Patterns = std::vector<std::string>;

TEST(ResponseFileTest, OnePatternALine) {
  struct Case {
    std::string text;
    Patterns patterns;
  } cases[] = {
      {"", {}},
      {"a.h\nb.h\n", {"a.h", "b.h"}},
      {"a.h\r\nb.h", {"a.h", "b.h"}},  // CR LF, no last line feed
      {"\xEF\xBB\xBF"
       "a.h\n",
       {"a.h"}},                         // a byte-order mark dropped
      {"\n  \n\t\r\na.h\n\n", {"a.h"}},  // blank lines skipped
      {" my file.h \n\"q.h\"\n@r.h\n", {" my file.h ", "\"q.h\"", "@r.h"}},  // as written
      {"cole\xC3\xA7\xC3\xA3o.h\n*.h\n", {"cole\xC3\xA7\xC3\xA3o.h", "*.h"}},
  };
  for (const Case& c : cases) EXPECT_EQ(patternsInResponseFile(c.text), c.patterns) << c.text;
}

TEST(ResponseFileTest, ArgumentsInOrderWithTheFilesInPlace) {
  testing::ScopedTempDir dir;
  testing::writeFile(dir.file("list"), "b.h\n@c.h\n");
  testing::RecordingConsole console;
  Patterns used;
  const Patterns arguments{"a.h", "@" + dir.file("list"), "@" + dir.file("gone"), "d.h"};
  EXPECT_FALSE(forEachPattern(arguments, console, LoadReporting::Announced,
                              [&](const std::string& pattern) { used.push_back(pattern); }));
  EXPECT_EQ(used, (Patterns{"a.h", "b.h", "@c.h", "d.h"}));
  console.flushOut();
  EXPECT_EQ(console.emitted,
            (testing::RecordingConsole::Emitted{
                {platform::ConsoleStream::Output, "Carregando @" + dir.file("gone") + " "},
                {platform::ConsoleStream::Error, "Falha na abertura do arquivo\n"}}));
}

}  // namespace
}  // namespace kalipto
