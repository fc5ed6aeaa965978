/*
 * Judges a run of a tool in which one call was made to fail, by its exit status, its two output
 * streams and the folder it left. Seeding turns a clean set of pages into an awkward earlier
 * folder, planting puts that on disk, and looking at the folder yields the state that is compared.
 * The judge holds the state before the run and a function giving reference runs; with two empty
 * sets that function gives the clean run. A verdict gathers problems as text, and an empty text
 * means the run passed. The plain run made after the faulted one must end just as the clean run
 * did.
 */
#include "fault_judge.h"

#include <algorithm>
#include <utility>

#include "console_texts.h"
#include "test_util.h"

namespace kalipto {
namespace testing {

namespace {

// A folder that held |earlier| once |written| are written into it.
Pages overlaid(const Pages& earlier, const Pages& written) {
  Pages folder = written;
  folder.insert(earlier.begin(), earlier.end());  // adds only the pages not written
  return folder;
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// One header or pattern named on standard output; it counts as loaded when a line end follows its
// name and space.
struct Announcement {
  std::string path;
  bool loaded;
  bool operator==(const Announcement& other) const {
    return path == other.path && loaded == other.loaded;
  }
};

// Splits a run's standard output into its announcements of the headers
// and patterns and what follows them. Returns false when it does not have
// that shape.
bool parseConsole(const std::string& out, const std::string& lineEnd,
                  std::vector<Announcement>* announced, std::string* rest) {
  const std::string& word = texts::kLoading;
  std::size_t at = 0;
  // An entry is the word, a path and a space, with a line end only if it loaded. An unloaded entry
  // is thus followed on the same line by the next one: word, "a.h ", word, "b.h ", line end gives
  // a.h unloaded and b.h loaded. The first text that is not the word starts the rest.
  while (out.compare(at, word.size(), word) == 0) {
    at += word.size();
    const std::size_t end = out.find(' ', at);
    if (end == std::string::npos) return false;
    const std::string path = out.substr(at, end - at);
    at = end + 1;
    const bool loaded = out.compare(at, lineEnd.size(), lineEnd) == 0;
    if (loaded) at += lineEnd.size();
    announced->push_back({path, loaded});
  }
  *rest = out.substr(at);
  return true;
}

bool isPattern(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

}  // namespace

// Builds an earlier folder in which pages differ from |made| in five ways: one byte changed, too
// long, too short, a symbolic link and a hard link.
Seed seedOver(const Pages& made) {
  std::vector<std::string> names;
  for (const auto& page : made)
    if (page.first != "index.html") names.push_back(page.first);
  // The largest page differs part way, deep in it; the others take the
  // other roles in the order of their names.
  const auto largest = std::max_element(names.begin(), names.end(), [&](auto& a, auto& b) {
    return made.at(a).size() < made.at(b).size();
  });
  Seed seed;
  seed.pages = made;
  // One page for each of the five roles is needed; with fewer the seed is a plain copy. Returning
  // here also keeps |largest| from being dereferenced when there are no names.
  if (names.size() < 5) return seed;
  std::string& differing = seed.pages[*largest];
  // A page of 300 bytes is changed at index 200, so its size and its first 200 bytes still match.
  char& changed = differing[differing.size() * 2 / 3];
  changed = changed == 'x' ? 'y' : 'x';
  // Erased only after its last use, since this invalidates |largest|; names[0] to names[3] are
  // then the other pages.
  names.erase(largest);
  // The hex escape ends at the "o" because that is not a hex digit; a letter from a to f there
  // would be taken into it.
  const std::string older = "<P>Uma vers\xE3o antiga.</P>\r\n";
  seed.pages[names[0]] += "<P>O fim de uma vers\xE3o antiga.</P>\r\n";
  seed.pages[names[1]].resize(made.at(names[1]).size() / 2);
  // The name leaves |pages| because a link will stand there, and its bytes live in |outside|
  // instead.
  seed.pages.erase(names[2]);
  seed.outside["older-link.html"] = made.at(names[2]).substr(0, 40) + older;
  seed.links[names[2]] = "older-link.html";
  seed.pages.erase(names[3]);
  seed.outside["older-second.html"] = made.at(names[3]).substr(0, 40) + older;
  seed.second[names[3]] = "older-second.html";
  return seed;
}

// Returns the seed less the links that could not be made, so the caller knows which roles are
// really on disk. The outside files are written first because a hard link needs an existing
// target.
Seed plant(const Seed& seed, const std::string& folder, const std::string& beside) {
  Seed planted = seed;
  for (const auto& page : seed.pages) writeFile(inFolder(folder, page.first), page.second);
  for (const auto& file : seed.outside) writeFile(inFolder(beside, file.first), file.second);
  for (const auto& link : seed.links)
    if (!makeSymlink(inFolder(beside, link.second), inFolder(folder, link.first)))
      planted.links.erase(link.first);
  for (const auto& link : seed.second)
    if (!makeHardLink(inFolder(beside, link.second), inFolder(folder, link.first)))
      planted.second.erase(link.first);
  return planted;
}

FolderState lookAt(const std::string& folder, const std::string& beside, const Seed& seed) {
  FolderState state;
  for (const std::string& name : listFolder(folder)) {
    const std::string path = inFolder(folder, name);
    state.pages[name] = readFile(path);
    // On Windows a second name is a plain file too: its bytes, an older
    // page's, tell it apart from the page.
    if (!isPlainFile(path)) state.notOwn.insert(name);
  }
  for (const auto& file : seed.outside) {
    const std::string path = inFolder(beside, file.first);
    // A marker stands in for a deleted file, so that the loss shows up as a difference when the
    // states are compared.
    state.outside[file.first] = fileExists(path) ? readFile(path) : "(gone)";
  }
  return state;
}

// What standard error reported. Open failures are only counted, as their message names no file,
// while write failures are kept by page.
struct FaultJudge::Errors {
  std::size_t openFailures = 0;
  std::set<std::string> failedPages;
  bool failure = false;
  bool nothingRead = false;
  bool outOfMemory = false;
};

FaultJudge::FaultJudge(Spelling spelling, FolderState before, Reference reference)
    : spelling_(std::move(spelling)),
      before_(std::move(before)),
      reference_(std::move(reference)) {}

// EINTR counts as retried for every call, EAGAIN only for the writing ones: EAGAIN from "read"
// gives false.
bool FaultJudge::retried(const std::string& call, const std::string& error) {
  return error == "EINTR" ||
         (error == "EAGAIN" && (call == "write" || call == "pwrite" || call == "pwrite64"));
}

FolderState FaultJudge::cleanFolder() const {
  FolderState folder = before_;
  const Pages& written = reference_({}, {}).folder.pages;
  folder.pages = overlaid(before_.pages, written);
  // A page that was written has become a file of its own; links under names the run did not write
  // stay links.
  for (const auto& page : written) folder.notOwn.erase(page.first);
  return folder;
}

Verdict FaultJudge::judge(const Injected& injected, const FaultedRun& run,
                          const FaultedRun& after) const {
  const FaultedRun& clean = reference_({}, {});
  Verdict verdict;
  std::string& problems = verdict.problems;
  if (run.status != 0 && run.status != 2)
    problems += "  exit status " + std::to_string(run.status) + "\n";
  const Errors errors = splitErrors(run, &problems);
  // Status 2 and a failure message must come together: either one without the other is a problem.
  if ((run.status == 2) != errors.failure)
    problems += "  exit status " + std::to_string(run.status) + " with " +
                std::to_string(run.err.size()) + " bytes on standard error\n";
  // Catches a page written through a link, which would alter the file beside the folder instead of
  // replacing the link.
  if (run.folder.outside != before_.outside) problems += "  a file outside the folder changed\n";

  // Tested before the retried calls, so a lost console write is judged by its shortened output
  // whatever its error was. The pages must still all be written.
  if (injected.consoleWriteLost) {
    verdict.outcome = Outcome::ConsoleLost;
    if (run.out != injected.outLessLostWrite)
      problems += "  standard output is not the clean run's less one write\n";
    problems += folderAfter(run.folder, clean.folder.pages, {});
  } else if (retried(injected.call, injected.error)) {
    verdict.outcome = Outcome::Unaffected;
    if (run.status != 0) problems += "  a call the tool retries failed the run\n";
    if (run.out != clean.out) problems += "  standard output differs from the clean run's\n";
    problems += folderAfter(run.folder, clean.folder.pages, {});
  } else {
    verdict.outcome = run.status == 0 ? Outcome::Unaffected : Outcome::Reported;
    if (errors.nothingRead) {
      // Links are compared as well as bytes, since a link replaced by a file with the same content
      // would leave |pages| equal.
      if (run.folder.pages != before_.pages || run.folder.notOwn != before_.notOwn)
        problems += "  a run that read no header changed the folder\n";
    } else if (!errors.outOfMemory) {
      problems += againstReference(run, errors);
    }
    if (!injected.closedPage.empty() && errors.failedPages.count(injected.closedPage) == 0)
      problems += "  the failed close of " + injected.closedPage + " was not reported\n";
  }

  std::string again;
  if (after.status != 0 || after.out != clean.out || !after.err.empty())
    again += "  it did not end as the clean run did\n";
  if (after.folder.outside != before_.outside) again += "  a file outside the folder changed\n";
  // Leftovers of the faulted run surface here as pages that differ or should not be there.
  again += folderAfter(after.folder, clean.folder.pages, {});
  if (!again.empty()) problems += "  the plain run after it:\n" + again;
  // |problems| refers to the verdict's own text, so any problem found above overrides the outcome
  // chosen earlier.
  if (!problems.empty()) verdict.outcome = Outcome::Broken;
  return verdict;
}

// Sorts standard error line by line. Unknown lines and an unfinished last line go to |problems|
// and do not count as failures. The line end must not be empty, as it is what moves the scan past
// an empty line.
FaultJudge::Errors FaultJudge::splitErrors(const FaultedRun& run, std::string* problems) const {
  Errors errors;
  const std::string writeFailure = texts::kWriteFailure + spelling_.pagePrefix;
  for (std::size_t at = 0; at < run.err.size();) {
    const std::size_t end = run.err.find(spelling_.lineEnd, at);
    if (end == std::string::npos) {
      *problems += "  standard error ends without a line end\n";
      break;
    }
    const std::string line = run.err.substr(at, end - at);
    at = end + spelling_.lineEnd.size();
    if (line == texts::kOpenFailure) {
      // The prefix includes the page prefix, so what remains is the bare name used as a key in
      // |Pages|; a line with no name after it is not accepted.
      ++errors.openFailures;
    } else if (line.rfind(writeFailure, 0) == 0 && line.size() > writeFailure.size()) {
      errors.failedPages.insert(line.substr(writeFailure.size()));
    } else if (line == texts::kNothingRead) {
      errors.nothingRead = true;
    } else if (line == texts::kOutOfMemory) {
      errors.outOfMemory = true;
    } else if (line == texts::kWaiting || line == texts::kUnlocked) {
      continue;  // changes nothing, nor the exit status
    } else {
      *problems += "  not a failure message on standard error: \"" + line + "\"\n";
      continue;
    }
    errors.failure = true;
  }
  return errors;
}

// The run against the clean run in which the headers reported here are
// folders and the patterns reported here are left out.
std::string FaultJudge::againstReference(const FaultedRun& run, const Errors& errors) const {
  std::vector<Announcement> announced;
  std::string rest;
  if (!parseConsole(run.out, spelling_.lineEnd, &announced, &rest))
    return "  standard output is garbled\n";
  // Unloaded headers stay in |kept| because the reference run announces them too, also unloaded;
  // unloaded patterns are absent from it. With a.h and b*.h unloaded and c.h loaded, |folders| is
  // {a.h}, |dropped| is {b*.h}, |kept| is a.h and c.h, and two open failures are expected.
  std::set<std::string> folders, dropped;
  std::vector<Announcement> kept;
  for (const Announcement& entry : announced) {
    if (entry.loaded) {
      kept.push_back(entry);
    } else if (isPattern(entry.path)) {
      dropped.insert(entry.path);
    } else {
      folders.insert(entry.path);
      kept.push_back(entry);
    }
  }
  std::string problems;
  if (errors.openFailures != folders.size() + dropped.size())
    problems += "  " + std::to_string(errors.openFailures) + " open failures for " +
                std::to_string(folders.size() + dropped.size()) + " entries not loaded\n";
  const FaultedRun& expected = reference_(folders, dropped);
  std::vector<Announcement> expectedAnnounced;
  std::string expectedRest;
  if (!parseConsole(expected.out, spelling_.lineEnd, &expectedAnnounced, &expectedRest) ||
      kept != expectedAnnounced || rest != expectedRest)
    problems += "  standard output differs from the reference run's\n";
  // Pages whose write failure was reported are exempt from the comparison; all others must match.
  return problems + folderAfter(run.folder, expected.folder.pages, errors.failedPages);
}

// |folder| against the earlier folder with |written| written into it, but
// for the pages in |failed|: each page written a file of its own.
std::string FaultJudge::folderAfter(const FolderState& folder, const Pages& written,
                                    const std::set<std::string>& failed) const {
  const Pages expected = overlaid(before_.pages, written);
  std::string problems;
  for (const auto& page : expected) {
    // A page reported as failed may be missing, old or incomplete.
    if (failed.count(page.first) != 0) continue;
    const auto found = folder.pages.find(page.first);
    if (found == folder.pages.end())
      problems += "  " + page.first + " is missing\n";
    else if (found->second != page.second)
      problems += "  " + page.first + " differs from the reference run's\n";
    else if (written.count(page.first) != 0 && folder.notOwn.count(page.first) != 0)
      problems += "  " + page.first + " is not a file of its own\n";
  }
  // Finds names that neither the earlier folder nor the written pages account for.
  for (const auto& page : folder.pages)
    if (expected.count(page.first) == 0 && failed.count(page.first) == 0)
      problems += "  " + page.first + " should not be there\n";
  return problems;
}

}  // namespace testing
}  // namespace kalipto
