// The few services kalipto needs from the operating system, behind one
// interface so that the rest of the tool never knows where it runs.
//
// Each platform implements all of it in a file of its own
// (platform_posix.cc, platform_windows.cc). The text conventions are the
// tool's, the same everywhere: console streams and page files are text
// streams whose line feeds are stored as CR LF, and header files are read
// as text, with a CR right before a LF dropped and a byte 26 ending the
// input.

#ifndef KALIPTO_PLATFORM_PLATFORM_H_
#define KALIPTO_PLATFORM_PLATFORM_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kalipto {
namespace platform {

/// Makes the process safe to run with whatever standard streams it was
/// given: a closed standard stream is reopened on the null device (so that
/// no page file is ever opened under its number), and a console that went
/// away makes writes fail instead of ending the process.
void prepareProcess();

/// The command line: the program's name, then each argument. File names in
/// it are UTF-8 wherever the system names files in Unicode (Windows, which
/// is asked for the UTF-16 command line, whatever its code page); elsewhere
/// they are the bytes the system gave, |argv| unchanged.
std::vector<std::string> commandLineArguments(int argc, char** argv);

/// A file name as the console shows it, in the tool's bytes: where names are
/// UTF-8 (Windows), each character ISO-8859-1 has is that byte and any other
/// is '?'; elsewhere the name's bytes unchanged.
std::string consoleName(std::string_view name);

/// One directory entry found for a file pattern.
struct FoundEntry {
  std::string path;  ///< where to open it: the pattern's directory part and the name
  std::string name;  ///< the entry's own name, without any directory
};

/// What a file pattern expands to.
struct SearchResult {
  std::vector<FoundEntry> entries;  ///< the matches, in the order they are to be loaded
  /// The pattern's directory exists but could not be listed to its end: the
  /// entries are then not to be loaded, and the pattern is reported.
  bool failed = false;
};

/// The entries that match |pattern|. Only the last path component may hold
/// wildcards; nothing matches an empty pattern or a missing directory. A
/// name without wildcards matches unless it is known to be absent: one that
/// cannot be looked up for another reason is still given, so that opening
/// it fails and is reported. EINTR is retried.
SearchResult findEntries(const std::string& pattern);

/// What identifies one version of a file's contents: read again with the
/// same stamp, a file gives the same text. Besides the modification time,
/// which a program may put back, it holds the change time, which the
/// system alone sets on every write.
struct FileStamp {
  bool valid = false;  ///< false where the file cannot be read again alike (a pipe)
  unsigned long long device = 0, inode = 0, size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0,
                     changedSeconds = 0, changedNanoseconds = 0;

  bool operator==(const FileStamp& other) const {
    return valid && other.valid && device == other.device && inode == other.inode &&
           size == other.size && modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds &&
           changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
  }
};

/// Reads the whole file at |path| as text into |text|, and its stamp into
/// |stamp| if given. Returns false, leaving |text| empty and |stamp| invalid,
/// when the file cannot be opened for reading (it is missing, unreadable or a
/// directory), cannot be read to its end, or is more than memory can hold
/// (an endless device): a read error part way counts as a failure to open,
/// never as the end of the file. EINTR is retried. The
/// bytes |text| already holds may be read over in place, which spares a
/// caller that reads one file after another into the same string the
/// clearing of its room each time.
bool readTextFile(const std::string& path, std::string* text, FileStamp* stamp = nullptr);

/// One flag for each of |stamps|: whether the file it stamps is the very
/// file (the same device and file number, whatever the name) that one of
/// |paths| names, paths of files to be written as TextFile takes them.
/// Invalid stamps and paths that name nothing match nothing.
std::vector<bool> findSameFiles(const std::vector<FileStamp>& stamps,
                                const std::vector<std::string>& paths);

/// The separator that joins a directory and a file name in page paths.
extern const char kPathSeparator;

/// Whether the file system can hold a page named |name| (".html" added) as
/// a file of its own, beside the index page: false for the index page's own
/// name, and for names the system takes for a device or refuses. Path
/// separators are not looked at here.
bool canHoldPageName(std::string_view name);

/// Holds the folder |dir| for this run while it lives, so that runs into
/// one folder take turns: the constructor waits while another run holds
/// it. Every path to the folder meets the same lock, and no file is made
/// for it. Where the system cannot lock the folder (some network file
/// systems), nothing is held and the run goes on alone.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

enum class ConsoleStream { Output, Error };

/// Writes |size| bytes to a console stream as text, at once and unbuffered.
/// A failed write is dropped: the console is not a reason to stop a run.
void writeConsole(ConsoleStream stream, const char* data, std::size_t size);

/// A file being written as text, in large blocks. Once a write fails the
/// file is failed and drops every later write.
///
/// On POSIX systems an existing regular file is rewritten in place rather
/// than emptied: bytes that are already there are not written again, and a
/// file that already holds exactly the text written is left untouched, its
/// modification time included. Elsewhere, and for paths that are not
/// regular files, the file is created or emptied when it is opened.
class TextFile {
 public:
  /// Opens the file at |path| for writing, creating it if it does not
  /// exist. Check good() for the outcome.
  explicit TextFile(const std::string& path);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  /// Appends |size| bytes, each line feed stored as the platform's text
  /// line end.
  void write(const char* data, std::size_t size) {
    if (size <= room_) {
      std::copy(data, data + size, next_);  // unlike memcpy, fine with no bytes and no buffer
      next_ += size;
      room_ -= size;
    } else {
      writeOutOfLine(data, size);
    }
  }

  /// Writes out what is buffered, cuts the file to the length written and
  /// closes it. Returns true when the file was opened and every byte reached
  /// it. Later calls return the same result and do nothing else.
  bool close();

  /// True while the file is open and no write has failed.
  bool good() const;

 private:
  struct Impl;

  // Takes what the buffer has no room for, and every write to a file that
  // is failed or closed.
  void writeOutOfLine(const char* data, std::size_t size);
  // Sets |next_| and |room_| from where the platform's buffer stands.
  void offerRoom();

  // Pages are written in many short pieces, so those are copied straight
  // into the platform's buffer, where there is one: |room_| bytes are free
  // at |next_|. No room is left while the file is failed or closed.
  char* next_ = nullptr;
  std::size_t room_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_PLATFORM_H_
