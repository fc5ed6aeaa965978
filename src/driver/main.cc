// kalipto: HTML documentation pages from the documentation comments of C++
// header files. Every argument is a file pattern; the pages are written into
// the current directory. `--help` or `--version` as the only argument prints
// that text instead of running.

#include <string>
#include <string_view>
#include <vector>

#include "driver/add_files.h"
#include "driver/generate.h"
#include "driver/shelf.h"
#include "driver/usage.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace {

constexpr int kExitUsage = 1;
constexpr int kExitSomeFailed = 2;

std::string programName(const std::vector<std::string>& args) {
  return args.empty() ? "" : kalipto::platform::consoleName(args[0]);
}

}  // namespace

int main(int argc, char** argv) {
  kalipto::platform::prepareProcess();
  const std::vector<std::string> args = kalipto::platform::commandLineArguments(argc, argv);
  kalipto::SystemConsole console;
  if (args.size() < 2) {
    console.err(kalipto::usageText(programName(args)));
    return kExitUsage;
  }
  // Only alone are these two options; with other arguments they are
  // patterns like any other.
  if (args.size() == 2 && args[1] == "--help") {
    console.out(kalipto::usageText(programName(args)));
    return 0;
  }
  if (args.size() == 2 && args[1] == "--version") {
    console.out(kalipto::versionText());
    return 0;
  }

  kalipto::DocSet docs;
  kalipto::Shelf shelf;
  bool allOpened = true;
  {
    // Every header is loaded over the last one's bytes; the room is let go
    // before the pages are written.
    std::string room;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (!kalipto::addFiles(docs, shelf, args[i], console, &room)) allOpened = false;
    }
  }
  bool allWritten = kalipto::generate(docs, shelf, ".", console);
  return allOpened && allWritten ? 0 : kExitSomeFailed;
}
