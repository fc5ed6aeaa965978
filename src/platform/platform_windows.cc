// The platform layer on Windows. Names are UTF-16 to the system and UTF-8
// to the rest of the tool: the command line and directory entries are
// taken in UTF-16 and every file is opened by its UTF-16 name, so that the
// code page never changes a name. Patterns are matched by the tool's own
// wildcards against long names, ignoring case as the system does. Device
// names are never opened as headers, and paths too long for the system's
// usual limit are opened through their extended form. Headers are read as
// raw bytes with the tool's text rules applied here; the console gets the
// tool's bytes, or their characters where it is a real console. Page files
// are written through the raw operations beneath them, at the end.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/fault_seam.h"
#include "platform/page_file.h"
#include "platform/page_names.h"
#include "platform/platform.h"
#include "platform/text_input.h"
#include "platform/unicode.h"
#include "platform/wildcard.h"

namespace kalipto {
namespace platform {

const char kPathSeparator = '\\';

namespace {

// The first read of a file whose size is not known (a pipe): the string
// grows from there.
constexpr std::size_t kFirstReadOfUnsizedFile = 1 << 16;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr unsigned long long kTicksPerSecond = 10000000;  // FILETIME counts 100 ns

// The system calls of this file, each through one function of its own.
// Those that work on files are offered first to the test build's fault
// seam, which may fail one with an error of its choice (fault_seam.h).

// Whether the seam fails this call of |call|; the error is then the last.
bool faulted(const char* call) {
  const int error = fault::injected(call);
  if (error != 0) SetLastError(static_cast<DWORD>(error));
  return error != 0;
}

HANDLE callCreateFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                      DWORD flags) {
  if (faulted("CreateFileW")) return INVALID_HANDLE_VALUE;
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

BOOL callReadFile(HANDLE file, void* buffer, DWORD wanted, DWORD* got) {
  return !faulted("ReadFile") && ReadFile(file, buffer, wanted, got, nullptr);
}

BOOL callWriteFile(HANDLE file, const void* data, DWORD size, DWORD* written) {
  return !faulted("WriteFile") && WriteFile(file, data, size, written, nullptr);
}

DWORD callGetFileType(HANDLE file) {
  return faulted("GetFileType") ? FILE_TYPE_UNKNOWN : GetFileType(file);
}

BOOL callGetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
  return !faulted("GetFileInformationByHandle") && GetFileInformationByHandle(file, info);
}

// Long names only: the short names are neither asked for nor matched.
HANDLE callFindFirstFile(const std::wstring& search, WIN32_FIND_DATAW* entry) {
  if (faulted("FindFirstFileExW")) return INVALID_HANDLE_VALUE;
  return FindFirstFileExW(search.c_str(), FindExInfoBasic, entry, FindExSearchNameMatch, nullptr,
                          0);
}

BOOL callFindNextFile(HANDLE search, WIN32_FIND_DATAW* entry) {
  return !faulted("FindNextFileW") && FindNextFileW(search, entry);
}

BOOL callFindClose(HANDLE search) { return FindClose(search); }

DWORD callGetFullPathName(const std::wstring& path, DWORD size, wchar_t* full) {
  return GetFullPathNameW(path.c_str(), size, full, nullptr);
}

HANDLE callGetStdHandle(DWORD which) { return GetStdHandle(which); }

BOOL callGetConsoleMode(HANDLE console, DWORD* mode) { return GetConsoleMode(console, mode); }

BOOL callWriteConsole(HANDLE console, const wchar_t* text, DWORD size, DWORD* written) {
  return WriteConsoleW(console, text, size, written, nullptr);
}

int callCompareStringOrdinal(const wchar_t* a, int aSize, const wchar_t* b, int bSize) {
  return CompareStringOrdinal(a, aSize, b, bSize, TRUE);
}

const wchar_t* callGetCommandLine() { return GetCommandLineW(); }

wchar_t** callCommandLineToArgv(const wchar_t* line, int* count) {
  return CommandLineToArgvW(line, count);
}

void callLocalFree(void* memory) { LocalFree(memory); }

void callSetErrorMode(UINT mode) { SetErrorMode(SetErrorMode(0) | mode); }

// The calls of the page files that those above do not cover, offered
// first to the fault seam as they are.

BOOL callReadFileAt(HANDLE file, void* out, DWORD size, DWORD* got, OVERLAPPED* at) {
  return !faulted("ReadFile") && ReadFile(file, out, size, got, at);
}

BOOL callSetFilePointerEx(HANDLE file, LARGE_INTEGER to) {
  return !faulted("SetFilePointerEx") && SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
}

BOOL callSetEndOfFile(HANDLE file) { return !faulted("SetEndOfFile") && SetEndOfFile(file); }

// A handle whose closing fails is let go all the same.
BOOL callCloseHandle(HANDLE file) {
  if (!faulted("CloseHandle")) return CloseHandle(file);
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return FALSE;
}

DWORD callGetFileAttributes(const std::wstring& name) {
  return faulted("GetFileAttributesW") ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
}

BOOL callDeleteFile(const std::wstring& name) {
  return !faulted("DeleteFileW") && DeleteFileW(name.c_str());
}

BOOL callRemoveDirectory(const std::wstring& name) {
  return !faulted("RemoveDirectoryW") && RemoveDirectoryW(name.c_str());
}

// Closes a handle when it goes out of scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() {
    if (valid()) callCloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Ends a directory search when it goes out of scope.
class ScopedSearch {
 public:
  explicit ScopedSearch(HANDLE search) : search_(search) {}
  ~ScopedSearch() {
    if (valid()) callFindClose(search_);
  }
  ScopedSearch(const ScopedSearch&) = delete;
  ScopedSearch& operator=(const ScopedSearch&) = delete;

  bool valid() const { return search_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return search_; }

 private:
  HANDLE search_;
};

std::string toUtf8(const wchar_t* units, std::size_t size) {
  return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units), size));
}

// The UTF-16 name of |utf8| into |wide|; false where it is not UTF-8, so
// names no file can have.
bool toWide(std::string_view utf8, std::wstring* wide) {
  std::u16string units;
  if (!utf8ToUtf16(utf8, &units)) return false;
  wide->assign(units.begin(), units.end());
  return true;
}

// The path the system is to be given for |path|: its extended form, the
// full path after "\\?\", where the full path is too long for the usual
// limit of MAX_PATH characters; otherwise |path| itself, so that the
// system's own reading of names (trailing dots and blanks dropped, '/' a
// separator) still holds. Paths already in a device or extended form are
// left alone.
std::wstring extendedPath(const std::wstring& path) {
  if (path.compare(0, 4, L"\\\\?\\") == 0 || path.compare(0, 4, L"\\\\.\\") == 0) return path;
  const DWORD needed = callGetFullPathName(path, 0, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = callGetFullPathName(path, needed, &full[0]);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  if (full.size() < MAX_PATH) return path;
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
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

// Where the last component of |path| begins: after the last separator, or
// after a drive's colon.
std::size_t lastComponentAt(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

char32_t asciiUpper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Whether |stem| is the ASCII |word| in any letter case.
bool equalsIgnoringCase(std::u32string_view stem, std::string_view word) {
  if (stem.size() != word.size()) return false;
  for (std::size_t i = 0; i < stem.size(); ++i)
    if (asciiUpper(stem[i]) != asciiUpper(static_cast<unsigned char>(word[i]))) return false;
  return true;
}

// Whether the system takes a file named |name| (one path component, as
// characters) for a device: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM and LPT
// with a digit 1-9 or a superscript 1-3, in any case, alone or before a dot
// (blanks before the dot count for nothing).
bool isDeviceName(std::u32string_view name) {
  std::u32string_view stem = name.substr(0, name.find(U'.'));
  while (!stem.empty() && stem.back() == U' ') stem.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (equalsIgnoringCase(stem, device)) return true;
  if (stem.size() != 4) return false;
  const char32_t digit = stem[3];
  const bool portDigit = (digit >= U'1' && digit <= U'9') || digit == U'\u00B9' ||
                         digit == U'\u00B2' || digit == U'\u00B3';
  return portDigit && (equalsIgnoringCase(stem.substr(0, 3), "COM") ||
                       equalsIgnoringCase(stem.substr(0, 3), "LPT"));
}

// Whether the last component of the UTF-8 |path| names a device.
bool namesDevice(std::string_view path) {
  std::u32string name;
  return decodeUtf8(path.substr(lastComponentAt(path)), &name) && isDeviceName(name);
}

// Characters of names compare as the system compares them, ordinal and
// ignoring case.
bool sameInName(char32_t pattern, char32_t name) {
  if (pattern == name) return true;
  if (pattern > 0xFFFF || name > 0xFFFF) return false;
  const wchar_t a = static_cast<wchar_t>(pattern);
  const wchar_t b = static_cast<wchar_t>(name);
  return callCompareStringOrdinal(&a, 1, &b, 1) == CSTR_EQUAL;
}

bool matchesPattern(const std::u32string& pattern, const std::string& name) {
  std::u32string characters;
  return decodeUtf8(name, &characters) && wildcardMatchCharacters(pattern, characters, sameInName);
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

// The names in the folder |folder| (UTF-8, empty for the current one), "."
// and ".." left out, into |names|. Returns false when the folder exists but
// could not be listed to its end; a missing one lists nothing.
bool listFolder(const std::string& folder, std::vector<std::string>* names, bool* absent) {
  *absent = false;
  std::wstring search;
  if (!toWide(folder, &search)) {
    *absent = true;
    return true;
  }
  search += L"*";
  WIN32_FIND_DATAW entry;
  ScopedSearch found(callFindFirstFile(extendedPath(search), &entry));
  if (!found.valid()) {
    *absent = isAbsence(GetLastError());
    return *absent;
  }
  do {
    std::string name = toUtf8(entry.cFileName, std::wcslen(entry.cFileName));
    if (!isDotEntry(name)) names->push_back(std::move(name));
  } while (callFindNextFile(found.get(), &entry));
  if (GetLastError() != ERROR_NO_MORE_FILES) {
    names->clear();
    return false;
  }
  return true;
}

// The entry a pattern without wildcards names, by the name the system
// spells it with; as typed where the system could not say; none where it
// knows there is none.
void findNamed(const std::string& pattern, const std::string& prefix, SearchResult* result) {
  std::wstring wide;
  // A device is not looked up: opening it fails and is reported.
  if (!toWide(pattern, &wide) || namesDevice(pattern)) {
    result->entries.push_back({pattern, pattern.substr(prefix.size())});
    return;
  }
  WIN32_FIND_DATAW entry;
  ScopedSearch found(callFindFirstFile(extendedPath(wide), &entry));
  if (found.valid()) {
    std::string name = toUtf8(entry.cFileName, std::wcslen(entry.cFileName));
    result->entries.push_back({prefix + name, name});
  } else if (!isAbsence(GetLastError())) {
    result->entries.push_back({pattern, pattern.substr(prefix.size())});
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

// Reads |file| to its end over the bytes of |room|, made to hold
// |capacity| bytes at least. Returns false when a read fails; a pipe whose
// writer has gone has ended.
bool readAll(HANDLE file, std::size_t capacity, ReadRoom* room) {
  makeRoom(room, capacity);
  RoomBytes& bytes = room->bytes;
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) bytes.resize(std::max(capacity, 2 * size));
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - size, 1u << 30));
    DWORD got = 0;
    if (!callReadFile(file, &bytes[size], wanted, &got)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) break;
      return false;
    }
    if (got == 0) break;
    size += got;
  }
  room->size = size;
  return true;
}

// Writes all of |size| bytes of |data| to |file|; a failure drops the rest.
// Returns how many bytes were written.
std::size_t writeAllTo(HANDLE file, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD written = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!callWriteFile(file, data + done, wanted, &written) || written == 0) break;
    done += written;
  }
  return done;
}

// Writes the characters of |size| ISO-8859-1 bytes to a real console, each
// line feed as CR LF: the console shows them whatever its code page.
// Texts go out block by block through buffers on the stack, so that a run
// out of memory can still report; a text of up to one block in one write.
constexpr std::size_t kConsoleBlock = 1 << 12;

// Writes the characters of |length| bytes to a real console, as they stand.
void widenToConsole(HANDLE console, const char* data, std::size_t length) {
  wchar_t text[2 * kConsoleBlock];
  for (std::size_t i = 0; i < length; ++i)
    text[i] = static_cast<wchar_t>(static_cast<unsigned char>(data[i]));
  std::size_t left = length;
  for (const wchar_t* next = text; left > 0;) {
    DWORD written = 0;
    if (!callWriteConsole(console, next, static_cast<DWORD>(left), &written) || written == 0)
      return;
    next += written;
    left -= written;
  }
}

void writeToConsole(HANDLE console, const char* data, std::size_t size) {
  char translated[2 * kConsoleBlock];
  for (std::size_t start = 0; start < size; start += kConsoleBlock) {
    const std::size_t length =
        translateLineFeeds(data + start, std::min(size - start, kConsoleBlock), translated);
    widenToConsole(console, translated, length);
  }
}

// Writes |size| bytes to a pipe or file, each line feed as CR LF.
void writeToFile(HANDLE file, const char* data, std::size_t size) {
  char translated[2 * kConsoleBlock];
  for (std::size_t start = 0; start < size; start += kConsoleBlock) {
    const std::size_t length =
        translateLineFeeds(data + start, std::min(size - start, kConsoleBlock), translated);
    if (writeAllTo(file, translated, length) < length) return;
  }
}

}  // namespace

// A drive without a medium fails its calls instead of asking the user.
void prepareProcess() { callSetErrorMode(SEM_FAILCRITICALERRORS); }

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** words = callCommandLineToArgv(callGetCommandLine(), &count);
  if (words == nullptr) {
    // Without the UTF-16 words, the code page's are all there is.
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return args;
  }
  for (int i = 0; i < count; ++i) args.push_back(toUtf8(words[i], std::wcslen(words[i])));
  callLocalFree(words);
  return args;
}

std::string consoleName(std::string_view name) { return utf8ToLatin1(name); }

SearchResult findEntries(const std::string& pattern) {
  SearchResult result;
  // No Windows file name holds these: the system's own search would take
  // them for wildcards of its own.
  if (pattern.find_first_of("<>\"") != std::string::npos) {
    result.failed = true;
    return result;
  }
  const std::size_t lastAt = lastComponentAt(pattern);
  const std::string prefix = pattern.substr(0, lastAt);
  const std::string last = pattern.substr(lastAt);
  if (last.empty()) return result;
  if (!hasWildcard(last)) {
    findNamed(pattern, prefix, &result);
    return result;
  }
  std::u32string wanted;
  if (!decodeUtf8(last, &wanted)) return result;  // no entry's name is such bytes
  std::vector<std::string> names;
  bool absent = false;
  if (!listFolder(prefix, &names, &absent)) {
    result.failed = true;
    return result;
  }
  names.erase(
      std::remove_if(names.begin(), names.end(),
                     [&](const std::string& name) { return !matchesPattern(wanted, name); }),
      names.end());
  std::sort(names.begin(), names.end());  // by their UTF-8 bytes, as on every platform
  result.entries.reserve(names.size());
  for (std::string& name : names) result.entries.push_back({prefix + name, std::move(name)});
  return result;
}

namespace {

// Reads the file at |path| into |room|, as text when |asText|; when
// |expected| is given, only if the file opened has that stamp.
bool readFile(const std::string& path, ReadRoom* room, FileStamp* stamp, bool asText,
              const FileStamp* expected = nullptr) {
  room->size = 0;
  room->plain = 0;
  if (stamp) *stamp = FileStamp();
  std::wstring wide;
  if (namesDevice(path) || !toWide(path, &wide)) return false;
  // Without backup semantics a folder does not open, which is what the tool
  // wants: a folder is no header.
  ScopedHandle file(callCreateFile(extendedPath(wide), GENERIC_READ, kShareAll, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL));
  if (!file.valid()) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool onDisk = callGetFileType(file.get()) == FILE_TYPE_DISK &&
                      callGetFileInformationByHandle(file.get(), &info);
  if (onDisk && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (onDisk && stamp) fillStamp(file.get(), info, stamp);
  if (expected != nullptr) {
    FileStamp found;
    if (onDisk) fillStamp(file.get(), info, &found);
    if (!(found == *expected)) return false;
  }
  const unsigned long long size = onDisk ? joined(info.nFileSizeHigh, info.nFileSizeLow) : 0;
  const std::size_t capacity =
      size > 0 ? static_cast<std::size_t>(size) + 1 : kFirstReadOfUnsizedFile;
  if (!readAll(file.get(), capacity, room)) {
    RoomBytes().swap(room->bytes);
    room->size = 0;
    if (stamp) *stamp = FileStamp();
    return false;
  }
  // The version read again holds what the stamp's read found in it.
  bool bytesAreText = expected != nullptr && expected->bytesAreText;
  if (asText && !bytesAreText) {
    room->plain = plainPrefix(room->data(), room->size);
    room->size = applyTextReadingRules(room->data(), room->size, room->plain, &bytesAreText);
  }
  if (stamp) stamp->bytesAreText = asText && bytesAreText;
  return true;
}

}  // namespace

bool readTextFile(const std::string& path, ReadRoom* room, FileStamp* stamp) {
  return readFile(path, room, stamp, true);
}

bool readTextFile(const std::string& path, std::string* text, FileStamp* stamp) {
  return readIntoString(text, [&](ReadRoom* room) { return readFile(path, room, stamp, true); });
}

bool readFileBytes(const std::string& path, std::string* bytes) {
  return readIntoString(bytes,
                        [&](ReadRoom* room) { return readFile(path, room, nullptr, false); });
}

bool readStampedTextFile(const std::string& path, const FileStamp& expected, ReadRoom* room) {
  return readFile(path, room, nullptr, true, &expected);
}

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
  const auto flag = [&](HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
    if (!callGetFileInformationByHandle(file, info)) return false;
    const auto found = files.equal_range(
        std::make_pair(static_cast<unsigned long long>(info->dwVolumeSerialNumber),
                       joined(info->nFileIndexHigh, info->nFileIndexLow)));
    for (auto it = found.first; it != found.second; ++it) same[it->second] = true;
    return true;
  };
  for (const std::string& path : paths()) {
    const std::wstring name = widePageName(path);
    ScopedHandle file(callCreateFile(name, 0, kShareAll, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.valid() || !flag(file.get(), &info)) continue;
    // A header read through a link in a page's place is that page's too:
    // the page replaces the link.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) continue;
    ScopedHandle target(callCreateFile(name, 0, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    if (target.valid()) flag(target.get(), &info);
  }
  return same;
}

// The lock is a mutex named after the folder's volume and file number, so
// that every path to the folder names the same one; the system lets it go
// when the process ends.
struct FolderLock::Impl {
  HANDLE mutex = nullptr;
};

FolderLock::FolderLock(const std::string& dir, const std::function<void()>& beforeWaiting)
    : impl_(new Impl) {
  std::wstring wide;
  if (!toWide(dir, &wide)) return;
  ScopedHandle folder(
      callCreateFile(extendedPath(wide), 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  BY_HANDLE_FILE_INFORMATION info;
  if (!folder.valid() || !callGetFileInformationByHandle(folder.get(), &info)) return;
  const std::string name = "Local\\kalipto-folder-" + std::to_string(info.dwVolumeSerialNumber) +
                           "-" + std::to_string(joined(info.nFileIndexHigh, info.nFileIndexLow));
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return;
  DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited == WAIT_TIMEOUT) {
    beforeWaiting();
    waited = WaitForSingleObject(mutex, INFINITE);
  }
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    callCloseHandle(mutex);
    return;
  }
  impl_->mutex = mutex;
}

bool FolderLock::held() const { return impl_->mutex != nullptr; }

FolderLock::~FolderLock() {
  if (impl_->mutex == nullptr) return;
  ReleaseMutex(impl_->mutex);
  callCloseHandle(impl_->mutex);
}

// The file system ignores letter case as it folds ISO-8859-1: A-Z and the
// capitals 0xC0-0xDE but the multiplication sign each have a small letter
// 0x20 above them. The other letters of that set have no capital in it.
std::string pageNameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
      c = static_cast<char>(byte + 0x20);
  }
  return key;
}

bool systemHoldsPageName(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || std::strchr("<>:\"|?*", c) != nullptr) return false;
  std::u32string characters;
  for (char c : name) characters += static_cast<char32_t>(static_cast<unsigned char>(c));
  // A device name stays the device with any extension after it.
  return !isDeviceName(characters);
}

void writeConsole(ConsoleStream stream, const char* data, std::size_t size) {
  HANDLE handle =
      callGetStdHandle(stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (callGetConsoleMode(handle, &mode))
    writeToConsole(handle, data, size);
  else
    writeToFile(handle, data, size);
}

std::string_view consoleLineEnd() { return "\r\n"; }

void writeConsoleLines(ConsoleStream stream, const char* data, std::size_t size) {
  HANDLE handle =
      callGetStdHandle(stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (!callGetConsoleMode(handle, &mode)) {
    writeAllTo(handle, data, size);
    return;
  }
  for (std::size_t start = 0; start < size; start += 2 * kConsoleBlock)
    widenToConsole(handle, data + start, std::min(size - start, 2 * kConsoleBlock));
}

void writeConsoleWithoutMemory(ConsoleStream stream, const char* text, std::size_t size) {
  writeConsole(stream, text, std::min(size, kShortMessage));
}

// ---------------------------------------------------------------------------
// Page files.

namespace {

HANDLE handleOf(page_file::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// A reparse point (a symbolic link, a junction) is opened as itself, never
// followed.
HANDLE openPageFile(const std::wstring& name, DWORD access, DWORD disposition) {
  return callCreateFile(name, access, kShareAll, disposition,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
}

bool isLink(const BY_HANDLE_FILE_INFORMATION& info) {
  return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks > 1;
}

// Puts a new file in the place of the link |name|, whose target, or whose
// other names, keep their bytes.
HANDLE replaceLink(const std::wstring& name) {
  const DWORD attributes = callGetFileAttributes(name);
  const bool folder =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!(folder ? callRemoveDirectory(name) : callDeleteFile(name)) &&
      GetLastError() != ERROR_FILE_NOT_FOUND)
    return INVALID_HANDLE_VALUE;
  return openPageFile(name, GENERIC_WRITE, CREATE_NEW);
}

// Takes |file|, an existing entry just opened at |name|, as the page's file
// when it is a regular file of one name, to be claimed before a write;
// replaces a link and refuses anything else.
bool takeOpened(HANDLE file, const std::wstring& name, bool readable, page_file::Opened* opened) {
  if (callGetFileType(file) != FILE_TYPE_DISK) {
    callCloseHandle(file);
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!callGetFileInformationByHandle(file, &info)) {
    callCloseHandle(file);
    return false;
  }
  if (isLink(info)) {
    callCloseHandle(file);
    file = replaceLink(name);
    opened->handle = reinterpret_cast<page_file::Handle>(file);
    return file != INVALID_HANDLE_VALUE;
  }
  opened->handle = reinterpret_cast<page_file::Handle>(file);
  opened->inPlace = readable;
  opened->toClaim = true;
  opened->oldSize = joined(info.nFileSizeHigh, info.nFileSizeLow);
  return true;
}

// Opens what stands at |name| and could not be opened for reading and
// writing: a link is replaced, anything else that exists (a file that
// cannot be read) opened for writing alone, never emptied.
bool openOther(const std::wstring& name, page_file::Opened* opened) {
  const DWORD attributes = callGetFileAttributes(name);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    HANDLE file = replaceLink(name);
    opened->handle = reinterpret_cast<page_file::Handle>(file);
    return file != INVALID_HANDLE_VALUE;
  }
  HANDLE file = openPageFile(name, GENERIC_WRITE, OPEN_EXISTING);
  return file != INVALID_HANDLE_VALUE && takeOpened(file, name, false, opened);
}

// Whether |file| is still the page's own: a regular file of one name, the
// very file (the same volume and file index) now at |name|. 1 if so, 0 if
// not, -1 when that cannot be told.
int ownsPage(HANDLE file, const std::wstring& name) {
  BY_HANDLE_FILE_INFORMATION held, named;
  if (!callGetFileInformationByHandle(file, &held)) return -1;
  if (isLink(held)) return 0;
  ScopedHandle atName(callCreateFile(name, 0, kShareAll, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS));
  if (atName.get() == INVALID_HANDLE_VALUE) return isAbsence(GetLastError()) ? 0 : -1;
  if (!callGetFileInformationByHandle(atName.get(), &named)) return -1;
  return held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                 held.nFileIndexHigh == named.nFileIndexHigh &&
                 held.nFileIndexLow == named.nFileIndexLow
             ? 1
             : 0;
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
  if (file == INVALID_HANDLE_VALUE) return openOther(name, opened);
  // A file the call made is the page's own.
  if (GetLastError() != ERROR_ALREADY_EXISTS) {
    opened->handle = reinterpret_cast<Handle>(file);
    return true;
  }
  return takeOpened(file, name, true, opened);
}

bool claim(const std::string& path, std::uint64_t keep, Opened* opened) {
  const std::wstring name = widePageName(path);
  const HANDLE file = handleOf(opened->handle);
  const int owned = ownsPage(file, name);
  if (owned != 0) {
    opened->toClaim = owned < 0;
    return owned > 0;
  }
  const HANDLE fresh = replaceLink(name);
  if (fresh == INVALID_HANDLE_VALUE) return false;
  // The bytes kept are the page's own: they equal the old file's.
  char block[1 << 14];
  for (std::uint64_t done = 0; done < keep;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(keep - done, sizeof block));
    const std::size_t got = readAt(opened->handle, block, want, done);
    if (got < want || write(reinterpret_cast<Handle>(fresh), block, got) < got) {
      callCloseHandle(fresh);
      return false;
    }
    done += got;
  }
  callCloseHandle(file);
  opened->handle = reinterpret_cast<Handle>(fresh);
  opened->inPlace = opened->toClaim = false;
  opened->oldSize = 0;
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
    if (!callReadFileAt(handleOf(handle), out + done, wanted, &got, &at) || got == 0) break;
    done += got;
  }
  return done;
}

bool seek(Handle handle, std::uint64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  return callSetFilePointerEx(handleOf(handle), to) != 0;
}

std::size_t write(Handle handle, const char* data, std::size_t size) {
  if (fault::writeRefused(size)) {
    SetLastError(ERROR_DISK_FULL);
    return 0;
  }
  std::size_t done = 0;
  while (done < size) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD written = 0;
    if (!callWriteFile(handleOf(handle), data + done, wanted, &written) || written == 0) break;
    done += written;
  }
  return done;
}

bool cut(Handle handle, std::uint64_t size) {
  return seek(handle, size) && callSetEndOfFile(handleOf(handle)) != 0;
}

bool close(Handle handle) {
  fault::mark("page close");
  return callCloseHandle(handleOf(handle)) != 0;
}

}  // namespace page_file

}  // namespace platform
}  // namespace kalipto
