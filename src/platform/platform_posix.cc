// The platform layer on POSIX systems: directory search with the tool's own
// wildcards, and text streams whose line ends are translated here, since
// these systems store text exactly as written.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/text_input.h"
#include "platform/wildcard.h"

namespace kalipto {
namespace platform {

const char kPathSeparator = '/';

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

// Hands |data| to |put| in pieces, each line feed as the pair CR LF.
template <typename Put>
void translateLineFeeds(const char* data, std::size_t size, Put put) {
  const char* end = data + size;
  while (data < end) {
    const void* found = std::memchr(data, '\n', static_cast<std::size_t>(end - data));
    const char* lineEnd = found ? static_cast<const char*>(found) : end;
    put(data, static_cast<std::size_t>(lineEnd - data));
    if (found == nullptr) return;
    put("\r\n", 2);
    data = lineEnd + 1;
  }
}

// Writes all of |data| to |fd|. Returns false on the first failure.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd wait = {fd, POLLOUT, 0};
        if (::poll(&wait, 1, -1) >= 0) continue;
      }
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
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
// then makes the descriptor blocking again. Returns -1 when either fails.
int openForReading(const std::string& path) {
  int fd =
      retryInterrupted([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return -1;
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
// interrupted read is tried again.
bool readToEnd(int fd, std::size_t capacity, std::string* bytes) {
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

FileStamp stampOf(const struct stat& info) {
  FileStamp stamp;
  if (!S_ISREG(info.st_mode)) return stamp;
  stamp.valid = true;
  stamp.device = static_cast<unsigned long long>(info.st_dev);
  stamp.inode = static_cast<unsigned long long>(info.st_ino);
  stamp.size = static_cast<unsigned long long>(info.st_size);
  stamp.modifiedSeconds = static_cast<unsigned long long>(info.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<unsigned long long>(info.st_mtim.tv_nsec);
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
  text->clear();
  if (stamp) *stamp = FileStamp();
  int fd = openForReading(path);
  if (fd < 0) return false;
  struct stat info;
  if (retryInterrupted([&] { return ::fstat(fd, &info); }) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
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

// Every name is a file of its own here but the index page's.
bool canHoldPageName(std::string_view name) { return name != "index"; }

void writeConsole(ConsoleStream stream, const char* data, std::size_t size) {
  std::string translated;
  translated.reserve(size + size / 8);
  translateLineFeeds(
      data, size, [&](const char* piece, std::size_t length) { translated.append(piece, length); });
  writeAll(stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO, translated.data(),
           translated.size());
}

struct TextFile::Impl {
  int fd = -1;
  bool failed = false;
  bool closed = false;
  // Grows up to kBlockSize, so that the many small pages cost small buffers.
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  std::size_t used = 0;

  void flushBuffer() {
    if (!failed && !writeAll(fd, buffer.get(), used)) failed = true;
    used = 0;
  }

  void grow(std::size_t wanted) {
    std::size_t grown = std::max<std::size_t>(capacity * 2, 8192);
    while (grown < wanted && grown < kBlockSize) grown *= 2;
    grown = std::min(grown, kBlockSize);
    std::unique_ptr<char[]> larger(new char[grown]);
    if (used > 0) std::memcpy(larger.get(), buffer.get(), used);
    buffer = std::move(larger);
    capacity = grown;
  }

  // Copies |size| bytes without a line feed into the buffer.
  void put(const char* data, std::size_t size) {
    while (size > 0) {
      if (capacity - used < size && capacity < kBlockSize) grow(used + size);
      if (used == capacity) flushBuffer();
      std::size_t chunk = std::min(size, capacity - used);
      std::memcpy(buffer.get() + used, data, chunk);
      used += chunk;
      data += chunk;
      size -= chunk;
    }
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
  const std::string stored = utf8FileName(path);
  // Left non-blocking: that changes nothing for a regular file, keeps a FIFO
  // without a reader from stopping the run, and writeAll waits where needed.
  do {
    impl_->fd = ::open(stored.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (impl_->fd < 0 && errno == EINTR);
  impl_->failed = impl_->fd < 0;
}

TextFile::~TextFile() { close(); }

void TextFile::writeMarkup(const char* data, std::size_t size) {
  if (impl_->failed || impl_->closed) return;
  impl_->put(data, size);
}

void TextFile::write(const char* data, std::size_t size) {
  if (impl_->failed || impl_->closed) return;
  Impl& file = *impl_;
  translateLineFeeds(data, size,
                     [&](const char* piece, std::size_t length) { file.put(piece, length); });
}

bool TextFile::close() {
  if (!impl_->closed) {
    impl_->closed = true;
    if (impl_->fd >= 0) {
      impl_->flushBuffer();
      if (::close(impl_->fd) != 0 && errno != EINTR) impl_->failed = true;
      impl_->fd = -1;
    }
    impl_->buffer.reset();
  }
  return !impl_->failed;
}

bool TextFile::good() const { return !impl_->failed && !impl_->closed; }

}  // namespace platform
}  // namespace kalipto
