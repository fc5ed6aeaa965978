// The platform layer on Windows: the system's own directory search and
// wildcards, headers read as raw bytes with the tool's text rules applied
// here, the C runtime's text mode for the console, which stores each LF
// written as CR LF, and the raw operations beneath the page files.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/page_file.h"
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

namespace {

std::wstring widePageName(const std::string& path);

}  // namespace

// Each path is opened for its identity alone, under the name its page is
// written to: the system's listing of a folder does not give its entries'
// file numbers. A reparse point is taken as itself, as a page replaces it.
std::vector<bool> findSameFiles(const std::vector<FileStamp>& stamps, const std::string&,
                                const std::function<std::vector<std::string>()>& paths) {
  std::vector<bool> same(stamps.size(), false);
  std::multimap<std::pair<unsigned long long, unsigned long long>, std::size_t> files;
  for (std::size_t i = 0; i < stamps.size(); ++i)
    if (stamps[i].valid) files.emplace(std::make_pair(stamps[i].device, stamps[i].inode), i);
  if (files.empty()) return same;
  for (const std::string& path : paths()) {
    ScopedHandle file(CreateFileW(widePageName(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) continue;
    const auto found =
        files.equal_range(std::make_pair(static_cast<unsigned long long>(info.dwVolumeSerialNumber),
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

// ---------------------------------------------------------------------------
// Page files.

namespace {

// |path| in the form that opens it whatever its length: a full path over
// MAX_PATH characters is opened through its \\?\ form, which no length
// limit holds.
std::wstring extendedPath(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0 || size <= MAX_PATH) return path;  // |size| counts the ending zero
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The page path |path| as the system's wide name: each byte of the tool's
// ISO-8859-1 text is its own character, so that a page bears its class's
// name whatever the code page.
std::wstring widePageName(const std::string& path) {
  std::wstring wide;
  wide.reserve(path.size());
  for (char c : path) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return extendedPath(wide);
}

HANDLE handleOf(page_file::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A reparse point (a symbolic link, a junction) is opened as itself, never
// followed.
HANDLE openPageFile(const std::wstring& name, DWORD access, DWORD disposition) {
  return CreateFileW(name.c_str(), access, kShareAll, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool isLink(const BY_HANDLE_FILE_INFORMATION& info) {
  return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks > 1;
}

// Puts a new file in the place of the link |name|, whose target, or whose
// other names, keep their bytes.
HANDLE replaceLink(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  const bool folder =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!(folder ? RemoveDirectoryW(name.c_str()) : DeleteFileW(name.c_str())) &&
      GetLastError() != ERROR_FILE_NOT_FOUND)
    return INVALID_HANDLE_VALUE;
  return openPageFile(name, GENERIC_WRITE, CREATE_NEW);
}

// Opens what stands at |name| and could not be opened for reading and
// writing: a link to a folder is replaced, a folder refused, anything else
// (a file that cannot be read) opened for writing only and emptied.
HANDLE openOther(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return replaceLink(name);
  return openPageFile(name, GENERIC_WRITE, CREATE_ALWAYS);
}

}  // namespace

namespace page_file {

// Pages look for themselves: a listing from the ANSI search would not tell
// reparse points apart or spell the names as the pages are stored.
bool list(const std::string&, Listing* listing) {
  listing->clear();
  return false;
}

std::string storedName(const std::string& name) { return name; }

bool open(const std::string& path, Entry, Opened* opened) {
  const std::wstring name = widePageName(path);
  HANDLE file = openPageFile(name, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) {
    file = openOther(name);
  } else if (GetFileType(file) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) {
      CloseHandle(file);
      return false;
    }
    if (isLink(info)) {
      CloseHandle(file);
      file = replaceLink(name);
    } else {
      opened->inPlace = true;
      opened->oldSize = joined(info.nFileSizeHigh, info.nFileSizeLow);
    }
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  opened->handle = reinterpret_cast<Handle>(file);
  return true;
}

std::size_t readAt(Handle handle, char* out, std::size_t size, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handleOf(handle), out + done, wanted, &got, &at) || got == 0) break;
    done += got;
  }
  return done;
}

bool seek(Handle handle, std::uint64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(handleOf(handle), to, nullptr, FILE_BEGIN) != 0;
}

std::size_t write(Handle handle, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handleOf(handle), data + done, wanted, &written, nullptr) || written == 0) break;
    done += written;
  }
  return done;
}

bool cut(Handle handle, std::uint64_t size) {
  return seek(handle, size) && SetEndOfFile(handleOf(handle)) != 0;
}

bool close(Handle handle) { return CloseHandle(handleOf(handle)) != 0; }

}  // namespace page_file

}  // namespace platform
}  // namespace kalipto
