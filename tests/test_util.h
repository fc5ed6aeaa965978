// Helpers shared by the tests: scratch folders, files and trees, and runs of
// the real kalipto executable with its console captured.
//
// Like the tool's own platform layer, what needs the operating system
// (folders, entries, processes) is declared here once and defined once per
// platform, in test_process_posix.cc and test_process_windows.cc; the
// tests never call the system themselves. Fixtures that only POSIX systems
// have (FIFOs, symbolic links, resource limits, signals, tampered console
// streams) are offered everywhere but work only there: a test that needs
// one starts with KALIPTO_SKIP_WITHOUT_POSIX.

#ifndef KALIPTO_TESTS_TEST_UTIL_H_
#define KALIPTO_TESTS_TEST_UTIL_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kalipto {
namespace testing {

/// The build under test, for the few expectations that legitimately differ
/// between the builds.
enum class Build { Posix, Windows };
Build thisBuild();

/// Skips the current test, saying why, where |fixtures| (a text such as
/// "FIFOs") are missing because the system is not a POSIX one.
#define KALIPTO_SKIP_WITHOUT_POSIX(fixtures)                               \
  if (::kalipto::testing::thisBuild() != ::kalipto::testing::Build::Posix) \
  GTEST_SKIP() << fixtures << " are POSIX fixtures"

/// A fresh folder under the system's temporary folder, removed with all its
/// contents when the object goes away.
class ScopedTempDir {
 public:
  ScopedTempDir();
  /// The same under |base| instead (POSIX: elsewhere as the one above).
  explicit ScopedTempDir(const std::string& base);
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  /// |name| inside the folder, joined with the platform's separator.
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

/// |path| as the file streams of the tests open it: on Windows a test's
/// name in UTF-16, the names of test_process_windows.cc's rule, long ones
/// in their extended form; elsewhere its bytes.
std::filesystem::path fileSystemPath(const std::string& path);

void writeFile(const std::string& path, const std::string& contents);
/// The file's bytes; fails the current test if it cannot be read.
std::string readFile(const std::string& path);
/// Up to |size| bytes of the file from |offset|; empty where it cannot be read.
std::string readRange(const std::string& path, std::uint64_t offset, std::size_t size);

/// Whether an entry of that name exists (a dangling symbolic link does).
bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
/// The size of the file in bytes, or -1 when it cannot be looked up.
long long fileSize(const std::string& path);
/// The names in |dir|, sorted, without "." and "..".
std::vector<std::string> listFolder(const std::string& dir);
bool makeDirectory(const std::string& path);
bool removeFile(const std::string& path);
std::string currentDirectory();
bool changeDirectory(const std::string& path);

/// POSIX fixtures: each returns false where the system has none.
bool makeFifo(const std::string& path);
bool makeSymlink(const std::string& target, const std::string& path);
/// A second name |path| for the file |target|. Everywhere.
bool makeHardLink(const std::string& target, const std::string& path);
/// A socket bound at |path|, left there with nobody listening. POSIX.
bool makeSocket(const std::string& path);
/// A character device at |path|, the system's null device. POSIX, and
/// only where the test may make devices (as root).
bool makeDevice(const std::string& path);
/// Gives |path| the permission bits |mode|. POSIX.
bool setMode(const std::string& path, unsigned mode);
/// Whether |path| itself is a regular file of one name.
bool isPlainFile(const std::string& path);
/// Whether |path| itself, not followed, is a symbolic link or a FIFO.
bool isSymlinkOrFifo(const std::string& path);
/// Makes |path| a file of |size| bytes that holds no data (all of it a
/// hole), so that it takes no room on the disk.
bool makeSparseFile(const std::string& path, std::uint64_t size);
/// Sets the file's modification time to a fixed moment long past.
bool setOldModificationTime(const std::string& path);
/// Whether the file's modification time is still that moment.
bool hasOldModificationTime(const std::string& path);

/// A pipe that holds |bytes| and has no writer left, its reading end opened
/// by the name path() while the object lives. POSIX: elsewhere path() is
/// empty.
class FilledPipe {
 public:
  explicit FilledPipe(const std::string& bytes);
  ~FilledPipe();
  FilledPipe(const FilledPipe&) = delete;
  FilledPipe& operator=(const FilledPipe&) = delete;

  const std::string& path() const { return path_; }

 private:
  int reader_ = -1;  ///< the reading end's descriptor, where there is one
  std::string path_;
};

/// What bounds every run of the tool, whatever its options: a page writer
/// that never stops fails its test in seconds instead of filling the disk.
/// The bytes a file may grow to (on Windows, which has no such limit, the
/// bytes the pages in the run's folder may hold, the run ended past them), and the
/// seconds a run may last before it is ended.
constexpr std::uint64_t kRunFileSizeCap = std::uint64_t{256} << 20;
constexpr unsigned kRunSecondsCap = 300;

/// Whether |name| is that of a page, the only kind of file the tool writes.
bool isPageName(const std::string& name);

/// Notes the largest page directly in |dir| after a run of the tool there,
/// for the figure the test program prints at its end.
void noteLargestFileIn(const std::string& dir);

/// How the tool's process is set up. Only the fields marked "everywhere"
/// work on every platform; the others need KALIPTO_SKIP_WITHOUT_POSIX.
struct RunOptions {
  /// Processor seconds before the run is ended, 0 for none but the wall
  /// clock's kRunSecondsCap; where there is no such limit, the wall-clock
  /// time. Everywhere.
  unsigned cpuSeconds = 0;
  /// Both console streams into the one capture of the standard output, so
  /// that their interleaving shows. Everywhere.
  bool errorIntoOutput = false;
  /// Bytes a file may grow to, 0 for kRunFileSizeCap; a write past it
  /// fails. POSIX.
  std::uint64_t fileSizeLimit = 0;
  /// Bytes of address space the process may take, 0 for no limit; an
  /// allocation past it fails. Needs canLimitAddressSpace().
  std::uint64_t addressSpaceLimit = 0;
  std::vector<int> closedStreams;  ///< standard streams (0, 1, 2) closed. POSIX.
  std::vector<int> fullStreams;    ///< standard streams on a full device. POSIX.
  /// Standard streams on a pipe whose reading end is closed. POSIX.
  std::vector<int> readerlessStreams;
  /// A FIFO the test holds open for writing while the tool runs, so that a
  /// read of it waits; once the standard output holds |releaseAfter|,
  /// |beforeRelease| runs and the FIFO is let go. POSIX.
  std::string heldFifo;
  std::string releaseAfter;
  std::function<void()> beforeRelease;
};

/// Whether runs can be given an address-space limit: a POSIX system, and a
/// build without the sanitizer runtime that reserves vast address space.
bool canLimitAddressSpace();

/// What one run of the tool left behind.
struct RunResult {
  std::string out;  ///< bytes on the standard output
  std::string err;  ///< bytes on the standard error stream
  int status = -1;  ///< exit status, or -1 when the tool did not exit normally
  int signal = 0;   ///< what ended it otherwise: a signal, or the system's crash code
};

/// Runs the kalipto executable in |dir| with |args|, passed to it exactly
/// (no shell expands them).
RunResult runTool(const std::string& dir, const std::vector<std::string>& args,
                  const RunOptions& options = RunOptions());

/// Starts the tool in |dir| once for each of |runs|, an argument list, all
/// at once, and waits for them all. The results are in the order of |runs|.
/// |options| as for runTool, but for the FIFO, which is not held.
std::vector<RunResult> runToolsTogether(const std::string& dir,
                                        const std::vector<std::vector<std::string>>& runs,
                                        const RunOptions& options = RunOptions());

/// The path of the kalipto executable under test.
std::string toolPath();

/// The path of |relative| in the source tree.
std::string sourcePath(const std::string& relative);

/// A path the build wrote into the tests, as this system opens it (a tree
/// built on another system may be spelt in that system's way).
std::string hostPath(const std::string& buildPath);

/// |text| with every LF written as CR LF, as the tool's text streams store it.
std::string crlf(const std::string& text);

/// The name under which the page of the class |name| (ISO-8859-1 bytes) is
/// stored, as the tests' file calls see it: its UTF-8 form, on every build.
std::string pageFileName(const std::string& name);

}  // namespace testing
}  // namespace kalipto

#endif  // KALIPTO_TESTS_TEST_UTIL_H_
