// The platform layer on POSIX systems: directory search with the tool's own
// wildcards, and text streams whose line ends are translated here, since
// these systems store text exactly as written.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "platform/fault_seam.h"
#include "platform/page_file.h"
#include "platform/page_names.h"
#include "platform/platform.h"
#include "platform/text_input.h"
#include "platform/wildcard.h"

namespace kalipto {
namespace platform {

const char kPathSeparator = '/';

namespace {

// The raw calls, each offered first to the test build's fault seam, which
// may fail it with an error of its choice instead (see fault_seam.h).
namespace sys {

bool faulted(const char* call) {
  const int error = fault::injected(call);
  if (error != 0) errno = error;
  return error != 0;
}

int open(const char* path, int flags, mode_t mode = 0) {
  return faulted("open") ? -1 : ::open(path, flags, mode);
}
ssize_t read(int fd, void* out, std::size_t size) {
  return faulted("read") ? -1 : ::read(fd, out, size);
}
ssize_t pread(int fd, void* out, std::size_t size, off_t offset) {
  return faulted("pread") ? -1 : ::pread(fd, out, size, offset);
}
ssize_t write(int fd, const void* data, std::size_t size) {
  return faulted("write") ? -1 : ::write(fd, data, size);
}
// A close that fails has let the descriptor go all the same.
int close(int fd) {
  if (!faulted("close")) return ::close(fd);
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}
int fstat(int fd, struct stat* info) { return faulted("fstat") ? -1 : ::fstat(fd, info); }
int fstatat(int dir, const char* path, struct stat* info, int flags) {
  return faulted("fstatat") ? -1 : ::fstatat(dir, path, info, flags);
}
int lstat(const char* path, struct stat* info) {
  return faulted("lstat") ? -1 : ::lstat(path, info);
}
int fcntl(int fd, int command, int argument = 0) {
  return faulted("fcntl") ? -1 : ::fcntl(fd, command, argument);
}
off_t lseek(int fd, off_t offset, int whence) {
  return faulted("lseek") ? -1 : ::lseek(fd, offset, whence);
}
int ftruncate(int fd, off_t size) { return faulted("ftruncate") ? -1 : ::ftruncate(fd, size); }
int unlink(const char* path) { return faulted("unlink") ? -1 : ::unlink(path); }
int flock(int fd, int operation) { return faulted("flock") ? -1 : ::flock(fd, operation); }
int poll(pollfd* fds, nfds_t count, int timeout) {
  return faulted("poll") ? -1 : ::poll(fds, count, timeout);
}
DIR* fdopendir(int fd) { return faulted("fdopendir") ? nullptr : ::fdopendir(fd); }
dirent* readdir(DIR* dir) { return faulted("readdir") ? nullptr : ::readdir(dir); }
int closedir(DIR* dir) {
  if (!faulted("closedir")) return ::closedir(dir);
  const int error = errno;
  ::closedir(dir);
  errno = error;
  return -1;
}

}  // namespace sys

// The first read of a file whose size is not known (a pipe): the string
// grows from there.
constexpr std::size_t kFirstReadOfUnsizedFile = 1 << 16;

// Calls |call|, a system call that returns -1 on failure, until a signal
// no longer interrupts it.
template <typename Call>
int retryInterrupted(Call call) {
  int result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// Writes |data| to |fd| until all of it is written or a write fails, and
// returns how many bytes were written.
std::size_t writeAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t written = sys::write(fd, data + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd wait = {fd, POLLOUT, 0};
        if (retryInterrupted([&] { return sys::poll(&wait, 1, -1); }) >= 0) continue;
      }
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  return done;
}

// Reads up to |size| bytes at |offset| of |fd| into |out| and returns how
// many it got: fewer at the end of the file or on a read error.
std::size_t readAt(int fd, char* out, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = sys::pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// Opens |path| for reading without blocking on a FIFO that has no writer,
// and fills |info| from the file opened. Anything but a regular file (a
// FIFO, a device) is then made blocking again, so that reads wait for data;
// for a regular file the flag changes nothing. Returns -1, with nothing
// open, when the file cannot be opened, looked at or made blocking, or is a
// directory.
int openForReading(const std::string& path, struct stat* info) {
  int fd =
      retryInterrupted([&] { return sys::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return -1;
  if (retryInterrupted([&] { return sys::fstat(fd, info); }) != 0 || S_ISDIR(info->st_mode)) {
    sys::close(fd);
    return -1;
  }
  if (S_ISREG(info->st_mode)) return fd;
  int status = retryInterrupted([&] { return sys::fcntl(fd, F_GETFL); });
  if (status < 0 ||
      retryInterrupted([&] { return sys::fcntl(fd, F_SETFL, status & ~O_NONBLOCK); }) != 0) {
    sys::close(fd);
    return -1;
  }
  return fd;
}

// Reads |fd| to its end over the bytes of |room|, made to hold |capacity|
// bytes at least. Returns false, with the room let go, on a read error; an
// interrupted read is tried again.
bool readToEndReadingOver(int fd, std::size_t capacity, ReadRoom* room) {
  makeRoom(room, capacity);
  RoomBytes& bytes = room->bytes;
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) bytes.resize(std::max(capacity, 2 * size));
    ssize_t got = sys::read(fd, &bytes[size], bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      RoomBytes().swap(bytes);
      return false;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  room->size = size;
  return true;
}

// As readToEndReadingOver, and false too, with the room let go, when the
// file is more than memory can hold (an endless device, a file larger than
// memory).
bool readToEnd(int fd, std::size_t capacity, ReadRoom* room) {
  try {
    return readToEndReadingOver(fd, capacity, room);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  RoomBytes().swap(room->bytes);
  return false;
}

FileStamp stampOf(const struct stat& info) {
  FileStamp stamp;
  if (!S_ISREG(info.st_mode)) return stamp;
  stamp.valid = true;
  stamp.device = static_cast<unsigned long long>(info.st_dev);
  stamp.inode = static_cast<unsigned long long>(info.st_ino);
  stamp.size = static_cast<unsigned long long>(info.st_size);
  stamp.modifiedSeconds = static_cast<unsigned long long>(info.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<unsigned long long>(info.st_mtim.tv_nsec);
  stamp.changedSeconds = static_cast<unsigned long long>(info.st_ctim.tv_sec);
  stamp.changedNanoseconds = static_cast<unsigned long long>(info.st_ctim.tv_nsec);
  return stamp;
}

// Whether a failed lookup says that the path is not there (as opposed to
// being there but out of reach).
bool isAbsence(int error) { return error == ENOENT || error == ENOTDIR; }

// Hands each entry of |directory| to |take|, in the system's order.
// Returns false when the directory is there but cannot be opened or read to
// its end; an absent directory lists as empty.
template <typename Take>
bool forEachEntry(const std::string& directory, Take take) {
  int fd = retryInterrupted([&] {
    return sys::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  });
  if (fd < 0) return isAbsence(errno);
  DIR* dir;
  do {
    dir = sys::fdopendir(fd);
  } while (dir == nullptr && errno == EINTR);
  if (dir == nullptr) {
    sys::close(fd);
    return false;
  }
  bool complete = true;
  for (;;) {
    // readdir tells its end from its failure by errno alone; a failed
    // read leaves its place unchanged, so an interrupted one is tried again.
    errno = 0;
    const dirent* entry = sys::readdir(dir);
    if (entry != nullptr) {
      take(*entry);
    } else if (errno != EINTR) {
      complete = errno == 0;
      break;
    }
  }
  sys::closedir(dir);
  return complete;
}

// Appends the names in |directory| to |names|, in the system's order.
// Returns false, with |names| left empty, when the directory is there but
// cannot be opened or read to its end; an absent directory lists as empty.
bool listDirectory(const std::string& directory, std::vector<std::string>* names) {
  const bool complete =
      forEachEntry(directory, [&](const dirent& entry) { names->emplace_back(entry.d_name); });
  if (!complete) names->clear();
  return complete;
}

}  // namespace

void prepareProcess() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // open() takes the lowest free number, which is this one.
      if (::open("/dev/null", O_RDWR) < 0) break;
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return args;
}

std::string consoleName(std::string_view name) { return std::string(name); }

SearchResult findEntries(const std::string& pattern) {
  SearchResult result;
  std::vector<FoundEntry>& found = result.entries;
  std::size_t slash = pattern.rfind('/');
  std::string prefix = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  std::string last = pattern.substr(prefix.size());
  if (last.empty()) return result;

  if (!hasWildcard(last)) {
    // Only a name known to be absent is dropped: one that cannot be looked
    // up for another reason goes on, so that opening it fails and is reported.
    struct stat info;
    if (retryInterrupted([&] { return sys::lstat(pattern.c_str(), &info); }) == 0 ||
        !isAbsence(errno))
      found.push_back({pattern, last});
    return result;
  }

  std::vector<std::string> names;
  if (!listDirectory(prefix.empty() ? "." : prefix, &names)) {
    result.failed = true;
    return result;
  }
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& name) { return !wildcardMatch(last, name); }),
              names.end());
  std::sort(names.begin(), names.end());
  found.reserve(names.size());
  for (std::string& name : names) found.push_back({prefix + name, std::move(name)});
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
  struct stat info;
  int fd = openForReading(path, &info);
  if (fd >= 0 && expected != nullptr && !(stampOf(info) == *expected)) {
    sys::close(fd);
    fd = -1;
  }
  if (fd < 0) return false;
  std::size_t capacity = S_ISREG(info.st_mode) && info.st_size > 0
                             ? static_cast<std::size_t>(info.st_size) + 1
                             : kFirstReadOfUnsizedFile;
  const bool complete = readToEnd(fd, capacity, room);
  // The file was only read: a failing close loses nothing.
  sys::close(fd);
  if (!complete) {
    room->size = 0;
    return false;
  }
  if (stamp) *stamp = stampOf(info);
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

namespace {

std::string utf8FileName(const std::string& path);

using FileId = std::pair<unsigned long long, unsigned long long>;  // device, file number

// Where the files stamped in |stamps| are, by their identity.
std::multimap<FileId, std::size_t> stampedFiles(const std::vector<FileStamp>& stamps) {
  std::multimap<FileId, std::size_t> files;
  for (std::size_t i = 0; i < stamps.size(); ++i)
    if (stamps[i].valid) files.emplace(FileId(stamps[i].device, stamps[i].inode), i);
  return files;
}

// Flags in |same| the stamps of |files| that are the entry |path| itself,
// or, where it is a symbolic link, the file it leads to: the page replaces
// the link, through which a header may have been read.
void flagIfStamped(const std::string& path, const std::multimap<FileId, std::size_t>& files,
                   std::vector<bool>* same) {
  struct stat info;
  if (retryInterrupted([&] { return sys::lstat(path.c_str(), &info); }) != 0) return;
  const auto flag = [&] {
    const auto found = files.equal_range(FileId(info.st_dev, info.st_ino));
    for (auto it = found.first; it != found.second; ++it) (*same)[it->second] = true;
  };
  flag();
  if (S_ISLNK(info.st_mode) &&
      retryInterrupted([&] { return sys::fstatat(AT_FDCWD, path.c_str(), &info, 0); }) == 0)
    flag();
}

// The names in |folder| of the entries whose file number is one of
// |numbers|, and of its symbolic links (or entries of a kind the listing
// does not tell). The listing gives each entry's number and kind, so a
// folder that holds every page already, as on a re-run, costs no look at
// each of them. A listing that fails part way gives what it had.
std::vector<std::string> entriesNumbered(const std::string& folder,
                                         const std::unordered_set<unsigned long long>& numbers) {
  std::vector<std::string> names;
  forEachEntry(folder, [&](const dirent& entry) {
    if (numbers.count(entry.d_ino) > 0 || entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN)
      names.emplace_back(entry.d_name);
  });
  return names;
}

}  // namespace

std::vector<bool> findSameFiles(const std::vector<FileStamp>& stamps, const std::string& dir,
                                const std::function<std::vector<std::string>()>& paths) {
  std::vector<bool> same(stamps.size(), false);
  const std::multimap<FileId, std::size_t> files = stampedFiles(stamps);
  std::unordered_set<unsigned long long> numbers;
  for (const auto& file : files) numbers.insert(file.first.second);
  if (numbers.empty()) return same;
  const std::vector<std::string> candidates = entriesNumbered(dir, numbers);
  if (candidates.empty()) return same;
  std::unordered_set<std::string> stored;
  for (const std::string& path : paths()) stored.insert(utf8FileName(path));
  for (const std::string& name : candidates) {
    const std::string path = dir + kPathSeparator + name;
    if (stored.count(path) > 0) flagIfStamped(path, files, &same);
  }
  return same;
}

// The lock is the folder's own: flock on a descriptor of it, let go when
// the descriptor is closed, or by the system when the process ends. A
// folder that can be written but not read cannot be opened: its lock is
// then a file in the temporary folder named after its device and file
// number, which every path to it shares.
struct FolderLock::Impl {
  int fd = -1;
};

namespace {

int openLockStandIn(const std::string& dir) {
  struct stat info;
  if (retryInterrupted([&] { return sys::fstatat(AT_FDCWD, dir.c_str(), &info, 0); }) != 0)
    return -1;
  const char* temporary = std::getenv("TMPDIR");
  const std::string path = std::string(temporary && *temporary ? temporary : "/tmp") +
                           "/kalipto-folder-" + std::to_string(info.st_dev) + "-" +
                           std::to_string(info.st_ino) + ".lock";
  // Read-only is enough for flock, and lets another user's run share it.
  return retryInterrupted([&] {
    return sys::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  });
}

}  // namespace

FolderLock::FolderLock(const std::string& dir, const std::function<void()>& beforeWaiting)
    : impl_(new Impl) {
  int fd = retryInterrupted(
      [&] { return sys::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0 && errno == EACCES) fd = openLockStandIn(dir);
  if (fd < 0) return;
  int locked = retryInterrupted([&] { return sys::flock(fd, LOCK_EX | LOCK_NB); });
  if (locked != 0 && errno == EWOULDBLOCK) {
    beforeWaiting();
    locked = retryInterrupted([&] { return sys::flock(fd, LOCK_EX); });
  }
  if (locked != 0) {
    sys::close(fd);
    return;
  }
  impl_->fd = fd;
}

FolderLock::~FolderLock() {
  if (impl_->fd >= 0) sys::close(impl_->fd);
}

// Names are told apart byte for byte, and any name is a file of its own.
std::string pageNameKey(std::string_view name) { return std::string(name); }

bool systemHoldsPageName(std::string_view) { return true; }

bool FolderLock::held() const { return impl_->fd >= 0; }

// A text of up to one block goes out in one write, a longer one block by
// block, through a buffer on the stack: a run out of memory can still report.
void writeConsole(ConsoleStream stream, const char* data, std::size_t size) {
  constexpr std::size_t kConsoleBlock = 1 << 12;
  char translated[2 * kConsoleBlock];
  const int fd = stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO;
  do {
    const std::size_t chunk = std::min(size, kConsoleBlock);
    const std::size_t length = translateLineFeeds(data, chunk, translated);
    if (writeAll(fd, translated, length) < length) return;
    data += chunk;
    size -= chunk;
  } while (size > 0);
}

std::string_view consoleLineEnd() { return "\r\n"; }

void writeConsoleLines(ConsoleStream stream, const char* data, std::size_t size) {
  writeAll(stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO, data, size);
}

void writeConsoleWithoutMemory(ConsoleStream stream, const char* text, std::size_t size) {
  writeConsole(stream, text, std::min(size, kShortMessage));
}

// ---------------------------------------------------------------------------
// Page files.

namespace {

// Where the page file |path| is stored: its name, ISO-8859-1 like every text
// of the tool, encoded as UTF-8, the encoding in which browsers look up the
// links to it. The folder part is taken as given.
std::string utf8FileName(const std::string& path) {
  const std::size_t nameStart = path.rfind('/') + 1;  // 0 when there is no folder part
  return path.substr(0, nameStart) + page_file::storedName(path.substr(nameStart));
}

page_file::Entry entryOfType(unsigned char type) {
  switch (type) {
    case DT_REG:
      return page_file::Entry::File;
    case DT_LNK:
      return page_file::Entry::Link;
    case DT_UNKNOWN:
      return page_file::Entry::Unknown;
    default:
      return page_file::Entry::Other;
  }
}

// Left non-blocking: that changes nothing for a regular file, and a FIFO
// or device put in a page's place between two calls is never waited on.
// Never through a link, and never making a device the controlling terminal.
constexpr int kPageFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int openPageFile(const char* fileName, int flags) {
  return retryInterrupted([&] { return sys::open(fileName, flags | kPageFlags, 0666); });
}

int createPageFile(const char* fileName) {
  return openPageFile(fileName, O_WRONLY | O_CREAT | O_EXCL);
}

// Tries to make a new file again when an entry took the page's place again
// between the removal and the creation.
constexpr int kReplaceAttempts = 3;

// Puts a new file in the place of whatever stands at |fileName| and is not
// the page's own (a link, a second name of a file, a FIFO, a socket or a
// device), which is removed, never written to: the file a link points to,
// or the other names of a file, keep their bytes. A folder is refused.
int replaceEntry(const char* fileName) {
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    if (retryInterrupted([&] { return sys::unlink(fileName); }) != 0 && errno != ENOENT) return -1;
    const int fd = createPageFile(fileName);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool isSpecial(const struct stat& info) {
  return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode);
}

// For an entry that could not be opened: replaces a link, a FIFO, a socket
// or a device, and leaves anything else as it is, failed with |error|.
int replaceIfNotAFile(const char* fileName, int error) {
  struct stat info;
  if (retryInterrupted([&] { return sys::lstat(fileName, &info); }) != 0) return -1;
  if (S_ISLNK(info.st_mode) || isSpecial(info)) return replaceEntry(fileName);
  errno = error;
  return -1;
}

// Opens what the listing found at |fileName| and is not a regular file, by
// what it is now: a folder is refused, a regular file opened as any, and
// anything else replaced without being opened.
bool openOther(const char* fileName, page_file::Opened* opened);

// Takes the descriptor |fd| of the existing entry |fileName| as the page's
// file when it is a regular file of one name; replaces anything else.
bool takeOpened(int fd, const char* fileName, bool readable, page_file::Opened* opened) {
  struct stat info;
  if (retryInterrupted([&] { return sys::fstat(fd, &info); }) != 0) {
    sys::close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
    sys::close(fd);
    opened->handle = replaceEntry(fileName);
    return opened->handle >= 0;
  }
  opened->handle = fd;
  opened->inPlace = readable;
  opened->toClaim = true;
  opened->oldSize = static_cast<std::uint64_t>(info.st_size);
  return true;
}

// Opens the page file at |fileName|, which exists, for rewriting in place
// when it is a regular file of one name that can be read, for writing
// alone when it can only be written. Returns false with errno ENOENT when
// it is gone.
bool openExisting(const char* fileName, page_file::Opened* opened) {
  int fd = openPageFile(fileName, O_RDWR);
  if (fd >= 0) return takeOpened(fd, fileName, true, opened);
  if (errno == ENOENT) return false;
  if (errno == ELOOP) {
    opened->handle = replaceEntry(fileName);
  } else if (errno == EACCES || errno == EPERM) {
    fd = openPageFile(fileName, O_WRONLY);
    if (fd >= 0) return takeOpened(fd, fileName, false, opened);
    opened->handle = errno == EACCES || errno == EPERM ? replaceIfNotAFile(fileName, errno) : -1;
  } else if (errno == ENXIO || errno == EOPNOTSUPP) {
    opened->handle = replaceIfNotAFile(fileName, errno);  // a socket, a device without driver
  } else {
    opened->handle = -1;
  }
  return opened->handle >= 0;
}

bool openOther(const char* fileName, page_file::Opened* opened) {
  struct stat info;
  if (retryInterrupted([&] { return sys::lstat(fileName, &info); }) != 0) {
    opened->handle = errno == ENOENT ? createPageFile(fileName) : -1;
  } else if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    opened->handle = -1;
  } else if (S_ISREG(info.st_mode)) {
    return openExisting(fileName, opened) || (errno == ENOENT && openOther(fileName, opened));
  } else {
    opened->handle = replaceEntry(fileName);
  }
  return opened->handle >= 0;
}

// Whether the descriptor |fd| is still the page's own file: a regular file
// of one name, the very file at |fileName|. Returns 1 if so, 0 if not, -1
// when that cannot be told.
int ownsPage(int fd, const char* fileName) {
  struct stat held, named;
  if (retryInterrupted([&] { return sys::fstat(fd, &held); }) != 0) return -1;
  if (!S_ISREG(held.st_mode) || held.st_nlink != 1) return 0;
  if (retryInterrupted(
          [&] { return sys::fstatat(AT_FDCWD, fileName, &named, AT_SYMLINK_NOFOLLOW); }) != 0)
    return errno == ENOENT ? 0 : -1;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino ? 1 : 0;
}

int fdOf(page_file::Handle handle) { return static_cast<int>(handle); }

}  // namespace

namespace page_file {

// The folder's entry types tell links and regular files apart, so that
// each page takes the fewest calls: a new one is created in one call, an
// existing one opened for rewriting in one, and a link replaced at once.
bool list(const std::string& directory, Listing* listing) {
  const bool complete = forEachEntry(directory, [&](const dirent& entry) {
    listing->add(entry.d_name, entryOfType(entry.d_type));
  });
  if (!complete) listing->clear();
  return complete;
}

std::string storedName(const std::string& name) {
  if (isAscii(name)) return name;
  std::size_t high = 0;
  for (const char c : name) high += static_cast<unsigned char>(c) >> 7;
  std::string converted(name.size() + high, '\0');
  char* out = converted.data();
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      *out++ = c;
    } else {
      *out++ = static_cast<char>(0xC0 | byte >> 6);
      *out++ = static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return converted;
}

// A path of bytes below 128 is its own stored name.
bool open(const std::string& path, Entry entry, Opened* opened) {
  std::string stored;
  const char* fileName = path.c_str();
  if (!isAscii(path)) {
    stored = utf8FileName(path);
    fileName = stored.c_str();
  }
  switch (entry) {
    case Entry::File:
      // Gone since the folder was listed, it is made anew.
      if (openExisting(fileName, opened) || errno != ENOENT) return opened->handle >= 0;
      break;
    case Entry::Link:
      opened->handle = replaceEntry(fileName);
      return opened->handle >= 0;
    case Entry::Other:
      return openOther(fileName, opened);
    case Entry::Unknown:
      break;
  }
  const int fd = createPageFile(fileName);
  if (fd < 0 && errno == EEXIST)
    return openExisting(fileName, opened) || openOther(fileName, opened);
  opened->handle = fd;
  return fd >= 0;
}

bool claim(const std::string& path, std::uint64_t keep, Opened* opened) {
  std::string stored;
  const char* fileName = path.c_str();
  if (!isAscii(path)) {
    stored = utf8FileName(path);
    fileName = stored.c_str();
  }
  const int fd = fdOf(opened->handle);
  const int owned = ownsPage(fd, fileName);
  if (owned != 0) {
    opened->toClaim = owned < 0;
    return owned > 0;
  }
  const int fresh = replaceEntry(fileName);
  if (fresh < 0) return false;
  // The bytes kept are the page's own: they equal the old file's.
  char block[1 << 14];
  for (std::uint64_t done = 0; done < keep;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(keep - done, sizeof block));
    const std::size_t got = platform::readAt(fd, block, want, static_cast<off_t>(done));
    if (got < want || writeAll(fresh, block, got) < got) {
      sys::close(fresh);
      return false;
    }
    done += got;
  }
  sys::close(fd);
  opened->handle = fresh;
  opened->inPlace = opened->toClaim = false;
  opened->oldSize = 0;
  return true;
}

std::size_t readAt(Handle handle, char* out, std::size_t size, std::uint64_t offset) {
  return platform::readAt(fdOf(handle), out, size, static_cast<off_t>(offset));
}

bool seek(Handle handle, std::uint64_t offset) {
  off_t at;
  do {
    at = sys::lseek(fdOf(handle), static_cast<off_t>(offset), SEEK_SET);
  } while (at < 0 && errno == EINTR);
  return at >= 0;
}

std::size_t write(Handle handle, const char* data, std::size_t size) {
  if (fault::writeRefused(size)) {
    errno = EFBIG;
    return 0;
  }
  return writeAll(fdOf(handle), data, size);
}

bool cut(Handle handle, std::uint64_t size) {
  return retryInterrupted([&] { return sys::ftruncate(fdOf(handle), static_cast<off_t>(size)); }) ==
         0;
}

// A close that a signal interrupted has still let the descriptor go, and
// the bytes were written before it.
bool close(Handle handle) {
  fault::mark("page close");
  return sys::close(fdOf(handle)) == 0 || errno == EINTR;
}

}  // namespace page_file

}  // namespace platform
}  // namespace kalipto
