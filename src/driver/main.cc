// kalipto: HTML documentation pages from the documentation comments of C++
// header files. Every argument is a file pattern; the pages are written into
// the current directory.

#include "driver/add_files.h"
#include "driver/generate.h"
#include "driver/usage.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace {

constexpr int kExitUsage = 1;
constexpr int kExitSomeFailed = 2;

}  // namespace

int main(int argc, char** argv) {
  kalipto::platform::prepareProcess();
  kalipto::SystemConsole console;
  if (argc < 2) {
    console.err(kalipto::usageText(argc > 0 && argv[0] ? argv[0] : ""));
    return kExitUsage;
  }

  kalipto::DocSet docs;
  bool allOpened = true;
  for (int i = 1; i < argc; ++i) {
    if (!kalipto::addFiles(docs, argv[i], console)) allOpened = false;
  }
  bool allWritten = kalipto::generate(docs, ".", console);
  return allOpened && allWritten ? 0 : kExitSomeFailed;
}
