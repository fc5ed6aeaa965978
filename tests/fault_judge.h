// One judge of a run of the tool in which one system call was failed, for
// both fault sweeps: the one that fails the executable's calls from outside
// (fault_injection_test.cc) and the one that fails them in process through
// the fault seam (fault_seam_test.cc). Given the run's exit status, its
// console, the folder of pages before and after, and what was failed, it
// says which of the tool's promises the run broke:
//   - the exit status is 0 or 2, and 2 exactly when the standard error holds
//     a failure; the standard error holds nothing but the failures (a header
//     or pattern not read, a page not written, nothing read, memory run out)
//     and the two notices, which change nothing (waiting for another run,
//     a folder that cannot be locked);
//   - a call the tool retries (an interrupted one, a write that could not be
//     made at once) leaves the run as the clean one;
//   - a failed write to the standard output is dropped, and nothing else
//     changes;
//   - any other failed call is reported or harmless: a header reported as
//     not opened makes the run the same as one in which that header is a
//     folder, a pattern reported the same as one without that pattern,
//     console and pages alike, but for the pages named in a write failure;
//   - a page whose close failed is reported;
//   - a run that read no header and failed writes nothing;
//   - a page the run does not write keeps its earlier bytes, and no byte
//     outside the folder changes: nothing is written through a link or a
//     second name of a file in a page's place, and a page the run writes is
//     a file of its own, whatever stood at its name;
//   - a plain run after it, over what it left, makes the clean run's pages.

#ifndef KALIPTO_TESTS_FAULT_JUDGE_H_
#define KALIPTO_TESTS_FAULT_JUDGE_H_

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kalipto {
namespace testing {

/// Files by name, and their bytes.
using Pages = std::map<std::string, std::string>;

/// What a folder of pages holds before a re-run: an earlier run's pages,
/// some as the run makes them, some not, and entries in page places that
/// are not files of their own.
struct Seed {
  Pages pages;                               ///< plain files in the folder
  Pages outside;                             ///< files beside the folder
  std::map<std::string, std::string> links;  ///< page name: the outside file it links to
  std::map<std::string, std::string>
      second;  ///< page name: the outside file it is a second name of
};

/// The pages |made| of a clean run as a re-run finds them: one differing
/// part way, one longer, one shorter, one a symbolic link to a file outside
/// the folder and one a second name of another such file, each outside
/// file holding an older page; the others as the run makes them. The five
/// pages are the first five of |made| after the index; there must be six.
Seed seedOver(const Pages& made);

/// Puts |seed| in |folder|, its outside files in |beside|. A link the
/// system cannot make is left out: returns the seed as planted.
Seed plant(const Seed& seed, const std::string& folder, const std::string& beside);

/// A folder of pages as a run found or left it.
struct FolderState {
  Pages pages;                   ///< every entry of the folder, its bytes read through any link
  Pages outside;                 ///< the seed's outside files
  std::set<std::string> notOwn;  ///< entries that are not a plain file of one name (a link)
};

/// What |folder| (seeded with |seed|, outside files in |beside|) holds now.
/// REQUIRES: no FIFO in |folder|, whose bytes are read.
FolderState lookAt(const std::string& folder, const std::string& beside, const Seed& seed);

/// A run as the judge sees it.
struct FaultedRun {
  int status = -1;
  std::string out, err;
  FolderState folder;
};

/// The call failed, as the judge needs to know it.
struct Injected {
  std::string call;               ///< the system's name of the call ("write", "WriteFile")
  std::string error;              ///< the errno name ("EINTR"), or a Windows error number
  std::string closedPage;         ///< a failed close of a page: the page's name
  bool consoleWriteLost = false;  ///< a failed write to the standard output
  std::string outLessLostWrite;   ///< then the clean standard output less that write
};

/// How the runs judged spell their console.
struct Spelling {
  std::string lineEnd;     ///< "\r\n" from the executable, "\n" in process
  std::string pagePrefix;  ///< a page's path in a write failure before its name
};

enum class Outcome { Unaffected, ConsoleLost, Reported, Broken };

struct Verdict {
  Outcome outcome = Outcome::Broken;
  std::string problems;  ///< one line a broken promise; empty when all held
};

class FaultJudge {
 public:
  /// The clean run into an empty folder, with the headers |folders| (as
  /// the run names them) made folders and the patterns |dropped| left out;
  /// the judge asks for each such variant it meets.
  using Reference = std::function<const FaultedRun&(const std::set<std::string>& folders,
                                                    const std::set<std::string>& dropped)>;

  /// Judges runs into folders that held |before|.
  FaultJudge(Spelling spelling, FolderState before, Reference reference);

  /// |run| is the run in which |injected| was failed, |after| the plain run
  /// after it over what it left.
  Verdict judge(const Injected& injected, const FaultedRun& run, const FaultedRun& after) const;

  /// Whether the tool retries |call| failed with |error|, so that the run
  /// must not show it.
  static bool retried(const std::string& call, const std::string& error);

  /// The folder as it must be once the clean run's pages are written.
  FolderState cleanFolder() const;

 private:
  struct Errors;
  Errors splitErrors(const FaultedRun& run, std::string* problems) const;
  std::string againstReference(const FaultedRun& run, const Errors& errors) const;
  std::string folderAfter(const FolderState& folder, const Pages& written,
                          const std::set<std::string>& failed) const;

  Spelling spelling_;
  FolderState before_;
  Reference reference_;
};

}  // namespace testing
}  // namespace kalipto

#endif  // KALIPTO_TESTS_FAULT_JUDGE_H_
