// The helpers that need no system call of their own.

#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/fault_seam.h"
#include "platform/platform.h"

namespace kalipto {
namespace testing {

namespace {

long long largestFileWritten = 0;

// Prints, when the test program ends, the most bytes any page a run of the
// tool left held, and the most bytes the fault seam counted written in
// process between two of its resets: the figures that show how close a
// test came to the caps.
class WrittenBytesReport : public ::testing::Environment {
 public:
  void TearDown() override {
    std::printf(
        "Largest page a run of the tool left: %lld bytes; most bytes written in process: %llu\n",
        largestFileWritten, static_cast<unsigned long long>(platform::fault::mostBytesWritten()));
  }
};

[[maybe_unused]] ::testing::Environment* const kWrittenBytesReport =
    ::testing::AddGlobalTestEnvironment(new WrittenBytesReport);

}  // namespace

bool isPageName(const std::string& name) {
  return name.size() >= 5 && name.compare(name.size() - 5, 5, ".html") == 0;
}

void noteLargestFileIn(const std::string& dir) {
  for (const std::string& name : listFolder(dir))
    if (isPageName(name))
      largestFileWritten =
          std::max(largestFileWritten, fileSize(dir + platform::kPathSeparator + name));
}

std::string ScopedTempDir::file(const std::string& name) const {
  return path_ + platform::kPathSeparator + name;
}

void writeFile(const std::string& path, const std::string& contents) {
  // Binary mode keeps Windows from turning LF into CR LF, so the file holds exactly the given
  // bytes.
  std::ofstream file(fileSystemPath(path), std::ios::binary | std::ios::trunc);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!file) ADD_FAILURE() << "cannot write " << path;
}

std::string readFile(const std::string& path) {
  std::ifstream file(fileSystemPath(path), std::ios::binary);
  if (!file) {
    ADD_FAILURE() << "cannot read " << path;
    // ADD_FAILURE records the failure without leaving the function, so the caller goes on with an
    // empty text.
    return "";
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

std::string readRange(const std::string& path, std::uint64_t offset, std::size_t size) {
  std::ifstream file(fileSystemPath(path), std::ios::binary);
  // Seeking also fails on a stream that did not open, so this one test covers both cases.
  if (!file.seekg(static_cast<std::streamoff>(offset))) return "";
  std::string bytes(size, '\0');
  file.read(&bytes[0], static_cast<std::streamsize>(size));
  // A read cut short by the end of the file sets the fail state, but gcount() still tells how many
  // bytes arrived.
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

std::string toolPath() { return hostPath(KALIPTO_TOOL_PATH); }

std::string sourcePath(const std::string& relative) {
  return hostPath(KALIPTO_SOURCE_DIR) + platform::kPathSeparator + relative;
}

std::string crlf(const std::string& text) {
  std::string stored;
  for (char c : text) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
  return stored;
}

std::string pageFileName(const std::string& name) {
  std::string utf8;
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for ASCII below.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // Two bytes suffice up to 0xFF: 0xE9 becomes 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8 + ".html";
}

}  // namespace testing
}  // namespace kalipto
