// The operations on page files that each platform provides, in its platform
// file, beneath TextFile: opening a page without ever writing through a
// link, and plain reads, writes, cuts and closes on the open file. The
// buffering and comparison with the old bytes above them are the same
// everywhere (text_file.cc). Only the platform layer includes this.

#ifndef KALIPTO_PLATFORM_PAGE_FILE_H_
#define KALIPTO_PLATFORM_PAGE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kalipto {
namespace platform {
namespace page_file {

/// An open page file as the system names it: a descriptor or a handle.
using Handle = std::intptr_t;
constexpr Handle kNoHandle = -1;

/// A page file just opened.
struct Opened {
  Handle handle = kNoHandle;
  /// An existing regular file of one name, open for reading too: its old
  /// bytes are compared with the page and rewritten from the first
  /// difference on.
  bool inPlace = false;
  /// An existing file, which another program may have swapped since it was
  /// opened: claim() it before the first byte is written into it.
  bool toClaim = false;
  std::uint64_t oldSize = 0;  ///< an existing file's size when opened
};

/// What the listing of the output folder tells of the entry under a page's
/// name. It may have changed since: every kind is only where opening starts.
enum class Entry : unsigned char {
  Unknown,  ///< none, or one of a type the listing does not tell
  File,     ///< a regular file
  Link,     ///< a symbolic link
  Other,    ///< a folder, FIFO, device or socket
};

/// The entries of one folder that a page may stand in: those whose names
/// end with ".html". Their names, without it, stand one after another in
/// blocks of their own, each after its length and kind, and a flat array
/// of where each stands, four bytes an entry, is sorted by name once the
/// listing is whole.
class Listing {
 public:
  /// Adds the entry |name| of kind |kind|, stored under that name; one whose
  /// name does not end with ".html" is passed over. Throws std::bad_alloc
  /// where it does not fit.
  void add(std::string_view name, Entry kind);
  /// Sorts the entries by name, once all are added; find() wants it.
  /// Throws std::bad_alloc where that does not fit.
  void sort();
  /// The kind of the entry |name|; Unknown where there is none, or where
  /// |name| does not end with ".html".
  Entry find(std::string_view name) const;
  /// Whether no entry was added but those passed over.
  bool empty() const { return count_ == 0; }
  void clear();

 private:
  // An entry's place: its block times kBlockSize, plus where in the block.
  using Place = std::uint32_t;
  static constexpr std::size_t kBlockSize = 1 << 16;
  static constexpr std::size_t kHeadSize = 3;  // the length, two bytes, and the kind

  struct Block {
    std::unique_ptr<char[]> bytes;  // kBlockSize of them
    std::size_t used;
  };

  const char* at(Place place) const {
    return blocks_[place / kBlockSize].bytes.get() + place % kBlockSize;
  }
  std::string_view nameAt(Place place) const;
  static bool precedes(std::string_view a, std::string_view b);

  std::vector<Block> blocks_;
  std::size_t count_ = 0;
  std::vector<Place> sorted_;  // every entry's place, by precedes(), once sorted
};

/// Fills |listing| with the entries of |directory|, unsorted. Returns
/// false, with |listing| empty, where the folder cannot be listed or the
/// system's listing does not tell the kinds apart.
bool list(const std::string& directory, Listing* listing);

/// The name under which the page file named |name| (the tool's bytes, no
/// folder) is stored, as list() gives it. A name of bytes below 128 alone
/// is stored as it is, on every platform.
std::string storedName(const std::string& name);

/// Whether |text| holds bytes below 128 alone.
bool isAscii(const std::string& text);

/// Opens the page file |path| (the tool's bytes) for writing, creating it
/// if it is missing, never emptying it; |entry| is what the listing told of
/// it. A symbolic link, a reparse point, a regular file with a second name,
/// a FIFO, a socket or a device in the page's place is removed, never
/// written to, and the page created as a new file. Returns false, with
/// nothing open, when the system refuses it, a folder stands in its place,
/// or a new file cannot be made where such an entry was. Retries an
/// interrupted call.
bool open(const std::string& path, Entry entry, Opened* opened);

/// Makes sure that the existing file |opened| holds (toClaim) is still the
/// page's own before a byte is written into it or it is cut: a regular
/// file of one name, the very file now at the page's name |path|. If it is
/// not, the entry at the name is replaced as open() replaces a link, the
/// new file given the first |keep| bytes of the old one, which the page
/// shares, and |opened| then holds it. Returns false, the file left open for
/// close(), when that cannot be told or done.
bool claim(const std::string& path, std::uint64_t keep, Opened* opened);

/// Reads up to |size| bytes at |offset| into |out|; returns how many it
/// got, fewer at the end of the file or on a read error.
std::size_t readAt(Handle handle, char* out, std::size_t size, std::uint64_t offset);

/// Moves the place of the next write to |offset|.
bool seek(Handle handle, std::uint64_t offset);

/// Writes |data| at the place of the next write until all of it is written
/// or a write fails; returns how many bytes were written.
std::size_t write(Handle handle, const char* data, std::size_t size);

/// Cuts the file to |size| bytes.
bool cut(Handle handle, std::uint64_t size);

/// Closes the file; false when the system reports that bytes may be lost.
bool close(Handle handle);

}  // namespace page_file
}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_PAGE_FILE_H_
