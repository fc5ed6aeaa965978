// A fault-injection sweep over whole runs of the executable. strace's
// syscall tampering fails one system call of a small run at a time, every
// call the tool makes in turn, with each error that call can meet. It is
// done twice: over a first run into an empty folder, and over a re-run into
// a folder that holds an earlier run's pages (fault_judge.h, seedOver): some
// as the run makes them, one that differs part way, one longer, one
// shorter, a link and a second name of a file in page places, so that pages
// are compared, rewritten in place, cut and replaced. Every run ends by
// itself, in time, never by a signal, fails the very call meant, and is
// held to the promises of the judge the in-process sweep shares
// (fault_judge.h). The tool retries an interrupted call (a close that was
// interrupted has closed) and waits for a write that could not be made at
// once; a read that could not be made at once is a read error.
//
// Memory calls (mmap, munmap, brk, mprotect) are not swept: the allocator
// falls back from one to another, so a single failed call tells little.
// Memory that runs out is tested whole, under an address-space limit
// (fault_test.cc): a header too large to hold is reported like one that
// cannot be read, a page like one that cannot be written. Calls the tool
// does not make in a clean run (poll, which only follows a write that could
// not be made at once) are not reached by failing a single call.
//
// Without strace on the PATH the sweep is skipped, unless
// KALIPTO_REQUIRE_STRACE=1 asks for it (as CI does), which makes it fail.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console_texts.h"
#include "fault_judge.h"
#include "test_util.h"

namespace kalipto {
namespace testing {
namespace {

// ---------------------------------------------------------------------------
// What is swept.

struct CallFaults {
  const char* call;
  std::vector<const char*> errors;
};

// Where a call has aliases on other machines (open for openat, the stat
// family), each is listed; the ones a clean run does not make are left out.
const std::vector<const char*> kOpenErrors = {"EACCES", "EMFILE", "ENOSPC", "EIO", "EINTR"};
const std::vector<const char*> kStatErrors = {"EIO", "EACCES", "EINTR"};
const std::vector<const char*> kFcntlErrors = {"EIO", "EINTR"};
const std::vector<const char*> kReadErrors = {"EIO", "EAGAIN", "EINTR"};
const std::vector<const char*> kWriteErrors = {"EIO", "ENOSPC", "EAGAIN", "EINTR"};
const CallFaults kSweep[] = {
    {"openat", kOpenErrors},
    {"open", kOpenErrors},
    {"read", kReadErrors},
    {"pread64", kReadErrors},
    {"write", kWriteErrors},
    {"pwrite64", kWriteErrors},
    {"lseek", {"EIO", "EINVAL", "EINTR"}},
    {"ftruncate", {"EIO", "EPERM", "EINTR"}},
    {"close", {"EIO", "ENOSPC", "EINTR"}},
    {"newfstatat", kStatErrors},
    {"fstat", kStatErrors},
    {"lstat", kStatErrors},
    {"stat", kStatErrors},
    {"statx", kStatErrors},
    {"getdents64", {"EIO", "EINTR"}},
    {"fcntl", kFcntlErrors},
    {"fcntl64", kFcntlErrors},
    {"flock", {"ENOLCK", "EINTR"}},
    {"unlink", {"EIO", "EACCES", "EINTR"}},
};

constexpr int kParallelRuns = 4;
constexpr auto kRunTimeLimit = std::chrono::seconds(30);

// ---------------------------------------------------------------------------
// The inputs: the example headers behind one pattern, and a small generated
// corpus behind a second pattern and plain names, with links between the
// two, a page long enough to take several writes, and a pattern in a
// missing folder. (A missing plain name is a failure of its own, so no clean
// run has one.)

const std::vector<std::string> kArgs = {"../in/*.h", "../gen/d*.h", "../gen/base.h",
                                        "../gen/grande.h", "../nenhuma/*.h"};

std::string documented(const std::string& head, const std::string& comment,
                       const std::string& body = "") {
  return "/**\n" + comment + "*/\n" + head + " {\n" + body + "};\n";
}

const std::string kMember = "public:\n/**\nDevolve o valor.\n*/\nint valor() const;\n";

std::string longComment() {
  std::string text;
  for (int i = 0; i < 3000; ++i)
    text += "Linha " + std::to_string(i) + " de um coment\xE1rio que ocupa v\xE1rios blocos.\n";
  return text;
}

// Writes the inputs into |dir|'s folders "in" and "gen".
void writeInputs(const ScopedTempDir& dir) {
  ASSERT_EQ(0, ::mkdir(dir.file("in").c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(dir.file("gen").c_str(), 0755));
  const std::string examples = std::string(KALIPTO_SOURCE_DIR) + "/examples/";
  for (const char* name : {"colecao.h", "desenho.h", "formas.h", "retangulos.h"})
    writeFile(dir.file(std::string("in/") + name), readFile(examples + name));
  writeFile(dir.file("gen/base.h"), documented("class Base", "A raiz gerada.\n", kMember) +
                                        documented("class Meio : public Base", "No meio.\n"));
  writeFile(dir.file("gen/derivadas.h"),
            documented("class Derivada : public Meio", "Deriva de Meio.\n", kMember) +
                documented("class Figura : public Forma", "Deriva de um exemplo.\n") +
                documented("class Solta", "Sem parentes.\n"));
  writeFile(dir.file("gen/grande.h"), documented("class Grande : public Base", longComment()));
}

// A folder for one run: "in" and "gen" beside "out", the working folder,
// so that every run names its inputs by the same relative paths.
class RunFolder {
 public:
  // Links "in" and "gen" to those of |inputs|, and puts |seed| in "out",
  // its outside files beside it.
  explicit RunFolder(const ScopedTempDir& inputs, const Seed& seed = {}) {
    makeOut();
    for (const char* name : {"in", "gen"})
      EXPECT_EQ(0, ::symlink(inputs.file(name).c_str(), dir_.file(name).c_str()));
    seed_ = plant(seed, out(), dir_.path());
  }
  // Copies "in" and "gen" of |inputs|, each of |folders| (paths as the
  // run names them) made a folder instead of a file.
  RunFolder(const ScopedTempDir& inputs, const std::set<std::string>& folders) {
    makeOut();
    for (const char* name : {"in", "gen"}) {
      EXPECT_EQ(0, ::mkdir(dir_.file(name).c_str(), 0755));
      for (const std::string& file : listFolder(inputs.file(name)))
        writeFile(dir_.file(name) + "/" + file, readFile(inputs.file(name) + "/" + file));
    }
    for (const std::string& path : folders) {
      const std::string inside = dir_.file(path.substr(3));  // past "../"
      ::unlink(inside.c_str());
      EXPECT_EQ(0, ::mkdir(inside.c_str(), 0755)) << inside;
    }
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  std::string out() const { return dir_.file("out"); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  FolderState state() const { return lookAt(out(), dir_.path(), seed_); }

 private:
  void makeOut() { EXPECT_EQ(0, ::mkdir(out().c_str(), 0755)); }

  ScopedTempDir dir_;
  Seed seed_;
};

// ---------------------------------------------------------------------------
// Runs.

struct RunOutput : FaultedRun {
  std::string trace;
  int signal = 0;
  bool timedOut = false;
};

std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// The environment of the sweep's runs: this process's, with the leak checker
// of a sanitizer build turned off, since it cannot work under a tracer (the
// rest of the suite checks for leaks).
std::vector<std::string> sweepEnvironment() {
  std::vector<std::string> environment;
  std::string sanitizer = "ASAN_OPTIONS=";
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (variable.rfind(sanitizer, 0) == 0)
      sanitizer = variable + ":";
    else
      environment.push_back(variable);
  }
  environment.push_back(sanitizer + "detect_leaks=0");
  return environment;
}

// Pointers to |words| for exec, ended by a null pointer.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(&word[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// Starts |command| in |folder|'s working folder, in a process group of its
// own, its console streams in files beside it.
pid_t start(const RunFolder& folder, const std::vector<std::string>& command) {
  std::vector<std::string> words = command;
  std::vector<std::string> environment = sweepEnvironment();
  std::vector<char*> argv = pointersTo(words);
  std::vector<char*> envp = pointersTo(environment);
  const std::string out = folder.file("stdout"), err = folder.file("stderr");
  const std::string dir = folder.out();
  pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (outFd < 0 || errFd < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    ::close(outFd);
    ::close(errFd);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return child;
}

void collect(const RunFolder& folder, int status, RunOutput* run) {
  if (WIFEXITED(status)) run->status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run->signal = WTERMSIG(status);
  run->out = readFile(folder.file("stdout"));
  run->err = readFile(folder.file("stderr"));
  run->trace = readFile(folder.file("trace"));
  run->folder = folder.state();
}

std::vector<std::string> straceCommand(const std::string& strace, const std::string& trace,
                                       const std::vector<std::string>& options) {
  std::vector<std::string> command{strace, "-qq", "-o", "../trace"};
  command.insert(command.end(), options.begin(), options.end());
  command.insert(command.end(), {"-e", "trace=" + trace, "--", toolPath()});
  command.insert(command.end(), kArgs.begin(), kArgs.end());
  return command;
}

// ---------------------------------------------------------------------------
// Reading a clean run's trace.

struct TracedCall {
  std::string call;
  std::string line;
};

std::vector<TracedCall> parseTrace(const std::string& trace) {
  std::vector<TracedCall> calls;
  std::stringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos || line.rfind("+++", 0) == 0 || line.rfind("---", 0) == 0)
      continue;
    calls.push_back({line.substr(0, paren), line});
  }
  return calls;
}

// One call to fail: the |when|-th call named |call| of the run.
struct Injection {
  std::string call, error;
  std::size_t when = 0;
  std::string cleanLine;  // the call as the clean run made it
  // For a close of a page file: the page's name, as a failure names it.
  std::string closedPage;
  // How many calls named |call| the clean run made before the tool's first
  // call. A sanitizer runtime reads its memory map at start-up in as many
  // reads as the map's size needs, and that size changes with the address
  // layout from run to run; an injected run that made another number aims
  // its |when| again (see aimAgain).
  std::size_t beforeTool = 0;
};

// The descriptor a traced call works on, or -1 when its first argument is
// none (a path, AT_FDCWD).
long descriptorOf(const TracedCall& call) {
  const char* first = call.line.c_str() + call.call.size() + 1;
  char* end = nullptr;
  long fd = std::strtol(first, &end, 10);
  return end != first && (*end == ',' || *end == ')') ? fd : -1;
}

long resultOf(const TracedCall& call) {
  const std::size_t equals = call.line.rfind("= ");
  return equals == std::string::npos ? -1
                                     : std::strtol(call.line.c_str() + equals + 2, nullptr, 10);
}

// The tool's own calls run from its first, the look at standard input with
// which it prepares the process, to its last, the write of the final report.
// Those before belong to the dynamic loader and the start-up of the
// runtimes, those after to the exit. Calls in between on descriptors that no
// traced call opened (the sanitizer runtime's own pipe) are not the tool's
// either. Returns false when the trace shows no such window.
bool toolsCalls(const std::vector<TracedCall>& calls, std::vector<bool>* tools) {
  std::size_t first = calls.size(), last = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const bool startsProcess = calls[i].call.rfind("fcntl", 0) == 0 &&
                               calls[i].line.find("(0, F_GETFD)") != std::string::npos;
    if (first == calls.size() && startsProcess) first = i;
    if (calls[i].line.rfind("write(1, ", 0) == 0) last = i;
  }
  if (first == calls.size() || last == calls.size() || last < first) return false;
  std::set<long> opened = {0, 1, 2};
  tools->assign(calls.size(), false);
  for (std::size_t i = first; i <= last; ++i) {
    const long fd = descriptorOf(calls[i]);
    (*tools)[i] = fd < 0 || opened.count(fd) > 0;
    if (calls[i].call == "close") opened.erase(fd);
    if (calls[i].call.rfind("open", 0) == 0 && resultOf(calls[i]) >= 0)
      opened.insert(resultOf(calls[i]));
  }
  return true;
}

// The page file a traced open made for writing, or "" for any other call:
// the quoted name, when it is a page of the working folder.
std::string pageOpened(const TracedCall& call) {
  if (call.line.find("O_WRONLY") == std::string::npos &&
      call.line.find("O_RDWR") == std::string::npos)
    return "";
  const std::size_t start = call.line.find('"');
  const std::size_t end = call.line.find('"', start + 1);
  if (start == std::string::npos || end == std::string::npos) return "";
  std::string name = call.line.substr(start + 1, end - start - 1);
  if (name.rfind("./", 0) == 0) name.erase(0, 2);
  const std::string suffix = ".html";
  const bool page = name.find('/') == std::string::npos && name.size() > suffix.size() &&
                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  return page ? name : "";
}

// The page each close of |calls| closes, by the close's place: the last
// close of a descriptor opened for writing under the page's name. An earlier
// one let go of an entry that was not the page's own file, to replace it.
std::map<std::size_t, std::string> pageCloses(const std::vector<TracedCall>& calls) {
  std::map<long, std::string> openPages;  // by descriptor
  std::map<std::string, std::size_t> lastClose;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].call.rfind("open", 0) == 0 && resultOf(calls[i]) >= 0)
      openPages[resultOf(calls[i])] = pageOpened(calls[i]);
    if (calls[i].call != "close") continue;
    const auto page = openPages.find(descriptorOf(calls[i]));
    if (page == openPages.end()) continue;
    if (!page->second.empty()) lastClose[page->second] = i;
    openPages.erase(page);
  }
  std::map<std::size_t, std::string> closes;
  for (const auto& page : lastClose) closes[page.second] = page.first;
  return closes;
}

// The injections for every swept call among the tool's own calls.
std::vector<Injection> injectionsFor(const std::vector<TracedCall>& calls,
                                     const std::vector<bool>& tools) {
  std::map<std::string, std::size_t> seen, beforeTool;
  const std::map<std::size_t, std::string> closes = pageCloses(calls);
  bool toolStarted = false;
  std::vector<Injection> injections;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (tools[i] && !toolStarted) {
      toolStarted = true;
      beforeTool = seen;
    }
    const std::size_t when = ++seen[calls[i].call];
    const auto closed = closes.find(i);
    const std::string closedPage = closed == closes.end() ? "" : closed->second;
    if (!tools[i]) continue;
    for (const CallFaults& faults : kSweep) {
      if (calls[i].call != faults.call) continue;
      for (const char* error : faults.errors)
        injections.push_back(
            {calls[i].call, error, when, calls[i].line, closedPage, beforeTool[calls[i].call]});
    }
  }
  return injections;
}

// The calls named |call| in |trace| before the tool's first call, and whether
// the trace reaches that call at all.
std::pair<std::size_t, bool> callsBeforeTool(const std::string& trace, const std::string& call) {
  std::size_t count = 0;
  for (const TracedCall& traced : parseTrace(trace)) {
    if (traced.call == "fcntl" && traced.line.find("(0, F_GETFD)") != std::string::npos)
      return {count, true};
    if (traced.call == call) ++count;
  }
  return {count, false};
}

// The call number an injected run that aimed at |aimed| should have aimed at
// to fail the clean run's call, or 0 when it aimed right. A run that never
// reached the tool's first call had its start-up failed: it goes again as it
// was, in an address layout of its own.
std::size_t aimAgain(const Injection& injection, std::size_t aimed, const RunOutput& run) {
  const std::pair<std::size_t, bool> before = callsBeforeTool(run.trace, injection.call);
  if (!before.second) return aimed;
  const std::size_t shifted = injection.when - injection.beforeTool + before.first;
  return shifted == aimed ? 0 : shifted;
}

// Where each write to the standard output puts its bytes, by write number:
// the offset and the size.
using ConsoleWrites = std::map<std::size_t, std::pair<std::size_t, std::size_t>>;

ConsoleWrites consoleWritesOf(const std::vector<TracedCall>& calls) {
  ConsoleWrites writes;
  std::size_t number = 0, written = 0;
  for (const TracedCall& call : calls) {
    if (call.call != "write") continue;
    ++number;
    if (descriptorOf(call) != 1) continue;
    const std::size_t size = static_cast<std::size_t>(resultOf(call));
    writes[number] = {written, size};
    written += size;
  }
  return writes;
}

std::string sweptCalls() {
  std::string calls;
  for (const CallFaults& faults : kSweep)
    calls += std::string(calls.empty() ? "?" : ",?") + faults.call;
  return calls;
}

// ---------------------------------------------------------------------------
// Judging a run.

// Clean runs without strace over inputs in which some headers are folders
// and without some patterns, made once for each such variant.
class References {
 public:
  explicit References(const ScopedTempDir& inputs) : inputs_(inputs) {}

  const RunOutput& get(const std::set<std::string>& folders, const std::set<std::string>& dropped) {
    std::string key;
    for (const std::string& path : folders) key += "F" + path + "\n";
    for (const std::string& path : dropped) key += "P" + path + "\n";
    auto found = runs_.find(key);
    if (found != runs_.end()) return found->second;
    RunFolder folder(inputs_, folders);
    std::vector<std::string> args;
    for (const std::string& arg : kArgs)
      if (dropped.count(arg) == 0) args.push_back(arg);
    RunResult result = runTool(folder.out(), args);
    RunOutput& run = runs_[key];
    run.out = result.out;
    run.err = result.err;
    run.status = result.status;
    run.signal = result.signal;
    run.folder = folder.state();
    return run;
  }

 private:
  const ScopedTempDir& inputs_;
  std::map<std::string, RunOutput> runs_;
};

// Judges the runs of one sweep, made into folders that held |before|: how
// the executable's run ended and what was failed, then the promises of the
// shared judge.
class Judge {
 public:
  Judge(References& references, const ConsoleWrites& consoleWrites, const FolderState& before)
      : consoleWrites_(consoleWrites),
        shared_({"\r\n", "./"}, before,
                [&references](const std::set<std::string>& folders,
                              const std::set<std::string>& dropped) -> const FaultedRun& {
                  return references.get(folders, dropped);
                }),
        clean_(references.get({}, {})) {}

  const FaultJudge& shared() const { return shared_; }

  // |run| is the injected run, |again| the plain run after it.
  Verdict judge(const Injection& injection, const RunOutput& run, const RunOutput& again) const {
    Verdict verdict;
    verdict.problems = ending(run) + injected(injection, run);
    const std::string afterwards = ending(again);
    if (!verdict.problems.empty() || !afterwards.empty()) {
      verdict.problems += afterwards.empty() ? "" : "  the plain run after it:\n" + afterwards;
      return verdict;
    }
    return shared_.judge(injectedAs(injection), run, again);
  }

 private:
  static std::string ending(const RunOutput& run) {
    if (run.timedOut) return "  did not end within the time limit\n";
    if (run.signal != 0) return "  ended by signal " + std::to_string(run.signal) + "\n";
    return "";
  }

  // The failed call must be the one meant: the same call as in the clean run.
  static std::string injected(const Injection& injection, const RunOutput& run) {
    std::stringstream lines(run.trace);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("(INJECTED)") == std::string::npos) continue;
      if (line.rfind(injection.call + "(", 0) != 0) return "  failed another call: " + line + "\n";
      return "";
    }
    return "  the call was never failed\n";
  }

  // The injection as the shared judge knows it: a failed write to the
  // standard output is dropped, the clean run's bytes less that write's.
  Injected injectedAs(const Injection& injection) const {
    Injected injected;
    injected.call = injection.call;
    injected.error = injection.error;
    injected.closedPage = injection.closedPage;
    injected.consoleWriteLost = injection.call == "write" &&
                                injection.cleanLine.rfind("write(1, ", 0) == 0 &&
                                !FaultJudge::retried(injection.call, injection.error);
    if (injected.consoleWriteLost) {
      injected.outLessLostWrite = clean_.out;
      const auto place = consoleWrites_.find(injection.when);
      if (place != consoleWrites_.end())
        injected.outLessLostWrite.erase(place->second.first, place->second.second);
      else
        injected.outLessLostWrite = "(no such write in the clean run)";
    }
    return injected;
  }

  const ConsoleWrites& consoleWrites_;
  FaultJudge shared_;
  const RunOutput& clean_;
};

// ---------------------------------------------------------------------------
// The sweep.

// The outcomes of the sweep's runs for each call and error, and the first
// few broken runs in full.
class SweepLog {
 public:
  void record(const Injection& injection, const RunOutput& run, const Verdict& verdict) {
    ++tallies_[{injection.call, injection.error}][static_cast<std::size_t>(verdict.outcome)];
    ++runs_;
    if (verdict.outcome != Outcome::Broken || ++broken_ > kShownInFull) return;
    ADD_FAILURE() << injection.error << " on " << injection.call << " #" << injection.when
                  << ", in the clean run " << injection.cleanLine << "\n"
                  << verdict.problems << "standard output:\n"
                  << run.out << "\nstandard error:\n"
                  << run.err;
  }

  void print(const char* sweep, double seconds, std::size_t aimedAgain) const {
    std::printf("%s\n", sweep);
    std::printf("%-11s %-7s %6s %10s %12s %9s %7s\n", "call", "error", "runs", "unaffected",
                "console lost", "reported", "broken");
    for (const auto& entry : tallies_) {
      const std::array<std::size_t, kOutcomes>& counts = entry.second;
      const auto count = [&counts](Outcome outcome) {
        return counts[static_cast<std::size_t>(outcome)];
      };
      std::printf("%-11s %-7s %6zu %10zu %12zu %9zu %7zu\n", entry.first.first.c_str(),
                  entry.first.second.c_str(), counts[0] + counts[1] + counts[2] + counts[3],
                  count(Outcome::Unaffected), count(Outcome::ConsoleLost), count(Outcome::Reported),
                  count(Outcome::Broken));
    }
    std::printf("%zu injected runs, each followed by a plain one, in %.1f s, %d at a time\n", runs_,
                seconds, kParallelRuns);
    if (aimedAgain > 0)
      std::printf("%zu runs went again: their start-up made another number of calls\n", aimedAgain);
  }

  std::size_t broken() const { return broken_; }

 private:
  static constexpr std::size_t kShownInFull = 20;
  static constexpr std::size_t kOutcomes = 4;
  std::map<std::pair<std::string, std::string>, std::array<std::size_t, kOutcomes>> tallies_;
  std::size_t runs_ = 0;
  std::size_t broken_ = 0;
};

// A run folder in use: its injected run, then the plain run after it.
struct Active {
  std::unique_ptr<RunFolder> folder;
  std::size_t job;
  std::size_t aimed;     // the number of the call failed in this folder's run
  std::size_t aims = 1;  // how many injected runs the job has had
  std::chrono::steady_clock::time_point deadline;
  bool again = false;  // the injected run has ended and the plain one goes
  RunOutput injected;  // what the injected run left, once it has ended
};

// Starts |command| in |entry|'s folder, and keeps |entry| in |active|.
void startIn(Active entry, const std::vector<std::string>& command,
             std::map<pid_t, Active>* active) {
  pid_t pid = start(*entry.folder, command);
  entry.deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
  active->emplace(pid, std::move(entry));
}

// For each injection, runs |makeCommand|'s command in a folder that holds
// |seed| (in a fresh folder again, up to kAims times, while the run's
// trace shows that it failed another call than the one meant), then the tool
// again without strace over what it left, a few folders at a time, and hands
// each pair of finished runs to |done|. Returns how many runs went again.
constexpr std::size_t kAims = 8;

template <typename MakeCommand, typename Done>
std::size_t runAll(const ScopedTempDir& inputs, const Seed& seed,
                   const std::vector<Injection>& jobs, MakeCommand makeCommand, Done done) {
  std::vector<std::string> plain = {toolPath()};
  plain.insert(plain.end(), kArgs.begin(), kArgs.end());
  std::map<pid_t, Active> active;
  std::size_t next = 0, reaimed = 0;
  while (next < jobs.size() || !active.empty()) {
    while (next < jobs.size() && active.size() < kParallelRuns) {
      Active entry;
      entry.folder = std::make_unique<RunFolder>(inputs, seed);
      entry.job = next++;
      entry.aimed = jobs[entry.job].when;
      const std::vector<std::string> command = makeCommand(jobs[entry.job], entry.aimed);
      startIn(std::move(entry), command, &active);
    }
    bool anyEnded = false;
    std::vector<Active> injectedEnded, aimedAgain;
    for (auto it = active.begin(); it != active.end();) {
      int status = 0;
      RunOutput run;
      pid_t pid = ::waitpid(it->first, &status, WNOHANG);
      if (pid == 0 && std::chrono::steady_clock::now() > it->second.deadline) {
        ::kill(-it->first, SIGKILL);
        pid = ::waitpid(it->first, &status, 0);
        run.timedOut = true;
      }
      if (pid == 0) {
        ++it;
        continue;
      }
      collect(*it->second.folder, status, &run);
      Active entry = std::move(it->second);
      it = active.erase(it);
      anyEnded = true;
      if (entry.again) {
        done(jobs[entry.job], entry.injected, run);
        continue;
      }
      const std::size_t aim = aimAgain(jobs[entry.job], entry.aimed, run);
      if (aim != 0 && entry.aims < kAims) {
        entry.folder = std::make_unique<RunFolder>(inputs, seed);
        entry.aimed = aim;
        ++entry.aims;
        ++reaimed;
        aimedAgain.push_back(std::move(entry));
        continue;
      }
      entry.injected = std::move(run);
      entry.again = true;
      injectedEnded.push_back(std::move(entry));
    }
    for (Active& entry : aimedAgain) {
      const std::vector<std::string> command = makeCommand(jobs[entry.job], entry.aimed);
      startIn(std::move(entry), command, &active);
    }
    for (Active& entry : injectedEnded) startIn(std::move(entry), plain, &active);
    if (!anyEnded) ::usleep(1000);
  }
  return reaimed;
}

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strace_ = findOnPath("strace");
    const char* required = std::getenv("KALIPTO_REQUIRE_STRACE");
    mustRun_ = required != nullptr && std::string(required) == "1";
    if (strace_.empty()) {
      if (mustRun_) FAIL() << "strace is not on the PATH, and KALIPTO_REQUIRE_STRACE=1 requires it";
      GTEST_SKIP() << "strace is not on the PATH: the fault-injection sweep needs it";
    }
    writeInputs(inputs_);
  }

  // Sweeps every swept call of a run into a folder that holds |seed|, and
  // prints the sweep's table under |title|.
  void sweep(const char* title, const Seed& seed) {
    const auto began = std::chrono::steady_clock::now();

    // A clean run traced for every swept call, which must leave the same
    // console and pages as a first run without strace.
    RunFolder cleanFolder(inputs_, seed);
    const FolderState before = cleanFolder.state();
    RunOutput clean;
    int status = 0;
    pid_t pid = start(cleanFolder, straceCommand(strace_, sweptCalls(), {}));
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    collect(cleanFolder, status, &clean);
    if (clean.status != 0 && !mustRun_) GTEST_SKIP() << "strace cannot trace here: " << clean.err;
    const RunOutput& untraced = references_.get({}, {});
    ASSERT_EQ(0, untraced.status) << untraced.err;
    ASSERT_EQ(0, clean.status) << clean.err;
    ASSERT_EQ(untraced.out, clean.out) << "strace changed the run";
    const ConsoleWrites consoleWrites = consoleWritesOf(parseTrace(clean.trace));
    const Judge judge(references_, consoleWrites, before);
    const FolderState cleanFolderState = judge.shared().cleanFolder();
    ASSERT_TRUE(cleanFolderState.pages == clean.folder.pages) << "strace changed the pages";
    ASSERT_TRUE(cleanFolderState.notOwn == clean.folder.notOwn)
        << "a page is not a file of its own";

    const std::vector<TracedCall> calls = parseTrace(clean.trace);
    std::vector<bool> tools;
    ASSERT_TRUE(toolsCalls(calls, &tools))
        << "the clean trace shows neither the tool's first call (fcntl(0, F_GETFD)) nor its "
           "final report (a write to descriptor 1)";
    const std::vector<Injection> jobs = injectionsFor(calls, tools);
    ASSERT_FALSE(jobs.empty());

    SweepLog log;
    const std::size_t aimedAgain = runAll(
        inputs_, seed, jobs,
        [&](const Injection& job, std::size_t aimed) {
          // fcntl is traced too: its first call marks where the tool starts.
          const std::string traced = job.call == "fcntl" ? job.call : job.call + ",fcntl";
          return straceCommand(strace_, traced,
                               {"-e", "inject=" + job.call + ":error=" + job.error +
                                          ":when=" + std::to_string(aimed)});
        },
        [&](const Injection& job, const RunOutput& run, const RunOutput& again) {
          log.record(job, run, judge.judge(job, run, again));
        });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    log.print(title, took.count(), aimedAgain);
    EXPECT_EQ(0u, log.broken()) << "runs that broke a rule (the first ones are shown above)";
  }

  std::string strace_;
  bool mustRun_ = false;
  ScopedTempDir inputs_;
  References references_{inputs_};
};

TEST_F(FaultInjectionTest, EveryFailedCallIsReportedOrHarmless) {
  sweep("First run into an empty folder:", {});
}

TEST_F(FaultInjectionTest, EveryFailedCallOverEarlierPagesIsReportedOrHarmless) {
  const Seed seed = seedOver(references_.get({}, {}).folder.pages);
  // The fixture is what it says: each kind of earlier entry is there.
  ASSERT_EQ(1u, seed.links.size());
  ASSERT_EQ(1u, seed.second.size());
  sweep("Re-run over earlier pages:", seed);
}

}  // namespace
}  // namespace testing
}  // namespace kalipto
