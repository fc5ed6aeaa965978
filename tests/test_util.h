// Helpers shared by the tests: scratch folders, whole-file reads and writes,
// and runs of the real kalipto executable with its console captured.

#ifndef KALIPTO_TESTS_TEST_UTIL_H_
#define KALIPTO_TESTS_TEST_UTIL_H_

#include <functional>
#include <string>
#include <vector>

namespace kalipto {
namespace testing {

/// A fresh folder under the system's temporary folder, removed with all its
/// contents when the object goes away.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  /// |name| inside the folder.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void writeFile(const std::string& path, const std::string& contents);
/// The file's bytes; fails the current test if it cannot be read.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
/// The names in |dir|, sorted, without "." and "..".
std::vector<std::string> listFolder(const std::string& dir);

/// What one run of the tool left behind.
struct RunResult {
  std::string out;  ///< bytes on the standard output
  std::string err;  ///< bytes on the standard error stream
  int status = -1;  ///< exit status, or -1 when the tool did not exit normally
  int signal = 0;   ///< the signal that ended it, if any
};

/// Runs the kalipto executable in |dir| with |args| (not expanded by any
/// shell). |inChild|, if given, runs in the child just before the tool
/// starts, to set limits or close streams.
RunResult runTool(const std::string& dir, const std::vector<std::string>& args,
                  const std::function<void()>& inChild = nullptr);

/// The path of the kalipto executable under test.
std::string toolPath();

/// |text| with every LF written as CR LF, as the tool's text streams store it.
std::string crlf(const std::string& text);

}  // namespace testing
}  // namespace kalipto

#endif  // KALIPTO_TESTS_TEST_UTIL_H_
