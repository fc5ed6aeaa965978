// The few services kalipto needs from the operating system, behind one
// interface so that the rest of the tool never knows where it runs.
//
// Each platform implements all of it in a file of its own
// (platform_posix.cc, platform_windows.cc). The text conventions are the
// tool's, the same everywhere: console streams are text streams whose line
// feeds are stored as CR LF, and header files are read as text, with a CR
// right before a LF dropped and a byte 26 ending the input. The page files
// have a header of their own (text_file.h).

#ifndef KALIPTO_PLATFORM_PLATFORM_H_
#define KALIPTO_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
  /// The pattern's directory exists but could not be listed to its end, or
  /// the pattern holds a character that no file name of the system can: the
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
  /// What the read that took the stamp found, which is no part of the
  /// version's identity: its bytes hold no byte 26 and no CR, so the text
  /// rules leave them as they are, and a read of the same version again
  /// need not look for those bytes.
  bool bytesAreText = false;
  unsigned long long device = 0, inode = 0, size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0,
                     changedSeconds = 0, changedNanoseconds = 0;

  bool operator==(const FileStamp& other) const {
    return valid && other.valid && device == other.device && inode == other.inode &&
           size == other.size && modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds &&
           changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
  }
};

/// Makes the elements of a container without a value: a vector of bytes
/// with it grows without clearing the bytes it gains.
template <typename T>
struct UnclearedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnclearedAllocator<U>;
  };
  UnclearedAllocator() = default;
  template <typename U>
  UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

/// Bytes that are read over rather than cleared.
using RoomBytes = std::vector<char, UnclearedAllocator<char>>;

/// Room that files are read into one after another: each file is read over
/// what the one before left, and the room grows, without clearing what it
/// gains, only for a file larger than every one read into it so far, to
/// that size.
struct ReadRoom {
  RoomBytes bytes;       ///< the room; a read only makes it larger
  std::size_t size = 0;  ///< how many of its first bytes are the text of the last read
  /// How many of the text's first bytes the read found plain: printable
  /// ASCII (32-127), or a backspace, tab, line feed or vertical tab (8-11).
  /// None of them is a byte 0, 13 (CR), 26 or 128-255. Most headers are
  /// plain throughout.
  std::size_t plain = 0;
  char* data() { return bytes.data(); }
  std::string_view text() const { return std::string_view(bytes.data(), size); }
};

/// Reads the whole file at |path| as text into |room|, and its stamp into
/// |stamp| if given. Returns false, leaving the room's text empty and
/// |stamp| invalid, when the file cannot be opened for reading (it is
/// missing, unreadable or a directory), cannot be read to its end, or is
/// more than memory can hold (an endless device, whose room is then let
/// go): a read error part way counts as a failure to open, never as the end
/// of the file. EINTR is retried.
bool readTextFile(const std::string& path, ReadRoom* room, FileStamp* stamp = nullptr);

/// As above, into |text|, a string of the text's own size.
bool readTextFile(const std::string& path, std::string* text, FileStamp* stamp = nullptr);

/// As readTextFile, but only when the file opened at |path| still has the
/// stamp |expected|, which is compared with the open file's before a byte
/// is read: a file put in its place since (a FIFO, a device) is not read.
/// Where |expected| tells that the version's bytes are its text, as the
/// read that took it found, they are taken so without another look.
bool readStampedTextFile(const std::string& path, const FileStamp& expected, ReadRoom* room);

/// As readTextFile, but the file's bytes as they are: no text rule applied.
bool readFileBytes(const std::string& path, std::string* bytes);

/// One flag for each of |stamps|: whether the file it stamps is the very
/// file (the same device and file number, whatever its name) that one of
/// the files to be written into the folder |dir| is. |paths| gives their
/// paths, as TextFile (text_file.h) takes them; it is called only where |dir| may hold a
/// stamped file at all. Invalid stamps match nothing; a file that a link in
/// a page's place leads to matches, since the page replaces the link.
std::vector<bool> findSameFiles(const std::vector<FileStamp>& stamps, const std::string& dir,
                                const std::function<std::vector<std::string>()>& paths);

/// The separator that joins a directory and a file name in page paths.
extern const char kPathSeparator;

/// Why a class gets no page file of its own beside the index page, the
/// page being named after the class with ".html" added.
enum class PageNameRefusal {
  None,        ///< no reason: the page can be written
  Empty,       ///< the empty name, whose page would be the hidden file ".html"
  Separator,   ///< holds '/' or '\\', a path separator on one platform or another
  Index,       ///< the index page's own name, as the file system tells names apart
  Unholdable,  ///< a name the system cannot hold as a file (on Windows: a device
               ///< name, one of <>:"|?* or a byte below 32)
};

/// Why the page of the class |name| cannot be written, the first reason in
/// the order above; None when it can.
PageNameRefusal refusalOfPageName(std::string_view name);

/// |name| as the file system tells page names apart: two pages whose names
/// have the same key are one file. On Windows, whose file system ignores
/// letter case, the name with each capital of ISO-8859-1 made small;
/// elsewhere the name itself.
std::string pageNameKey(std::string_view name);

/// Holds the folder |dir| for this run while it lives, so that runs into
/// one folder take turns: the constructor waits while another run holds
/// it, calling |beforeWaiting| once first. Every path to the folder meets
/// the same lock, and no file is made in it (one that cannot be read is
/// locked through a file of the system's temporary folder named after it).
/// Where the system cannot lock the folder (some network file systems),
/// nothing is held and the run goes on alone: held() tells.
class FolderLock {
 public:
  FolderLock(const std::string& dir, const std::function<void()>& beforeWaiting);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

enum class ConsoleStream { Output, Error };

/// Writes |size| bytes to a console stream as text, at once and unbuffered,
/// allocating nothing where the stream is not a Windows console. A failed
/// write is dropped: the console is not a reason to stop a run.
void writeConsole(ConsoleStream stream, const char* data, std::size_t size);

/// The line ending that writeConsole gives each line feed of its text.
std::string_view consoleLineEnd();

/// Writes |size| bytes to a console stream as writeConsole does, but as
/// they stand: a text composed with consoleLineEnd() at the end of each
/// line, which needs no translating.
void writeConsoleLines(ConsoleStream stream, const char* data, std::size_t size);

/// Writes |size| bytes of |text|, a short message of bytes below 128 (at
/// most kShortMessage), to a console stream as text, in one write and
/// allocating nothing: what can still be said when memory has run out.
constexpr std::size_t kShortMessage = 128;
void writeConsoleWithoutMemory(ConsoleStream stream, const char* text, std::size_t size);

}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_PLATFORM_H_
