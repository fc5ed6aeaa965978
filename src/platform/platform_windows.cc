// The platform layer on Windows: the system's own directory search and
// wildcards, and the C runtime's text mode, which stores each LF written as
// CR LF and, when reading, drops a CR before a LF and ends the input at a
// byte 26.

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/platform.h"

namespace kalipto {
namespace platform {

const char kPathSeparator = '\\';

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

// The part of |pattern| before its last component, separator included.
std::string directoryPart(const std::string& pattern) {
  std::size_t end = pattern.find_last_of("\\/:");
  return end == std::string::npos ? "" : pattern.substr(0, end + 1);
}

}  // namespace

void prepareProcess() {}

SearchResult findEntries(const std::string& pattern) {
  SearchResult result;
  std::vector<FoundEntry>& found = result.entries;
  if (pattern.empty()) return result;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return result;
  std::vector<std::string> names;
  do {
    names.emplace_back(entry.cFileName);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end());
  const std::string prefix = directoryPart(pattern);
  for (std::string& name : names) found.push_back({prefix + name, std::move(name)});
  return result;
}

// The stamp stays invalid here: the whole text of every file is kept.
bool readTextFile(const std::string& path, std::string* text, FileStamp* stamp) {
  text->clear();
  if (stamp) *stamp = FileStamp();
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return false;
  std::size_t size = 0;
  for (;;) {
    if (size == text->size()) text->resize(std::max(kBlockSize, 2 * size));
    std::size_t got = std::fread(&(*text)[size], 1, text->size() - size, file);
    size += got;
    if (got == 0) break;
  }
  std::fclose(file);
  text->resize(size);
  return true;
}

void writeConsole(ConsoleStream stream, const char* data, std::size_t size) {
  std::FILE* console = stream == ConsoleStream::Output ? stdout : stderr;
  std::fwrite(data, 1, size, console);
  std::fflush(console);
}

struct TextFile::Impl {
  std::FILE* file = nullptr;
  bool failed = false;
  bool closed = false;
};

TextFile::TextFile(const std::string& path) : impl_(new Impl) {
  impl_->file = std::fopen(path.c_str(), "w");
  impl_->failed = impl_->file == nullptr;
  if (impl_->file) std::setvbuf(impl_->file, nullptr, _IOFBF, kBlockSize);
}

TextFile::~TextFile() { close(); }

void TextFile::write(const char* data, std::size_t size) {
  if (impl_->failed || impl_->closed) return;
  if (std::fwrite(data, 1, size, impl_->file) != size) impl_->failed = true;
}

void TextFile::writeMarkup(const char* data, std::size_t size) { write(data, size); }

bool TextFile::close() {
  if (!impl_->closed) {
    impl_->closed = true;
    if (impl_->file && std::fclose(impl_->file) != 0) impl_->failed = true;
    impl_->file = nullptr;
  }
  return !impl_->failed;
}

bool TextFile::good() const { return !impl_->failed && !impl_->closed; }

}  // namespace platform
}  // namespace kalipto
