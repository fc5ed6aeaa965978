// The platform layer on Windows: the system's own directory search and
// wildcards, headers read as raw bytes with the tool's text rules applied
// here, and the C runtime's text mode for the console and the pages, which
// stores each LF written as CR LF.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/text_input.h"

namespace kalipto {
namespace platform {

const char kPathSeparator = '\\';

namespace {

constexpr std::size_t kBlockSize = 1 << 16;
constexpr unsigned long long kTicksPerSecond = 10000000;  // FILETIME counts 100 ns

// Closes a handle when it goes out of scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() {
    if (valid()) CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The part of |pattern| before its last component, separator included.
std::string directoryPart(const std::string& pattern) {
  std::size_t end = pattern.find_last_of("\\/:");
  return end == std::string::npos ? "" : pattern.substr(0, end + 1);
}

// Whether a search that failed with |error| only found that nothing of the
// pattern's name exists, as against a folder that could not be listed.
// A name the system cannot spell (a wildcard in a folder part) and a folder
// part that names a file are absences too: no such entry can exist.
bool isAbsence(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return true;
    default:
      return false;
  }
}

unsigned long long joined(DWORD high, DWORD low) {
  return (static_cast<unsigned long long>(high) << 32) | low;
}

// Fills |stamp| from |info|, and the change time from |file|, which |info|
// does not hold. Leaves it invalid where the system gives no change time.
void fillStamp(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info, FileStamp* stamp) {
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) return;
  const unsigned long long ticks =
      joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  const auto changed = static_cast<unsigned long long>(basic.ChangeTime.QuadPart);
  stamp->valid = true;
  stamp->device = info.dwVolumeSerialNumber;
  stamp->inode = joined(info.nFileIndexHigh, info.nFileIndexLow);
  stamp->size = joined(info.nFileSizeHigh, info.nFileSizeLow);
  stamp->modifiedSeconds = ticks / kTicksPerSecond;
  stamp->modifiedNanoseconds = ticks % kTicksPerSecond * 100;
  stamp->changedSeconds = changed / kTicksPerSecond;
  stamp->changedNanoseconds = changed % kTicksPerSecond * 100;
}

// Reads |file| to its end into |bytes|, |capacity| bytes at first. Returns
// false when a read fails; a pipe whose writer has gone has ended.
bool readAll(HANDLE file, std::size_t capacity, std::string* bytes) {
  std::size_t size = 0;
  for (;;) {
    if (size == bytes->size()) bytes->resize(std::max(capacity, 2 * size));
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes->size() - size, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file, &(*bytes)[size], wanted, &got, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) break;
      return false;
    }
    if (got == 0) break;
    size += got;
  }
  bytes->resize(size);
  return true;
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether |name| is the ASCII |word| in any letter case.
bool equalsIgnoringCase(const std::string& name, const char* word) {
  return name.size() == std::strlen(word) &&
         std::equal(name.begin(), name.end(), word,
                    [](char a, char b) { return asciiUpper(a) == asciiUpper(b); });
}

}  // namespace

void prepareProcess() {}

SearchResult findEntries(const std::string& pattern) {
  SearchResult result;
  if (pattern.empty()) return result;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    result.failed = !isAbsence(GetLastError());
    return result;
  }
  std::vector<std::string> names;
  do {
    names.emplace_back(entry.cFileName);
  } while (FindNextFileA(search, &entry));
  const DWORD ended = GetLastError();
  FindClose(search);
  if (ended != ERROR_NO_MORE_FILES) {
    result.failed = true;
    return result;
  }
  std::sort(names.begin(), names.end());
  const std::string prefix = directoryPart(pattern);
  result.entries.reserve(names.size());
  for (std::string& name : names) result.entries.push_back({prefix + name, std::move(name)});
  return result;
}

bool readTextFile(const std::string& path, std::string* text, FileStamp* stamp) {
  text->clear();
  if (stamp) *stamp = FileStamp();
  // Without backup semantics a folder does not open, which is what the tool
  // wants: a folder is no header.
  ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool onDisk =
      GetFileType(file.get()) == FILE_TYPE_DISK && GetFileInformationByHandle(file.get(), &info);
  if (onDisk && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (onDisk && stamp) fillStamp(file.get(), info, stamp);
  const unsigned long long size = onDisk ? joined(info.nFileSizeHigh, info.nFileSizeLow) : 0;
  const std::size_t capacity = size > 0 ? static_cast<std::size_t>(size) + 1 : kBlockSize;
  if (!readAll(file.get(), capacity, text)) {
    std::string().swap(*text);
    if (stamp) *stamp = FileStamp();
    return false;
  }
  applyTextReadingRules(text);
  return true;
}

// Each path is opened for its identity alone: the system's listing of a
// folder does not give its entries' file numbers.
std::vector<bool> findSameFiles(const std::vector<FileStamp>& stamps,
                                const std::vector<std::string>& paths) {
  std::vector<bool> same(stamps.size(), false);
  std::multimap<std::pair<unsigned long long, unsigned long long>, std::size_t> files;
  for (std::size_t i = 0; i < stamps.size(); ++i)
    if (stamps[i].valid) files.emplace(std::make_pair(stamps[i].device, stamps[i].inode), i);
  if (files.empty()) return same;
  for (const std::string& path : paths) {
    ScopedHandle file(CreateFileA(path.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) continue;
    const auto found = files.equal_range(std::make_pair(
        static_cast<unsigned long long>(info.dwVolumeSerialNumber),
        joined(info.nFileIndexHigh, info.nFileIndexLow)));
    for (auto it = found.first; it != found.second; ++it) same[it->second] = true;
  }
  return same;
}

// The lock is a mutex named after the folder's volume and file number, so
// that every path to the folder names the same one; the system lets it go
// when the process ends.
struct FolderLock::Impl {
  HANDLE mutex = nullptr;
};

FolderLock::FolderLock(const std::string& dir) : impl_(new Impl) {
  ScopedHandle folder(CreateFileA(dir.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!folder.valid() || !GetFileInformationByHandle(folder.get(), &info)) return;
  const std::string name = "Local\\kalipto-folder-" + std::to_string(info.dwVolumeSerialNumber) +
                           "-" + std::to_string(joined(info.nFileIndexHigh, info.nFileIndexLow));
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return;
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return;
  }
  impl_->mutex = mutex;
}

FolderLock::~FolderLock() {
  if (impl_->mutex == nullptr) return;
  ReleaseMutex(impl_->mutex);
  CloseHandle(impl_->mutex);
}

bool canHoldPageName(std::string_view name) {
  const std::string page(name);
  if (equalsIgnoringCase(page, "index")) return false;  // the index page's own file
  for (char c : page)
    if (static_cast<unsigned char>(c) < 32 || std::strchr("<>:\"|?*", c) != nullptr) return false;
  // A device name stays the device with any extension after it.
  const std::string stem = page.substr(0, page.find('.'));
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (equalsIgnoringCase(stem, device)) return false;
  for (const char* port : {"COM", "LPT"})
    if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9' &&
        equalsIgnoringCase(stem.substr(0, 3), port))
      return false;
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

// The C library buffers and translates here: every piece goes to it.
void TextFile::writeOutOfLine(const char* data, std::size_t size) {
  if (impl_->failed || impl_->closed) return;
  if (std::fwrite(data, 1, size, impl_->file) != size) impl_->failed = true;
}

bool TextFile::close() {
  if (!impl_->closed) {
    impl_->closed = true;
    if (impl_->file) {
      // A runtime may report success from fclose when its last flush failed:
      // the flush is checked on its own first.
      if (std::fflush(impl_->file) != 0 || std::ferror(impl_->file)) impl_->failed = true;
      if (std::fclose(impl_->file) != 0) impl_->failed = true;
      impl_->file = nullptr;
    }
  }
  return !impl_->failed;
}

bool TextFile::good() const { return !impl_->failed && !impl_->closed; }

}  // namespace platform
}  // namespace kalipto
