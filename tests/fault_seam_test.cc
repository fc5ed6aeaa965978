// An in-process fault sweep: a small run of the tool's loading and page
// writing, made again and again with the fault seam failing one raw system
// call at a time, each call the clean run makes in turn, with each error that
// call can meet. It runs wherever the tool runs, in a fraction of a second.
// It is done twice, as the strace sweep is: into an empty folder, and over a
// folder that holds an earlier run's pages, some as the run makes them, some
// differing, longer or shorter, and a link and a second name of a file in
// page places, so that pages are compared, rewritten in place, cut and
// replaced. Every run is held to the tool's promises by the judge both
// sweeps share (fault_judge.h).

#include "platform/fault_seam.h"

#include <gtest/gtest.h>

#include <array>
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

#include "console_texts.h"
#include "driver/add_files.h"
#include "driver/generate.h"
#include "driver/shelf.h"
#include "fault_judge.h"
#include "page_test_util.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "scan/doc_set.h"
#include "test_util.h"

namespace kalipto {
namespace testing {
namespace {

namespace fault = platform::fault;

// One header found by a pattern and one named.
const std::vector<std::string> kArgs = {"in/a*.h", "in/b.h"};

const std::string kHeaderA =
    "/**\nA raiz.\n*/\nclass Alpha {\npublic:\n/**\nO valor.\n*/\nint valor() const;\n};\n"
    "/**\nDeriva.\n*/\nclass Beta : public Alpha {\n};\n";
const std::string kHeaderB =
    "/**\nMais longe.\n*/\nclass Gamma : public Beta {\n};\n"
    "/**\nAo lado.\n*/\nclass Delta : public Alpha {\n};\n"
    "/**\nSem parentes.\n*/\nclass Epsilon {\n};\n";

std::string joined(const std::string& folder, const std::string& name) {
  return folder + platform::kPathSeparator + name;
}

bool isCloseCall(const std::string& call) { return call == "close" || call == "CloseHandle"; }

// The raw calls of a clean run, through the seam's hook: which of its
// closes close a page file, and, at each, the names then in the folder of
// pages.
class CallLog {
 public:
  explicit CallLog(std::string pages) : pages_(std::move(pages)) {
    fault::setHook([this](const char* call) { onCall(call); });
  }
  ~CallLog() { fault::setHook(nullptr); }
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  // The number of each page close among the closes, in the order made,
  // and the names in the folder at each.
  const std::vector<std::pair<std::size_t, std::vector<std::string>>>& pageCloses() const {
    return pageCloses_;
  }

 private:
  void onCall(const std::string& call) {
    if (call == "page close") {
      pageClose_ = true;
    } else if (isCloseCall(call)) {
      ++closes_;
      if (pageClose_) pageCloses_.emplace_back(closes_, listFolder(pages_));
      pageClose_ = false;
    }
  }

  std::string pages_;
  bool pageClose_ = false;  // the next close is a page's
  std::size_t closes_ = 0;
  std::vector<std::pair<std::size_t, std::vector<std::string>>> pageCloses_;
};

// A folder with the inputs in "in" (those of |folders| made folders
// instead) and the pages in "out", which holds |seed|, its outside files
// beside it.
class RunFolder {
 public:
  explicit RunFolder(const std::set<std::string>& folders = {}, const Seed& seed = {}) {
    makeDirectory(dir_.file("in"));
    makeDirectory(dir_.file("out"));
    writeFile(joined(dir_.file("in"), "a.h"), kHeaderA);
    writeFile(joined(dir_.file("in"), "b.h"), kHeaderB);
    for (const std::string& path : folders) {
      const std::string inside = joined(dir_.file("in"), path.substr(3));  // past "in/"
      removeFile(inside);
      makeDirectory(inside);
    }
    seed_ = plant(seed, pages(), dir_.path());
  }

  std::string pages() const { return dir_.file("out"); }
  const Seed& seed() const { return seed_; }
  FolderState state() const { return lookAt(pages(), dir_.path(), seed_); }

  // Runs the tool's loading and generation over |args| in this folder.
  FaultedRun run(const std::vector<std::string>& args) const {
    const std::string previous = currentDirectory();
    EXPECT_TRUE(changeDirectory(dir_.path()));
    FaultedRun outcome;
    {
      DocSet docs;
      Shelf shelf;
      RecordingConsole console;
      platform::ReadRoom scratch;
      std::size_t headersRead = 0;
      bool opened = true;
      for (const std::string& arg : args)
        if (!addFiles(docs, shelf, arg, console, &scratch, &headersRead)) opened = false;
      const bool written = generate(docs, shelf, "out", console);
      console.flushOut();
      outcome.status = opened && written ? 0 : 2;
      for (const auto& piece : console.emitted)
        (piece.first == platform::ConsoleStream::Output ? outcome.out : outcome.err) +=
            piece.second;
    }
    EXPECT_TRUE(changeDirectory(previous));
    outcome.folder = state();
    return outcome;
  }

 private:
  ScopedTempDir dir_;
  Seed seed_;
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

// An error as the judge names it: errno's name, or the Windows number.
std::string errorName(int error) {
  if (thisBuild() == Build::Windows) return std::to_string(error);
  static const std::map<int, std::string> names = {
      {EIO, "EIO"},       {ENOSPC, "ENOSPC"}, {EAGAIN, "EAGAIN"}, {EINTR, "EINTR"},
      {EACCES, "EACCES"}, {EMFILE, "EMFILE"}, {EINVAL, "EINVAL"}};
  const auto found = names.find(error);
  return found == names.end() ? std::to_string(error) : found->second;
}

// Clean runs over inputs in which some headers are folders and without some
// patterns, made once for each such variant.
class References {
 public:
  const FaultedRun& get(const std::set<std::string>& folders,
                        const std::set<std::string>& dropped) {
    const auto key = std::make_pair(folders, dropped);
    auto found = runs_.find(key);
    if (found == runs_.end()) {
      std::vector<std::string> args;
      for (const std::string& arg : kArgs)
        if (dropped.count(arg) == 0) args.push_back(arg);
      found = runs_.emplace(key, RunFolder(folders).run(args)).first;
    }
    return found->second;
  }

 private:
  std::map<std::pair<std::set<std::string>, std::set<std::string>>, FaultedRun> runs_;
};

// The outcomes of a sweep's runs for each call, printed as a table.
class SweepLog {
 public:
  void record(const std::string& call, Outcome outcome) {
    ++tallies_[call][static_cast<std::size_t>(outcome)];
  }

  void print(const char* title, double seconds) const {
    std::printf("%s\n%-26s %6s %10s %9s %7s\n", title, "call", "runs", "unaffected", "reported",
                "broken");
    std::size_t runs = 0;
    for (const auto& entry : tallies_) {
      const auto& counts = entry.second;
      const std::size_t total = counts[0] + counts[1] + counts[2] + counts[3];
      runs += total;
      std::printf("%-26s %6zu %10zu %9zu %7zu\n", entry.first.c_str(), total,
                  counts[static_cast<std::size_t>(Outcome::Unaffected)],
                  counts[static_cast<std::size_t>(Outcome::Reported)],
                  counts[static_cast<std::size_t>(Outcome::Broken)]);
    }
    std::printf(
        "%zu injected runs over %zu kinds of call, each followed by a plain one, in %.2f s\n", runs,
        tallies_.size(), seconds);
  }

 private:
  std::map<std::string, std::array<std::size_t, 4>> tallies_;
};

// Fails each call a clean run into a folder that holds |seed| makes, in
// turn, with each of its errors, and holds each run to the judge.
void sweep(const char* title, const Seed& seed) {
  References references;
  const FaultedRun& fresh = references.get({}, {});
  ASSERT_EQ(0, fresh.status) << fresh.err;
  ASSERT_EQ(6u, fresh.folder.pages.size());  // the index and five classes

  // The page each page close closes: a page is closed in the order the run
  // writes it, which a first run shows by the name it adds.
  std::vector<std::string> order;
  {
    RunFolder folder;
    CallLog log(folder.pages());
    folder.run(kArgs);
    std::set<std::string> seen;
    for (const auto& close : log.pageCloses())
      for (const std::string& name : close.second)
        if (seen.insert(name).second) order.push_back(name);
  }
  ASSERT_EQ(fresh.folder.pages.size(), order.size());

  RunFolder cleanFolder({}, seed);
  const FolderState before = cleanFolder.state();
  std::map<std::string, std::size_t> calls;
  std::map<std::size_t, std::string> pageOfClose;
  {
    CallLog log(cleanFolder.pages());
    fault::startSession();
    const FaultedRun clean = cleanFolder.run(kArgs);
    calls = fault::endSession();
    ASSERT_EQ(0, clean.status) << clean.err;
    ASSERT_EQ(order.size(), log.pageCloses().size());
    for (std::size_t i = 0; i < order.size(); ++i)
      pageOfClose[log.pageCloses()[i].first] = order[i];
  }
  ASSERT_FALSE(calls.empty()) << "the seam saw no call";

  const FaultJudge judge({"\n", std::string("out") + platform::kPathSeparator}, before,
                         [&](const std::set<std::string>& folders,
                             const std::set<std::string>& dropped) -> const FaultedRun& {
                           return references.get(folders, dropped);
                         });
  const auto began = std::chrono::steady_clock::now();
  SweepLog log;
  for (const auto& call : calls) {
    for (std::size_t nth = 1; nth <= call.second; ++nth) {
      for (int error : errorsFor(call.first)) {
        RunFolder folder({}, seed);
        fault::startSession(call.first, nth, error);
        const FaultedRun run = folder.run(kArgs);
        fault::endSession();
        const FaultedRun after = folder.run(kArgs);
        Injected injected;
        injected.call = call.first;
        injected.error = errorName(error);
        if (isCloseCall(call.first) && pageOfClose.count(nth) != 0)
          injected.closedPage = pageOfClose[nth];
        const Verdict verdict = judge.judge(injected, run, after);
        log.record(call.first, verdict.outcome);
        EXPECT_EQ("", verdict.problems) << "error " << injected.error << " on " << call.first
                                        << " #" << nth << "\nstandard output:\n"
                                        << run.out << "\nstandard error:\n"
                                        << run.err;
      }
    }
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
  log.print(title, took.count());
}

TEST(FaultSeamTest, EveryFailedCallIsReportedOrHarmless) {
  sweep("In process, a first run into an empty folder:", {});
}

TEST(FaultSeamTest, EveryFailedCallOverEarlierPagesIsReportedOrHarmless) {
  References references;
  const Seed seed = seedOver(references.get({}, {}).folder.pages);
  // The fixture is what it says: each kind of earlier entry is there, the
  // link where the system makes one.
  ASSERT_EQ(1u, seed.links.size());
  ASSERT_EQ(1u, seed.second.size());
  const Seed planted = RunFolder({}, seed).seed();
  EXPECT_EQ(1u, planted.second.size()) << "no second name could be made";
  EXPECT_TRUE(planted.links.size() == 1 || thisBuild() == Build::Windows);
  sweep("In process, a re-run over earlier pages:", seed);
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
  const FaultedRun clean = RunFolder().run(kArgs);
  for (const int error : {ENOLCK, EIO}) {
    RunFolder folder;
    fault::startSession("flock", 1, error);
    const FaultedRun run = folder.run(kArgs);
    fault::endSession();
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(texts::kUnlocked + "\n", run.err);
    EXPECT_EQ(clean.out, run.out);
    EXPECT_EQ(clean.folder.pages, run.folder.pages);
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
