/*
 * Checks what a console hands to its streams, and in what order, by comparing recorded pairs of
 * stream and text with the expected ones. One test mixes buffered output with errors; the other
 * gives raw and composed text to a console whose lines end with CR LF. Both read the record while
 * the console is alive, so text still buffered does not show.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "page_test_util.h"

namespace kalipto {
namespace {

using kalipto::platform::ConsoleStream;
using kalipto::testing::RecordingConsole;

TEST(ConsoleTest, StandardOutputIsFlushedBeforeAnythingReachesStandardError) {
  RecordingConsole console;
  console.out("Carregando ");
  console.out("a.h ");
  console.err("Falha\n");
  console.err("de novo\n");  // nothing left to flush before it
  console.out("Gerando...");
  console.flushOut();
  console.flushOut();  // nor here
  // Stays in the buffer, as no flush or error follows, so the expected list ends before it.
  console.out("fim");
  EXPECT_EQ(console.emitted, (RecordingConsole::Emitted{{ConsoleStream::Output, "Carregando a.h "},
                                                        {ConsoleStream::Error, "Falha\n"},
                                                        {ConsoleStream::Error, "de novo\n"},
                                                        {ConsoleStream::Output, "Gerando..."}}));
}

// Records what reaches a console whose lines end with CR LF.
class CrLfConsole : public Console {
 public:
  CrLfConsole() : Console("\r\n") {}
  RecordingConsole::Emitted emitted;

 protected:
  void emit(platform::ConsoleStream stream, std::string_view text) override {
    emitted.emplace_back(stream, std::string(text));
  }
};

TEST(ConsoleTest, LineFeedsBecomeTheConsolesLineEndingButComposedLinesGoOutAsTheyStand) {
  CrLfConsole console;
  console.out("a\nb");
  // Translating these again would turn each CR LF into CR CR LF.
  console.outLines(console.composed("\nc\n") + "d\r\n");
  console.out("\n");
  // An error longer than the block it goes out through, line feeds astride.
  std::string error;
  for (int i = 0; i < 1500; ++i) error += "ab\n";
  console.err(error);
  std::string errorOut;
  for (int i = 0; i < 1500; ++i) errorOut += "ab\r\n";
  // One output text, then the 4500-byte error in at least two pieces, whose exact bounds are left
  // open.
  ASSERT_GE(console.emitted.size(), 3u);
  EXPECT_EQ(console.emitted[0], (std::pair<ConsoleStream, std::string>{
                                    ConsoleStream::Output, "a\r\nb\r\nc\r\nd\r\n\r\n"}));
  std::string joined;
  for (std::size_t i = 1; i < console.emitted.size(); ++i) {
    EXPECT_EQ(console.emitted[i].first, ConsoleStream::Error);
    joined += console.emitted[i].second;
  }
  EXPECT_EQ(joined, errorOut);
  EXPECT_EQ(console.lineEnd(), "\r\n");
}

}  // namespace
}  // namespace kalipto
