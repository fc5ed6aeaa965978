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
#include "platform/wildcard.h"

namespace kalipto {
namespace platform {

const char kPathSeparator = '/';

namespace {

constexpr std::size_t kBlockSize = 1 << 16;
constexpr char kEndOfText = 26;  // Ctrl-Z: nothing after it is text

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

// Opens |path| for reading without blocking on a FIFO that has no writer,
// then makes the descriptor blocking again.
int openForReading(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  return fd;
}

// Applies the text-mode reading rules to raw file bytes, in place.
void toText(std::string* bytes) {
  std::size_t endOfText = bytes->find(kEndOfText);
  if (endOfText != std::string::npos) bytes->resize(endOfText);
  if (bytes->find('\r') == std::string::npos) return;
  std::size_t kept = 0;
  const std::size_t size = bytes->size();
  for (std::size_t i = 0; i < size; ++i) {
    char c = (*bytes)[i];
    if (c == '\r' && i + 1 < size && (*bytes)[i + 1] == '\n') continue;
    (*bytes)[kept++] = c;
  }
  bytes->resize(kept);
}

std::vector<std::string> listDirectory(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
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
    struct stat info;
    if (::lstat(pattern.c_str(), &info) == 0) found.push_back({pattern, last});
    return result;
  }

  std::vector<std::string> names = listDirectory(prefix.empty() ? "." : prefix);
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
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  if (stamp && S_ISREG(info.st_mode)) {
    stamp->valid = true;
    stamp->device = static_cast<unsigned long long>(info.st_dev);
    stamp->inode = static_cast<unsigned long long>(info.st_ino);
    stamp->size = static_cast<unsigned long long>(info.st_size);
    stamp->modifiedSeconds = static_cast<unsigned long long>(info.st_mtim.tv_sec);
    stamp->modifiedNanoseconds = static_cast<unsigned long long>(info.st_mtim.tv_nsec);
  }
  std::size_t capacity = S_ISREG(info.st_mode) && info.st_size > 0
                             ? static_cast<std::size_t>(info.st_size) + 1
                             : kBlockSize;
  std::size_t size = 0;
  for (;;) {
    if (size == text->size()) text->resize(std::max(capacity, 2 * size));
    ssize_t got = ::read(fd, &(*text)[size], text->size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text->resize(size);
  toText(text);
  return true;
}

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

TextFile::TextFile(const std::string& path) : impl_(new Impl) {
  // Left non-blocking: that changes nothing for a regular file, keeps a FIFO
  // without a reader from stopping the run, and writeAll waits where needed.
  do {
    impl_->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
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
