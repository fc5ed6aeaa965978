// The test helpers on Windows: folders and entries through the system's
// UTF-16 calls, and the tool started with CreateProcessW, its arguments
// quoted so that the system's parser gives them back unchanged.
//
// The tests spell names as byte strings: a name that is UTF-8 is taken as
// UTF-8, any other as ISO-8859-1, so that the tests' "\xE9.h" is "é.h" on
// Windows too. Names come back from the system as UTF-8, as the tool's
// own layer gives them.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/unicode.h"
#include "test_util.h"

namespace kalipto {
namespace testing {

namespace {

constexpr DWORD kFirstCrashCode = 0xC0000000;  // exit codes from here on are exceptions

std::string joinPath(const std::string& dir, const std::string& name) { return dir + "\\" + name; }

// The UTF-16 form of a test's name (see the file comment).
std::wstring wide(const std::string& name) {
  std::u16string units;
  if (!platform::utf8ToUtf16(name, &units)) {
    units.clear();
    for (char c : name) units += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  return std::wstring(units.begin(), units.end());
}

std::string narrow(const wchar_t* units) {
  return platform::utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(units), std::wcslen(units)));
}

// |path| as the system is to be given it: a full path past the usual
// limit in its extended form, so that the long-path fixtures can be made.
std::wstring systemName(const std::string& path) {
  std::wstring name = wide(path);
  if (name.compare(0, 4, L"\\\\?\\") == 0) return name;
  wchar_t full[4096];
  DWORD length = GetFullPathNameW(name.c_str(), 4096, full, nullptr);
  if (length == 0 || length >= 4096 || length < MAX_PATH - 12) return name;
  return L"\\\\?\\" + std::wstring(full, length);
}

void removeTree(const std::string& path) {
  const std::wstring name = systemName(path);
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    for (const std::string& entry : listFolder(path)) removeTree(joinPath(path, entry));
    RemoveDirectoryW(name.c_str());
  } else {
    DeleteFileW(name.c_str());
  }
}

// A handle the child inherits, closed when the object goes away.
class InheritedHandle {
 public:
  InheritedHandle(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    handle_ = CreateFileW(systemName(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ~InheritedHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  InheritedHandle(const InheritedHandle&) = delete;
  InheritedHandle& operator=(const InheritedHandle&) = delete;

  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// |arg| as one word of a command line: quoted where it holds blanks or
// quotes (or is empty), with the backslashes before a quote doubled and the
// quote escaped, as the C runtime's parser expects.
std::string quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string word = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    word.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    word += c;
  }
  word.append(2 * backslashes, '\\');
  return word + "\"";
}

// The command line: the program's name is read up to its closing quote
// with no escapes, so it is only enclosed.
std::string commandLine(const std::string& program, const std::vector<std::string>& args) {
  std::string line = "\"" + program + "\"";
  for (const std::string& arg : args) line += " " + quoted(arg);
  return line;
}

std::string readCapture(const std::string& path) {
  std::ifstream file(fileSystemPath(path), std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

void refuseWithoutPosix(const RunOptions& options) {
  if (!options.closedStreams.empty() || !options.fullStreams.empty() ||
      !options.readerlessStreams.empty() || !options.heldFifo.empty())
    ADD_FAILURE() << "run options that need a POSIX system";
}

// The bytes of the pages directly in |dir|.
unsigned long long bytesIn(const std::string& dir) {
  unsigned long long bytes = 0;
  for (const std::string& name : listFolder(dir)) {
    if (!isPageName(name)) continue;
    const long long size = fileSize(dir + "\\" + name);
    if (size > 0) bytes += static_cast<unsigned long long>(size);
  }
  return bytes;
}

// Waits for |process|, run in |dir|, to end, for twice |seconds| at most
// (0: kRunSecondsCap), and reads its outcome into |result|. Windows has no
// file-size limit: a run whose folder passes kRunFileSizeCap bytes is ended
// as one whose time is up, checked a few times a second.
void awaitExit(HANDLE process, unsigned seconds, const std::string& dir, RunResult* result) {
  const ULONGLONG limit =
      1000ULL * (seconds > 0 ? std::min(2 * seconds, kRunSecondsCap) : kRunSecondsCap);
  const ULONGLONG start = GetTickCount64();
  DWORD waited;
  while ((waited = WaitForSingleObject(process, 200)) == WAIT_TIMEOUT) {
    if (GetTickCount64() - start >= limit || bytesIn(dir) > kRunFileSizeCap) break;
  }
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    result->signal = static_cast<int>(WAIT_TIMEOUT);
    return;
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  if (code >= kFirstCrashCode)
    result->signal = static_cast<int>(code);
  else
    result->status = static_cast<int>(code);
}

}  // namespace

Build thisBuild() { return Build::Windows; }

bool canLimitAddressSpace() { return false; }

std::filesystem::path fileSystemPath(const std::string& path) { return systemName(path); }

// Scratch folders go where the test run keeps them (KALIPTO_TEST_TMP, a
// folder the run removes after it, spelt as the build host spells it), or
// else into the system's temporary folder.
ScopedTempDir::ScopedTempDir() {
  static unsigned counter = 0;
  wchar_t base[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, base);
  std::string folder = length > 0 && length <= MAX_PATH ? narrow(base) : ".\\";
  const char* kept = std::getenv("KALIPTO_TEST_TMP");
  if (kept != nullptr && *kept != '\0') folder = hostPath(kept);
  if (folder.back() != '\\') folder += '\\';
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string candidate = folder + "kalipto-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(++counter);
    if (CreateDirectoryW(wide(candidate).c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
  ADD_FAILURE() << "cannot make a folder in " << folder;
}

ScopedTempDir::ScopedTempDir(const std::string&) : ScopedTempDir() {}

ScopedTempDir::~ScopedTempDir() {
  if (!path_.empty()) removeTree(path_);
}

bool fileExists(const std::string& path) {
  return GetFileAttributesW(systemName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(systemName(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

long long fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (!GetFileAttributesExW(systemName(path).c_str(), GetFileExInfoStandard, &info)) return -1;
  return static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                info.nFileSizeLow);
}

std::vector<std::string> listFolder(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(systemName(joinPath(dir, "*")).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = narrow(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

bool makeDirectory(const std::string& path) {
  return CreateDirectoryW(systemName(path).c_str(), nullptr);
}

bool removeFile(const std::string& path) { return DeleteFileW(systemName(path).c_str()); }

std::string currentDirectory() {
  wchar_t cwd[MAX_PATH + 1];
  DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, cwd);
  return length > 0 && length <= MAX_PATH ? narrow(cwd) : "";
}

bool changeDirectory(const std::string& path) { return SetCurrentDirectoryW(wide(path).c_str()); }

bool makeFifo(const std::string&) { return false; }

bool makeSymlink(const std::string&, const std::string&) { return false; }

bool makeHardLink(const std::string& target, const std::string& path) {
  return CreateHardLinkA(path.c_str(), target.c_str(), nullptr) != 0;
}

bool makeSocket(const std::string&) { return false; }

bool makeDevice(const std::string&) { return false; }

bool setMode(const std::string&, unsigned) { return false; }

bool isPlainFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(fileSystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool isSymlinkOrFifo(const std::string&) { return false; }

bool makeSparseFile(const std::string&, std::uint64_t) { return false; }

// The moment that setOldModificationTime gives a file: 2001-09-09, in the
// 100 ns ticks since 1601 that Windows counts.
constexpr unsigned long long kOldTime = 126444708000000000ULL;

bool setOldModificationTime(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME old = {static_cast<DWORD>(kOldTime), static_cast<DWORD>(kOldTime >> 32)};
  const bool set = SetFileTime(file, nullptr, nullptr, &old) != 0;
  CloseHandle(file);
  return set;
}

bool hasOldModificationTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info)) return false;
  return info.ftLastWriteTime.dwLowDateTime == static_cast<DWORD>(kOldTime) &&
         info.ftLastWriteTime.dwHighDateTime == static_cast<DWORD>(kOldTime >> 32);
}

FilledPipe::FilledPipe(const std::string&) {}

FilledPipe::~FilledPipe() {}

// A tree built on a POSIX host and run under Wine is spelt with POSIX paths;
// Wine's kernel32 turns them into its own drive paths.
std::string hostPath(const std::string& buildPath) {
  if (buildPath.empty() || buildPath[0] != '/') return buildPath;
  using DosName = WCHAR* (*)(const char*);
  FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name");
  if (found == nullptr) return buildPath;
  auto toDos = reinterpret_cast<DosName>(reinterpret_cast<void (*)()>(found));
  WCHAR* dosName = toDos(buildPath.c_str());
  if (dosName == nullptr) return buildPath;
  std::string path = narrow(dosName);
  HeapFree(GetProcessHeap(), 0, dosName);
  return path;
}

namespace {

// Starts the tool in |dir| with |args|, its console streams into the files
// |outPath| and |errPath|. Returns the process, or null when it could not
// be started.
HANDLE startTool(const std::string& dir, const std::vector<std::string>& args,
                 const RunOptions& options, const std::string& outPath,
                 const std::string& errPath) {
  InheritedHandle in("NUL", GENERIC_READ, OPEN_EXISTING);
  InheritedHandle out(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  InheritedHandle err(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = options.errorIntoOutput ? out.get() : err.get();
  const std::string program = toolPath();
  std::wstring line = wide(commandLine(program, args));
  PROCESS_INFORMATION process;
  // No error dialog may wait for a click when the tool crashes.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  if (!CreateProcessW(wide(program).c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                      wide(dir).c_str(), &startup, &process)) {
    ADD_FAILURE() << "cannot start " << program << " (error " << GetLastError() << ")";
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Waits for |process| (null for one that did not start) to end, and takes
// what it left.
RunResult finishTool(HANDLE process, const RunOptions& options, const std::string& dir,
                     const std::string& outPath, const std::string& errPath) {
  RunResult result;
  if (process == nullptr) return result;
  awaitExit(process, options.cpuSeconds, dir, &result);
  CloseHandle(process);
  noteLargestFileIn(dir);
  result.out = readCapture(outPath);
  result.err = readCapture(errPath);
  return result;
}

}  // namespace

RunResult runTool(const std::string& dir, const std::vector<std::string>& args,
                  const RunOptions& options) {
  refuseWithoutPosix(options);
  ScopedTempDir capture;
  const std::string outPath = capture.file("out");
  const std::string errPath = capture.file("err");
  return finishTool(startTool(dir, args, options, outPath, errPath), options, dir, outPath,
                    errPath);
}

std::vector<RunResult> runToolsTogether(const std::string& dir,
                                        const std::vector<std::vector<std::string>>& runs,
                                        const RunOptions& options) {
  refuseWithoutPosix(options);
  ScopedTempDir capture;
  std::vector<HANDLE> processes;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string number = std::to_string(i);
    processes.push_back(startTool(dir, runs[i], options, capture.file("out" + number),
                                  capture.file("err" + number)));
  }
  std::vector<RunResult> results;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string number = std::to_string(i);
    results.push_back(finishTool(processes[i], options, dir, capture.file("out" + number),
                                 capture.file("err" + number)));
  }
  return results;
}

}  // namespace testing
}  // namespace kalipto
