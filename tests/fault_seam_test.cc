// An in-process fault sweep: a small run of the tool's loading and page
// writing, made again and again with the fault seam failing one raw system
// call at a time, each call the clean run makes in turn, with each error that
// call can meet. It runs wherever the tool runs, in a fraction of a second.
// Every run is held to the tool's failure rules, as the strace sweep holds
// the executable:
//   - its standard error holds nothing but the tool's two failure messages,
//     and its status is 2 exactly when one was written;
//   - an interrupted call, which the tool retries, leaves the run as the
//     clean one;
//   - a header reported as not opened makes the run the same as one in which
//     that header is a folder, a pattern reported as not listed the same as
//     one without that pattern: console and pages alike, but for the pages
//     named in a write failure;
//   - a plain run after it, over what it left, makes the clean run's pages.

#include "platform/fault_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "driver/add_files.h"
#include "driver/generate.h"
#include "driver/shelf.h"
#include "page_test_util.h"
#include "platform/platform.h"
#include "scan/doc_set.h"
#include "test_util.h"

namespace kalipto {
namespace testing {
namespace {

namespace fault = platform::fault;

using Pages = std::map<std::string, std::string>;

// One header found by a pattern and one named.
const std::vector<std::string> kArgs = {"in/a*.h", "in/b.h"};

const std::string kHeaderA =
    "/**\nA raiz.\n*/\nclass Alpha {\npublic:\n/**\nO valor.\n*/\nint valor() const;\n};\n"
    "/**\nDeriva.\n*/\nclass Beta : public Alpha {\n};\n";
const std::string kHeaderB = "/**\nMais longe.\n*/\nclass Gamma : public Beta {\n};\n";

struct Outcome {
  int status = -1;
  std::string out, err;
  Pages pages;
};

std::string joined(const std::string& folder, const std::string& name) {
  return folder + platform::kPathSeparator + name;
}

// A folder with the inputs in "in" (those of |folders| made folders
// instead) and the pages in "out".
class RunFolder {
 public:
  explicit RunFolder(const std::set<std::string>& folders = {}) {
    makeDirectory(dir_.file("in"));
    makeDirectory(dir_.file("out"));
    writeFile(joined(dir_.file("in"), "a.h"), kHeaderA);
    writeFile(joined(dir_.file("in"), "b.h"), kHeaderB);
    for (const std::string& path : folders) {
      const std::string inside = joined(dir_.file("in"), path.substr(3));  // past "in/"
      removeFile(inside);
      makeDirectory(inside);
    }
  }

  // Runs the tool's loading and generation over |args| in this folder.
  Outcome run(const std::vector<std::string>& args) const {
    const std::string previous = currentDirectory();
    EXPECT_TRUE(changeDirectory(dir_.path()));
    Outcome outcome;
    {
      DocSet docs;
      Shelf shelf;
      RecordingConsole console;
      std::string room;
      std::size_t headersRead = 0;
      bool opened = true;
      for (const std::string& arg : args)
        if (!addFiles(docs, shelf, arg, console, &room, &headersRead)) opened = false;
      const bool written = generate(docs, shelf, "out", console);
      console.flushOut();
      outcome.status = opened && written ? 0 : 2;
      for (const auto& piece : console.emitted)
        (piece.first == platform::ConsoleStream::Output ? outcome.out : outcome.err) +=
            piece.second;
    }
    EXPECT_TRUE(changeDirectory(previous));
    for (const std::string& name : listFolder(dir_.file("out")))
      outcome.pages[name] = readFile(joined(dir_.file("out"), name));
    return outcome;
  }

 private:
  ScopedTempDir dir_;
};

// The errors each call is failed with: errno values on POSIX systems,
// system error codes on Windows.
std::vector<int> errorsFor(const std::string& call) {
  if (thisBuild() == Build::Windows) return {5 /* access denied */, 29 /* write fault */};
  if (call == "write") return {EIO, ENOSPC, EAGAIN, EINTR};
  if (call == "read" || call == "pread") return {EIO, EAGAIN, EINTR};
  if (call == "open") return {EACCES, EMFILE, EIO, EINTR};
  if (call == "lseek") return {EIO, EINVAL, EINTR};
  return {EIO, EINTR};
}

bool isInterruption(int error) { return thisBuild() == Build::Posix && error == EINTR; }

const std::string kOpenFailure = "Falha na abertura do arquivo\n";
const std::string kWriteFailure = "Falha na gravacao do arquivo ";
// Failures that end a run as a whole: every header failed, or memory ran out.
const std::set<std::string> kRunFailures = {
    "Nenhum cabecalho foi lido; nada foi gravado (veja kalipto --help)\n",
    "Memoria insuficiente\n"};
// Notices that change nothing in the run, nor its exit status.
const std::set<std::string> kNotices = {
    "Aguardando outra execucao neste diretorio...\n",
    "Aviso: o diretorio nao pode ser travado; outra execucao ao mesmo tempo pode misturar as "
    "paginas\n"};

// Judges runs against the clean run and against runs in which the headers
// a run reports are folders and the patterns it reports are left out.
class Judge {
 public:
  explicit Judge(const Outcome& clean) : clean_(clean) {}

  // What is wrong with |run|, in which |error| was injected; empty if
  // nothing.
  std::string judge(const Outcome& run, int error, const Outcome& after) {
    std::string problems;
    if (run.status != 0 && run.status != 2) problems += "  exit status not 0 or 2\n";
    std::set<std::string> failedPages;
    std::string openFailures;
    bool failures = false;
    if (!splitErrors(run.err, &failedPages, &openFailures, &failures))
      problems += "  standard error holds other texts\n";
    if ((run.status == 2) != failures) problems += "  exit status 2 without a message\n";
    if (isInterruption(error) &&
        (run.status != 0 || run.out != clean_.out || run.pages != clean_.pages))
      problems += "  an interrupted call changed the run\n";
    problems += againstReference(run, failedPages, openFailures);
    if (after.status != 0 || after.pages != clean_.pages)
      problems += "  a plain run after it did not make the clean pages\n";
    return problems;
  }

 private:
  // Parts the standard error into write failures, by page name, and open
  // failures; false when it holds anything else.
  static bool splitErrors(const std::string& err, std::set<std::string>* pages,
                          std::string* openFailures, bool* failures) {
    const std::string prefix = kWriteFailure + "out" + platform::kPathSeparator;
    for (std::size_t at = 0; at < err.size();) {
      const std::size_t end = err.find('\n', at);
      if (end == std::string::npos) return false;
      const std::string line = err.substr(at, end + 1 - at);
      if (line == kOpenFailure) {
        *openFailures += line;
        *failures = true;
      } else if (line.rfind(prefix, 0) == 0) {
        pages->insert(line.substr(prefix.size(), line.size() - prefix.size() - 1));
        *failures = true;
      } else if (kRunFailures.count(line) != 0) {
        *failures = true;
      } else if (kNotices.count(line) == 0) {
        return false;
      }
      at = end + 1;
    }
    return true;
  }

  // The run against the clean run in which its reported headers are
  // folders and its reported patterns are left out.
  std::string againstReference(const Outcome& run, const std::set<std::string>& failedPages,
                               const std::string& openFailures) {
    std::set<std::string> folders;
    std::vector<std::string> args = kArgs;
    std::string out = run.out;
    std::string opened = openFailures;
    const std::string announce = "Carregando ";
    for (std::size_t at = run.out.find(announce); at != std::string::npos;
         at = run.out.find(announce, at + 1)) {
      const std::size_t start = at + announce.size();
      const std::size_t end = run.out.find(' ', start);
      if (end == std::string::npos) return "  standard output is garbled\n";
      if (end + 1 < run.out.size() && run.out[end + 1] == '\n') continue;  // loaded
      const std::string path = run.out.substr(start, end - start);
      if (path.find('*') != std::string::npos) {
        args.erase(std::find(args.begin(), args.end(), path));
        out.erase(out.find(announce + path + " "), announce.size() + path.size() + 1);
        opened.erase(0, kOpenFailure.size());
      } else {
        folders.insert(path);
      }
    }
    const Outcome& expected = reference(folders, args);
    std::string problems;
    if (out != expected.out) problems += "  standard output differs from the reference run's\n";
    if (opened != expected.err) problems += "  open failures differ from the reference run's\n";
    for (const auto& page : expected.pages) {
      if (failedPages.count(page.first) != 0) continue;
      const auto found = run.pages.find(page.first);
      if (found == run.pages.end() || found->second != page.second)
        problems += "  page " + page.first + " differs from the reference run's\n";
    }
    return problems;
  }

  const Outcome& reference(const std::set<std::string>& folders,
                           const std::vector<std::string>& args) {
    const auto key = std::make_pair(folders, args);
    auto found = references_.find(key);
    if (found == references_.end())
      found = references_.emplace(key, RunFolder(folders).run(args)).first;
    return found->second;
  }

  const Outcome& clean_;
  std::map<std::pair<std::set<std::string>, std::vector<std::string>>, Outcome> references_;
};

TEST(FaultSeamTest, EveryFailedCallIsReportedOrHarmless) {
  fault::startSession();
  const Outcome clean = RunFolder().run(kArgs);
  const std::map<std::string, std::size_t> calls = fault::endSession();
  ASSERT_EQ(0, clean.status) << clean.err;
  ASSERT_EQ(4u, clean.pages.size());  // the index and three classes
  ASSERT_FALSE(calls.empty()) << "the seam saw no call";

  const auto began = std::chrono::steady_clock::now();
  Judge judge(clean);
  std::size_t runs = 0, reported = 0;
  for (const auto& call : calls) {
    for (std::size_t nth = 1; nth <= call.second; ++nth) {
      for (int error : errorsFor(call.first)) {
        RunFolder folder;
        fault::startSession(call.first, nth, error);
        const Outcome run = folder.run(kArgs);
        fault::endSession();
        const Outcome after = folder.run(kArgs);
        ++runs;
        if (run.status == 2) ++reported;
        const std::string problems = judge.judge(run, error, after);
        EXPECT_EQ("", problems) << "error " << error << " on " << call.first << " #" << nth
                                << "\nstandard output:\n"
                                << run.out << "\nstandard error:\n"
                                << run.err;
      }
    }
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
  std::printf("%zu injected runs over %zu kinds of call, %zu reported, in %.2f s\n", runs,
              calls.size(), reported, took.count());
}

TEST(FolderLockTest, AFolderThatCannotBeOpenedIsLockedAllTheSame) {
  KALIPTO_SKIP_WITHOUT_POSIX("The POSIX calls");
  // The folder cannot be opened, as one that can be written but not read
  // (as root, only the seam can refuse it): two locks of it still exclude
  // each other, and the second says once that it waits.
  ScopedTempDir dir;
  fault::startSession("open", 1, EACCES);
  auto first = std::make_unique<platform::FolderLock>(dir.path(), [] { ADD_FAILURE(); });
  fault::endSession();
  ASSERT_TRUE(first->held());
  int waits = 0;
  fault::startSession("open", 1, EACCES);
  const platform::FolderLock second(dir.path(), [&] {
    ++waits;
    first.reset();  // as the other run ending
  });
  fault::endSession();
  EXPECT_TRUE(second.held());
  EXPECT_EQ(1, waits);
}

TEST(FolderLockTest, ALockThatCannotBeTakenIsSaidAndChangesNothing) {
  KALIPTO_SKIP_WITHOUT_POSIX("The POSIX calls");
  const Outcome clean = RunFolder().run(kArgs);
  for (const int error : {ENOLCK, EIO}) {
    RunFolder folder;
    fault::startSession("flock", 1, error);
    const Outcome run = folder.run(kArgs);
    fault::endSession();
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(*std::prev(kNotices.end()), run.err);
    EXPECT_EQ(clean.out, run.out);
    EXPECT_EQ(clean.pages, run.pages);
  }
}

// ---------------------------------------------------------------------------
// Entries swapped in a page's place while it is opened: the seam's hook
// changes the folder between two of the page writer's calls.

bool isOpenCall(const std::string& call) { return call == "open" || call == "CreateFileW"; }

// Runs |swap| once, right before the first call that follows a call named
// |after| (the first call at all when it is empty); calls of that name in a
// row count as one, so that "open" means after the last of the opens.
class SwapAtCall {
 public:
  SwapAtCall(std::string after, std::function<void()> swap)
      : after_(std::move(after)), swap_(std::move(swap)), seen_(after_.empty()) {
    fault::setHook([this](const char* call) { onCall(call); });
  }
  ~SwapAtCall() { fault::setHook(nullptr); }

  bool fired() const { return fired_; }

 private:
  void onCall(const std::string& call) {
    if (fired_) return;
    const bool named = after_ == "open" ? isOpenCall(call) : call == after_;
    if (!seen_ || named) {
      seen_ = seen_ || named;
      return;
    }
    fired_ = true;
    swap_();
  }

  std::string after_;
  std::function<void()> swap_;
  bool seen_;
  bool fired_ = false;
};

const std::string kVictimBytes = "bytes of a file outside the folder\n";
// A page as its writer composes it, line ends included: the file stores the
// bytes it is given.
const std::string kPageText = "<HTML>the page</HTML>\r\n";

TEST(PageSwapTest, AFileSwappedIntoAPagesPlaceKeepsItsBytes) {
  struct Case {
    const char* label;
    bool posixOnly;
    // What stands at the page's name |page| before the run, given the
    // victim outside the folder and a spare file in it.
    std::function<bool(const std::string& victim, const std::string& page)> plant;
    const char* after;  // the call after which the swap comes
    std::function<void(const std::string& victim, const std::string& page,
                       const std::string& spare)>
        swap;
    bool victimHoldsPage;  // the victim already holds the page's bytes
  };
  // Windows refuses to rename a file over one that is open: there the
  // swap cannot be made, and the case says so.
  bool renamed = true;
  const auto rename = [&renamed](const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::rename(fileSystemPath(from), fileSystemPath(to), error);
    renamed = !error;
    EXPECT_TRUE(!error || thisBuild() == Build::Windows) << error.message();
  };
  const Case cases[] = {
      // The page opened is the victim by its second name, which a rename
      // then takes away, leaving the victim one name, outside.
      {"a second name, renamed away after the open", false,
       [](const std::string& victim, const std::string& page) {
         return makeHardLink(victim, page);
       },
       "open",
       [&](const std::string&, const std::string& page, const std::string& spare) {
         rename(spare, page);
       },
       false},
      // The listing found a FIFO; between the look at it and what comes
      // next, the victim's second name takes its place.
      {"a FIFO, swapped for a second name after the look at it", true,
       [](const std::string&, const std::string& page) { return makeFifo(page); }, "lstat",
       [&](const std::string& victim, const std::string& page, const std::string& spare) {
         ASSERT_TRUE(removeFile(spare));
         ASSERT_TRUE(makeHardLink(victim, spare));
         rename(spare, page);
       },
       false},
      // A link to a file that already holds the page, swapped in right
      // before the open: the page must become a file of its own all the same.
      {"a link to a file holding the page, swapped in before the open", true,
       [](const std::string&, const std::string& page) {
         writeFile(page, "an old page\n");
         return true;
       },
       "",
       [&](const std::string& victim, const std::string& page, const std::string& spare) {
         ASSERT_TRUE(removeFile(spare));
         ASSERT_TRUE(makeSymlink(victim, spare));
         rename(spare, page);
       },
       true},
  };
  for (const Case& swapCase : cases) {
    SCOPED_TRACE(swapCase.label);
    if (swapCase.posixOnly && thisBuild() != Build::Posix) continue;
    ScopedTempDir dir;
    const std::string victim = dir.file("victim");
    const std::string folder = dir.file("out");
    ASSERT_TRUE(makeDirectory(folder));
    const std::string page = joined(folder, "Page.html"), spare = joined(folder, "spare");
    const std::string victimBytes = swapCase.victimHoldsPage ? kPageText : kVictimBytes;
    writeFile(victim, victimBytes);
    writeFile(spare, "a spare file\n");
    ASSERT_TRUE(swapCase.plant(victim, page));

    platform::PageFolder pages(folder);
    bool closed;
    renamed = true;
    {
      SwapAtCall swap(swapCase.after, [&] { swapCase.swap(victim, page, spare); });
      platform::TextFile file(page, &pages);
      file.write(kPageText.data(), kPageText.size());
      closed = file.close();
      EXPECT_TRUE(swap.fired());
    }
    if (!renamed) {
      std::printf("skipped \"%s\": the system refused the rename over an open file\n",
                  swapCase.label);
      continue;
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(victimBytes, readFile(victim));
    EXPECT_TRUE(isPlainFile(page));
    EXPECT_EQ(kPageText, readFile(page));
  }
}

TEST(WriteCapTest, APageWriterThatDoesNotStopFailsAtTheCap) {
  // Past the bytes a test allows, every write fails as on a full disk: the
  // page is reported, and the file stops there.
  constexpr std::uint64_t kCap = 1 << 16;
  ScopedTempDir dir;
  const std::string block(1 << 12, 'x');
  fault::resetWrittenBytes(kCap);
  platform::TextFile file(dir.file("Page.html"), nullptr);
  for (int i = 0; i < 64 && file.good(); ++i) file.write(block.data(), block.size());
  EXPECT_FALSE(file.close());
  fault::resetWrittenBytes();
  EXPECT_LE(fileSize(dir.file("Page.html")), static_cast<long long>(kCap));
}

TEST(PageSwapTest, AFileThatCanOnlyBeWrittenIsRewrittenWhole) {
  // An existing page that cannot be opened for reading (here the seam
  // refuses it, as a mode would) is written from its start, after the same
  // checks, and cut to the page's length.
  KALIPTO_SKIP_WITHOUT_POSIX("The POSIX calls");
  ScopedTempDir dir;
  const std::string page = dir.file("Page.html");
  writeFile(page, std::string(3 * kPageText.size(), 'o'));
  platform::PageFolder pages(dir.path());
  fault::startSession("open", 1, EACCES);
  {
    platform::TextFile file(page, &pages);
    file.write(kPageText.data(), kPageText.size());
    EXPECT_TRUE(file.close());
  }
  const std::map<std::string, std::size_t> calls = fault::endSession();
  EXPECT_EQ(kPageText, readFile(page));
  EXPECT_TRUE(isPlainFile(page));
  EXPECT_EQ(1u, calls.count("fstatat")) << "written without the check";
}

TEST(PageSwapTest, AnUnchangedPageIsOnlyRead) {
  // The page's own file, already holding the page, is looked at no more
  // than it takes to compare it: nothing is written, so nothing is claimed.
  KALIPTO_SKIP_WITHOUT_POSIX("The POSIX calls");
  ScopedTempDir dir;
  const std::string page = dir.file("Page.html");
  writeFile(page, kPageText);
  platform::PageFolder pages(dir.path());
  fault::startSession();
  {
    platform::TextFile file(page, &pages);
    file.write(kPageText.data(), kPageText.size());
    EXPECT_TRUE(file.close());
  }
  const std::map<std::string, std::size_t> calls = fault::endSession();
  const std::map<std::string, std::size_t> expected = {
      {"open", 1}, {"fstat", 1}, {"pread", 1}, {"close", 1}};
  EXPECT_EQ(expected, calls);
}

}  // namespace
}  // namespace testing
}  // namespace kalipto
