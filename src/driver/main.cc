// kalipto: HTML documentation pages from the documentation comments of C++
// header files. Every argument is a file pattern; the pages are written into
// the current directory. `--help` or `--version` as the only argument prints
// that text instead of running; `--check` first checks the headers instead,
// and `--ignore=KIND,...` right after it leaves kinds of finding out.
// A run in which something failed to load and no header was read writes
// nothing: a mistyped option or name leaves the pages of the last run alone.

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "driver/add_files.h"
#include "driver/check.h"
#include "driver/generate.h"
#include "driver/response_file.h"
#include "driver/shelf.h"
#include "driver/usage.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace {

constexpr int kExitUsage = 1;
constexpr int kExitSomeFailed = 2;

constexpr char kNothingRead[] =
    "Nenhum cabecalho foi lido; nada foi gravado (veja kalipto --help)\n";

constexpr std::string_view kIgnoreOption = "--ignore=";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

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
    console.out(kalipto::helpText(programName(args)));
    return 0;
  }
  if (args.size() == 2 && args[1] == "--version") {
    console.out(kalipto::versionText());
    return 0;
  }
  // "--check" is an option only as the first argument, and wants patterns;
  // "--ignore=" is one only right after it.
  const bool check = args[1] == "--check";
  const bool ignoring = check && args.size() > 2 && startsWith(args[2], kIgnoreOption);
  const std::ptrdiff_t firstPattern = check ? (ignoring ? 3 : 2) : 1;
  if (args.size() == static_cast<std::size_t>(firstPattern)) {
    console.err(kalipto::usageText(programName(args)));
    return kExitUsage;
  }
  kalipto::IgnoredKinds ignored;
  std::string unknown;
  if (ignoring && !kalipto::addIgnoredKinds(std::string_view(args[2]).substr(kIgnoreOption.size()),
                                            &ignored, &unknown)) {
    console.err("Tipo de aviso desconhecido: " + kalipto::platform::consoleName(unknown) + "\n" +
                kalipto::usageText(programName(args)));
    return kExitUsage;
  }
  const std::vector<std::string> arguments(args.begin() + firstPattern, args.end());

  // Each header and each page that runs out of memory fails alone and is
  // reported; memory that runs out elsewhere still ends the run as failed.
  try {
    if (check) return kalipto::checkHeaders(arguments, ignored, console) ? 0 : kExitSomeFailed;
    kalipto::DocSet docs;
    kalipto::Shelf shelf;
    bool allOpened = true;
    std::size_t headersRead = 0;
    {
      // Every header is loaded over the last one's bytes; the scratch room
      // is let go before the pages are written.
      kalipto::platform::ReadRoom scratch;
      auto addPattern = [&](const std::string& pattern) {
        if (!kalipto::addFiles(docs, shelf, pattern, console, &scratch, &headersRead))
          allOpened = false;
      };
      if (!kalipto::forEachPattern(arguments, console, kalipto::LoadReporting::Announced,
                                   addPattern))
        allOpened = false;
    }
    if (!allOpened && headersRead == 0) {
      console.err(kNothingRead);
      return kExitSomeFailed;
    }
    bool allWritten = kalipto::generate(docs, shelf, ".", console);
    return allOpened && allWritten ? 0 : kExitSomeFailed;
  } catch (const std::bad_alloc&) {
    // Nothing is left to say it with but a constant, in one write.
    static constexpr char kOutOfMemory[] = "Memoria insuficiente\n";
    kalipto::platform::writeConsoleWithoutMemory(kalipto::platform::ConsoleStream::Error,
                                                 kOutOfMemory, sizeof kOutOfMemory - 1);
    return kExitSomeFailed;
  }
}
