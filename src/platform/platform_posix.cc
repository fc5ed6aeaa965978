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
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "platform/platform.h"
#include "platform/text_input.h"
#include "platform/wildcard.h"

namespace kalipto {
namespace platform {

const char kPathSeparator = '/';

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

// Copies |size| bytes of |data| to |out|, each line feed as the pair CR LF,
// and returns the number of bytes stored. REQUIRES: |out| has room for
// 2 * |size| bytes.
std::size_t translateLineFeeds(const char* data, std::size_t size, char* out) {
  char* const start = out;
  const char* const end = data + size;
  for (;;) {
    const void* found = std::memchr(data, '\n', static_cast<std::size_t>(end - data));
    const char* lineEnd = found ? static_cast<const char*>(found) : end;
    const std::size_t length = static_cast<std::size_t>(lineEnd - data);
    std::memcpy(out, data, length);
    out += length;
    if (found == nullptr) return static_cast<std::size_t>(out - start);
    *out++ = '\r';
    *out++ = '\n';
    data = lineEnd + 1;
  }
}

// Writes |data| to |fd| until all of it is written or a write fails, and
// returns how many bytes were written.
std::size_t writeAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t written = ::write(fd, data + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd wait = {fd, POLLOUT, 0};
        if (::poll(&wait, 1, -1) >= 0) continue;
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
    ssize_t got = ::pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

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

// Opens |path| for reading without blocking on a FIFO that has no writer,
// and fills |info| from the file opened. Anything but a regular file (a
// FIFO, a device) is then made blocking again, so that reads wait for data;
// for a regular file the flag changes nothing. Returns -1, with nothing
// open, when the file cannot be opened, looked at or made blocking, or is a
// directory.
int openForReading(const std::string& path, struct stat* info) {
  int fd =
      retryInterrupted([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return -1;
  if (retryInterrupted([&] { return ::fstat(fd, info); }) != 0 || S_ISDIR(info->st_mode)) {
    ::close(fd);
    return -1;
  }
  if (S_ISREG(info->st_mode)) return fd;
  int status = retryInterrupted([&] { return ::fcntl(fd, F_GETFL); });
  if (status < 0 ||
      retryInterrupted([&] { return ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK); }) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads |fd| to its end into |bytes|, starting with room for |capacity|
// bytes. Returns false, leaving |bytes| empty, on a read error; an
// interrupted read is tried again. The bytes |bytes| already holds are read
// over rather than cleared, so that a string used again for the next file
// is not zero-filled again.
bool readToEndInRoom(int fd, std::size_t capacity, std::string* bytes) {
  // Room too small is let go before more is taken: its bytes need no copy.
  if (bytes->capacity() < capacity) std::string().swap(*bytes);
  if (bytes->size() < capacity) bytes->resize(capacity);
  std::size_t size = 0;
  for (;;) {
    if (size == bytes->size()) bytes->resize(std::max(capacity, 2 * size));
    ssize_t got = ::read(fd, &(*bytes)[size], bytes->size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      bytes->clear();
      bytes->shrink_to_fit();
      return false;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  bytes->resize(size);
  return true;
}

// As readToEndInRoom, and false too, with |bytes| let go, when the file is
// more than memory can hold (an endless device, a file larger than memory).
bool readToEnd(int fd, std::size_t capacity, std::string* bytes) {
  try {
    return readToEndInRoom(fd, capacity, bytes);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::string().swap(*bytes);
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

// Appends the names in |directory| to |names|, in the system's order.
// Returns false, with |names| left empty, when the directory is there but
// cannot be opened or read to its end; an absent directory lists as empty.
bool listDirectory(const std::string& directory, std::vector<std::string>* names) {
  int fd = retryInterrupted(
      [&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return isAbsence(errno);
  DIR* dir;
  do {
    dir = ::fdopendir(fd);
  } while (dir == nullptr && errno == EINTR);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  bool complete = true;
  for (;;) {
    // readdir tells its end from its failure by errno alone; a failed
    // read leaves its place unchanged, so an interrupted one is tried again.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry != nullptr) {
      names->emplace_back(entry->d_name);
    } else if (errno != EINTR) {
      complete = errno == 0;
      break;
    }
  }
  ::closedir(dir);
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
    if (retryInterrupted([&] { return ::lstat(pattern.c_str(), &info); }) == 0 || !isAbsence(errno))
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

bool readTextFile(const std::string& path, std::string* text, FileStamp* stamp) {
  if (stamp) *stamp = FileStamp();
  struct stat info;
  int fd = openForReading(path, &info);
  if (fd < 0) {
    text->clear();
    return false;
  }
  std::size_t capacity = S_ISREG(info.st_mode) && info.st_size > 0
                             ? static_cast<std::size_t>(info.st_size) + 1
                             : kBlockSize;
  const bool complete = readToEnd(fd, capacity, text);
  // The file was only read: a failing close loses nothing.
  ::close(fd);
  if (!complete) return false;
  if (stamp) *stamp = stampOf(info);
  applyTextReadingRules(text);
  return true;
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

// Flags in |same| the stamps of |files| that are the file |name| in the
// open folder |dirFd|, following links.
void flagIfStamped(int dirFd, const char* name, const std::multimap<FileId, std::size_t>& files,
                   std::vector<bool>* same) {
  struct stat info;
  if (retryInterrupted([&] { return ::fstatat(dirFd, name, &info, 0); }) != 0) return;
  const auto found = files.equal_range(FileId(info.st_dev, info.st_ino));
  for (auto it = found.first; it != found.second; ++it) (*same)[it->second] = true;
}

// Looks at the entries of |folder| named in |names|. The listing gives each
// entry's file number, so only a possible match, or a link, costs a look
// of its own: a folder of a re-run holds every page already.
void flagSameFilesIn(const std::string& folder, const std::unordered_set<std::string>& names,
                     const std::multimap<FileId, std::size_t>& files, std::vector<bool>* same) {
  std::unordered_set<unsigned long long> numbers;
  for (const auto& file : files) numbers.insert(file.first.second);
  int fd = retryInterrupted(
      [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr && errno == EINTR) continue;
    if (entry == nullptr) break;
    if (names.count(entry->d_name) == 0) continue;
    const bool mayBeStamped = entry->d_type != DT_REG || numbers.count(entry->d_ino) > 0;
    if (mayBeStamped) flagIfStamped(::dirfd(dir), entry->d_name, files, same);
  }
  ::closedir(dir);
}

}  // namespace

std::vector<bool> findSameFiles(const std::vector<FileStamp>& stamps,
                                const std::vector<std::string>& paths) {
  std::vector<bool> same(stamps.size(), false);
  const std::multimap<FileId, std::size_t> files = stampedFiles(stamps);
  if (files.empty()) return same;
  std::map<std::string, std::unordered_set<std::string>> namesByFolder;
  for (const std::string& path : paths) {
    const std::string stored = utf8FileName(path);
    const std::size_t slash = stored.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : stored.substr(0, slash + 1);
    namesByFolder[folder].insert(stored.substr(slash + 1));  // npos + 1 is 0
  }
  for (const auto& folder : namesByFolder) flagSameFilesIn(folder.first, folder.second, files, &same);
  return same;
}

// The lock is the folder's own: flock on a descriptor of it, let go when
// the descriptor is closed, or by the system when the process ends.
struct FolderLock::Impl {
  int fd = -1;
};

FolderLock::FolderLock(const std::string& dir) : impl_(new Impl) {
  int fd = retryInterrupted(
      [&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return;
  if (retryInterrupted([&] { return ::flock(fd, LOCK_EX); }) != 0) {
    ::close(fd);
    return;
  }
  impl_->fd = fd;
}

FolderLock::~FolderLock() {
  if (impl_->fd >= 0) ::close(impl_->fd);
}

// Every name is a file of its own here but the index page's.
bool canHoldPageName(std::string_view name) { return name != "index"; }

void writeConsole(ConsoleStream stream, const char* data, std::size_t size) {
  std::unique_ptr<char[]> translated(new char[2 * size + 1]);
  const std::size_t length = translateLineFeeds(data, size, translated.get());
  writeAll(stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO, translated.get(),
           length);
}

namespace {

// The buffers of one page file: the page's bytes as given, the same with
// their line ends translated, and room for as many bytes of the old file
// to compare them with.
constexpr std::size_t kPageBufferSize = kBlockSize + 2 * kBlockSize + 2 * kBlockSize;

// Pages are written one at a time, so each hands its buffers on to the next
// rather than the many small pages each allocating their own.
std::unique_ptr<char[]> sparePageBuffer;

std::unique_ptr<char[]> takePageBuffer() {
  if (sparePageBuffer) return std::move(sparePageBuffer);
  return std::unique_ptr<char[]>(new char[kPageBufferSize]);
}

void givePageBufferBack(std::unique_ptr<char[]> buffer) {
  if (!sparePageBuffer) sparePageBuffer = std::move(buffer);
}

int openPageFile(const char* fileName, int flags) {
  return retryInterrupted([&] { return ::open(fileName, flags, 0666); });
}

}  // namespace

// A page goes to its file in blocks. An existing regular file is not
// emptied first: each block is compared with the bytes already at its place,
// and only from the first difference on is the rest of the page written
// over the old bytes; at the end the file is cut to the page's length. A
// page that is already there is thus left untouched, modification time
// included, and the many unchanged pages of a re-run cost a read each
// rather than the file system's work of emptying a file and filling it
// again. Other paths (new files, devices, FIFOs) are created or emptied
// and written as they come.
struct TextFile::Impl {
  int fd = -1;
  bool failed = false;
  bool closed = false;
  bool inPlace = false;   // rewriting an existing regular file
  bool matching = false;  // in place, and every byte so far equals the old one
  off_t oldSize = 0;      // in place: the file's size when it was opened
  off_t offset = 0;       // bytes of the page already in the file
  std::unique_ptr<char[]> buffer;
  std::size_t used = 0;  // bytes given, waiting in the buffer

  char* pending() { return buffer.get(); }
  char* translated() { return buffer.get() + kBlockSize; }
  char* old() { return buffer.get() + 3 * kBlockSize; }

  void open(const char* fileName) {
    // Left non-blocking: that changes nothing for a regular file, keeps a
    // FIFO without a reader from stopping the run, and writeAll waits where
    // needed. A new file is made in one call; only a name that is already
    // taken is looked at more closely.
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC;
    fd = openPageFile(fileName, flags | O_EXCL);
    if (fd < 0 && errno == EEXIST && !openInPlace(fileName))
      fd = openPageFile(fileName, flags | O_TRUNC);
    failed = fd < 0;
    if (!failed) buffer = takePageBuffer();
  }

  // Opens the file at |fileName| for rewriting in place if it is a regular
  // file. Returns false, with nothing open, when it is something else (a
  // link to nowhere, a FIFO, a device) or cannot be read and written.
  bool openInPlace(const char* fileName) {
    struct stat info;
    if (retryInterrupted([&] { return ::stat(fileName, &info); }) != 0 || !S_ISREG(info.st_mode))
      return false;
    fd = openPageFile(fileName, O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    if (retryInterrupted([&] { return ::fstat(fd, &info); }) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      fd = -1;
      return false;
    }
    inPlace = matching = true;
    oldSize = info.st_size;
    return true;
  }

  // Takes |size| more bytes of the page. An empty piece may come without
  // any data at all (an empty view).
  void put(const char* data, std::size_t size) {
    if (failed || closed || size == 0) return;
    while (size > 0) {
      if (used == kBlockSize) flush();
      const std::size_t chunk = std::min(size, kBlockSize - used);
      std::memcpy(pending() + used, data, chunk);
      used += chunk;
      data += chunk;
      size -= chunk;
    }
  }

  void flush() {
    const std::size_t size = translateLineFeeds(pending(), used, translated());
    used = 0;
    if (!failed) deliver(translated(), size);
  }

  // Takes the next |size| bytes of the page to the file.
  void deliver(const char* data, std::size_t size) {
    if (matching) {
      const std::size_t same = sameAsOld(data, size);
      offset += static_cast<off_t>(same);
      if (same == size) return;
      matching = false;
      data += same;
      size -= same;
      if (::lseek(fd, offset, SEEK_SET) < 0) {
        failed = true;
        return;
      }
    }
    const std::size_t written = writeAll(fd, data, size);
    offset += static_cast<off_t>(written);
    if (written < size) failed = true;
  }

  // How many of the first |size| bytes of |data| equal the old file's bytes
  // at |offset|. A part that cannot be read counts as different.
  std::size_t sameAsOld(const char* data, std::size_t size) {
    const std::size_t left = offset < oldSize ? static_cast<std::size_t>(oldSize - offset) : 0;
    const std::size_t got = readAt(fd, old(), std::min(size, left), offset);
    if (std::memcmp(data, old(), got) == 0) return got;
    return static_cast<std::size_t>(std::mismatch(data, data + got, old()).first - data);
  }

  // Cuts a rewritten file to the page's length, or after a failure to the
  // part of the page that reached it, as if it had been emptied first.
  void cutToLength() {
    if (!inPlace || !(failed || offset < oldSize)) return;
    if (retryInterrupted([&] { return ::ftruncate(fd, offset); }) != 0) failed = true;
  }

  void close() {
    if (closed) return;
    closed = true;
    if (fd >= 0) {
      if (!failed) flush();
      cutToLength();
      if (::close(fd) != 0 && errno != EINTR) failed = true;
      fd = -1;
    }
    if (buffer) givePageBufferBack(std::move(buffer));
  }
};

namespace {

// Where the page file |path| is stored: its name, ISO-8859-1 like every text
// of the tool, encoded as UTF-8, the encoding in which browsers look up the
// links to it. The folder part is taken as given.
std::string utf8FileName(const std::string& path) {
  const std::size_t nameStart = path.rfind('/') + 1;  // 0 when there is no folder part
  std::string converted(path, 0, nameStart);
  for (std::size_t i = nameStart; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (byte < 0x80) {
      converted += path[i];
    } else {
      converted += static_cast<char>(0xC0 | byte >> 6);
      converted += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return converted;
}

}  // namespace

TextFile::TextFile(const std::string& path) : impl_(new Impl) {
  impl_->open(utf8FileName(path).c_str());
  offerRoom();
}

void TextFile::offerRoom() {
  const bool open = !impl_->failed && !impl_->closed;
  next_ = open ? impl_->pending() + impl_->used : nullptr;
  room_ = open ? kBlockSize - impl_->used : 0;
}

TextFile::~TextFile() { close(); }

// The inline writes fill the block that Impl::put and Impl::flush work on;
// line feeds are looked for once per block, so markup goes the same way.
// The two sides agree on where the block stands on every call out of line.
void TextFile::writeOutOfLine(const char* data, std::size_t size) {
  if (next_ != nullptr) impl_->used = static_cast<std::size_t>(next_ - impl_->pending());
  impl_->put(data, size);
  offerRoom();
}

bool TextFile::close() {
  if (next_ != nullptr) impl_->used = static_cast<std::size_t>(next_ - impl_->pending());
  impl_->close();
  offerRoom();
  return !impl_->failed;
}

bool TextFile::good() const { return !impl_->failed && !impl_->closed; }

}  // namespace platform
}  // namespace kalipto
