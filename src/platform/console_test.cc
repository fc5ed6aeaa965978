/*
 * Checks, with a console that records what is emitted, the order in which buffered output and
 * error text are delivered.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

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
  console.out("fim");
  // The two out() calls arrive as one text, flushes with nothing pending leave no entry, and "fim"
  // is absent because it is still buffered.
  EXPECT_EQ(console.emitted, (RecordingConsole::Emitted{{ConsoleStream::Output, "Carregando a.h "},
                                                        {ConsoleStream::Error, "Falha\n"},
                                                        {ConsoleStream::Error, "de novo\n"},
                                                        {ConsoleStream::Output, "Gerando..."}}));
}

}  // namespace
}  // namespace kalipto
