// The test helpers on POSIX systems: folders and entries through the system
// calls, and the tool run in a forked child whose streams, limits and
// working folder are set before it starts.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "test_util.h"

namespace kalipto {
namespace testing {

namespace {

// In this process a write past a file-size limit fails with EFBIG rather
// than ending the test program.
[[maybe_unused]] const bool kFileSizeSignalIgnored = ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;

void removeTree(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    ::chmod(path.c_str(), 0700);
    for (const std::string& name : listFolder(path)) removeTree(path + "/" + name);
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

// Keeps reading |fd| until its end.
std::string readAll(int fd) {
  std::string data;
  char block[65536];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    data.append(block, static_cast<std::size_t>(got));
  }
  return data;
}

std::string readCapture(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string data = readAll(fd);
  ::close(fd);
  return data;
}

// In the child: the limits of |options|, and an alarm at twice the
// processor time, which ends a run blocked without using it. SIGXFSZ and
// SIGPIPE get their default action, ending the process, whatever the test
// runner set: keeping a write past the file-size limit or into a pipe
// nobody reads from ending the run is the tool's own work.
void applyLimits(const RunOptions& options) {
  ::signal(SIGXFSZ, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  ::alarm(options.cpuSeconds > 0 ? std::min(2 * options.cpuSeconds, kRunSecondsCap)
                                 : kRunSecondsCap);
  if (options.cpuSeconds > 0) {
    rlimit cpu = {options.cpuSeconds, options.cpuSeconds};
    ::setrlimit(RLIMIT_CPU, &cpu);
  }
  const rlim_t fileSize = options.fileSizeLimit > 0 ? options.fileSizeLimit : kRunFileSizeCap;
  rlimit size = {fileSize, fileSize};
  ::setrlimit(RLIMIT_FSIZE, &size);
  if (options.addressSpaceLimit > 0) {
    rlimit space = {options.addressSpaceLimit, options.addressSpaceLimit};
    ::setrlimit(RLIMIT_AS, &space);
  }
}

void tamperWithStreams(const RunOptions& options) {
  for (int fd : options.closedStreams) ::close(fd);
  for (int fd : options.fullStreams) {
    int full = ::open("/dev/full", O_WRONLY);
    ::dup2(full, fd);
    ::close(full);
  }
  for (int fd : options.readerlessStreams) {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(127);
    ::close(ends[0]);
    ::dup2(ends[1], fd);
    ::close(ends[1]);
  }
}

// Waits until the capture at |path| holds |text|, for a minute at most.
void waitForOutput(const std::string& path, const std::string& text) {
  for (int wait = 0; wait < 60000; ++wait) {
    if (readCapture(path).find(text) != std::string::npos) return;
    ::usleep(1000);
  }
}

}  // namespace

std::filesystem::path fileSystemPath(const std::string& path) { return path; }

Build thisBuild() { return Build::Posix; }

// AddressSanitizer reserves terabytes of address space for its shadow
// memory: a process of that build does not start under a limit.
#if defined(__SANITIZE_ADDRESS__)
#define KALIPTO_TEST_RESERVES_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define KALIPTO_TEST_RESERVES_ADDRESS_SPACE 1
#endif
#endif

bool canLimitAddressSpace() {
#ifdef KALIPTO_TEST_RESERVES_ADDRESS_SPACE
  return false;
#else
  return true;
#endif
}

ScopedTempDir::ScopedTempDir() : ScopedTempDir("") {}

ScopedTempDir::ScopedTempDir(const std::string& under) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      (under.empty() ? std::string(base && *base ? base : "/tmp") : under) + "/kalipto-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = buffer.data();
}

ScopedTempDir::~ScopedTempDir() { removeTree(path_); }

bool fileExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

long long fileSize(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

std::vector<std::string> listFolder(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* folder = ::opendir(dir.c_str())) {
    while (const dirent* entry = ::readdir(folder)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool makeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string currentDirectory() {
  char cwd[4096];
  return ::getcwd(cwd, sizeof cwd) ? cwd : "";
}

bool changeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

bool makeSymlink(const std::string& target, const std::string& path) {
  return ::symlink(target.c_str(), path.c_str()) == 0;
}

bool makeHardLink(const std::string& target, const std::string& path) {
  return ::link(target.c_str(), path.c_str()) == 0;
}

bool makeSocket(const std::string& path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::copy(path.begin(), path.end(), address.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);  // the entry stays
  return bound;
}

bool makeDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;  // as /dev/null
}

bool setMode(const std::string& path, unsigned mode) {
  return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool isPlainFile(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
}

bool isSymlinkOrFifo(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && (S_ISLNK(info.st_mode) || S_ISFIFO(info.st_mode));
}

bool makeSparseFile(const std::string& path, std::uint64_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool made = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  return ::close(fd) == 0 && made;
}

// The moment that setOldModificationTime gives a file: 2001-09-09.
constexpr time_t kOldTime = 1000000000;

bool setOldModificationTime(const std::string& path) {
  const timespec times[2] = {{kOldTime, 0}, {kOldTime, 0}};
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool hasOldModificationTime(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && info.st_mtim.tv_sec == kOldTime &&
         info.st_mtim.tv_nsec == 0;
}

FilledPipe::FilledPipe(const std::string& bytes) {
  int ends[2];
  if (::pipe(ends) != 0) return;
  // The bytes must fit the pipe's buffer, since nothing reads them yet.
  const bool written =
      ::write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(ends[1]);
  reader_ = ends[0];
  if (written) path_ = "/dev/fd/" + std::to_string(reader_);
}

FilledPipe::~FilledPipe() {
  if (reader_ >= 0) ::close(reader_);
}

std::string hostPath(const std::string& buildPath) { return buildPath; }

namespace {

// Starts the tool in |dir| with |args|, its console streams into the files
// |outPath| and |errPath|.
pid_t startTool(const std::string& dir, const std::vector<std::string>& args,
                const RunOptions& options, const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> words{toolPath()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(out, 1);
    ::dup2(options.errorIntoOutput ? out : err, 2);
    ::close(out);
    ::close(err);
    applyLimits(options);
    tamperWithStreams(options);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

// Waits for the tool started as |child| to end, and takes what it left.
RunResult finishTool(pid_t child, const std::string& outPath, const std::string& errPath) {
  RunResult result;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = readCapture(outPath);
  result.err = readCapture(errPath);
  return result;
}

}  // namespace

RunResult runTool(const std::string& dir, const std::vector<std::string>& args,
                  const RunOptions& options) {
  ScopedTempDir capture;
  const std::string outPath = capture.file("out");
  const std::string errPath = capture.file("err");
  int fifoWriter = -1;
  if (!options.heldFifo.empty()) {
    fifoWriter = ::open(options.heldFifo.c_str(), O_RDWR | O_CLOEXEC);
    if (fifoWriter < 0) ADD_FAILURE() << "cannot hold " << options.heldFifo;
  }
  const pid_t child = startTool(dir, args, options, outPath, errPath);
  if (fifoWriter >= 0) {
    waitForOutput(outPath, options.releaseAfter);
    if (options.beforeRelease) options.beforeRelease();
    ::close(fifoWriter);
  }
  RunResult result = finishTool(child, outPath, errPath);
  noteLargestFileIn(dir);
  return result;
}

std::vector<RunResult> runToolsTogether(const std::string& dir,
                                        const std::vector<std::vector<std::string>>& runs,
                                        const RunOptions& options) {
  ScopedTempDir capture;
  std::vector<pid_t> children;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string number = std::to_string(i);
    children.push_back(startTool(dir, runs[i], options, capture.file("out" + number),
                                 capture.file("err" + number)));
  }
  std::vector<RunResult> results;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string number = std::to_string(i);
    results.push_back(
        finishTool(children[i], capture.file("out" + number), capture.file("err" + number)));
  }
  noteLargestFileIn(dir);
  return results;
}

}  // namespace testing
}  // namespace kalipto
