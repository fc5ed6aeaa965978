// The page files of a run: the folder they are written into and each file
// being written, its bytes stored exactly as given (the page writers
// compose their line ends), the same on every platform above a few raw file
// operations (page_file.h).

#ifndef KALIPTO_PLATFORM_TEXT_FILE_H_
#define KALIPTO_PLATFORM_TEXT_FILE_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

namespace kalipto {
namespace platform {

class PageWriter;  // the mechanism beneath a page file (text_file.cc)

/// The output folder of a run while its pages are written, owned by the
/// run. It lists the folder once, when it is made, so that each page file
/// opens with the fewest calls, and it lends each page file in turn the
/// scratch buffer that the file is buffered in, so that the many small
/// pages of a run share one.
class PageFolder {
 public:
  /// REQUIRES: |directory| is where the pages given this folder go.
  explicit PageFolder(const std::string& directory);
  ~PageFolder();
  PageFolder(const PageFolder&) = delete;
  PageFolder& operator=(const PageFolder&) = delete;

  /// Tells the folder that none of the pages still to come shares its name
  /// with another page given it.
  /// It then does not note the pages written, a note that only spares a
  /// page written a second time a call.
  void expectEachPageOnce();

 private:
  friend class TextFile;
  struct State;
  std::unique_ptr<State> state_;  // null without memory
};

/// A page file being written. Once a write fails the file is failed and
/// drops every later write.
///
/// An existing regular file is rewritten in place rather than emptied: a
/// file that already holds exactly the text written is left untouched, its
/// modification time included, and a changed one is written from its first
/// difference on and cut to the text's length, once it is known to be still
/// the page's own file; one that another program swapped into the page's
/// place since it was opened is replaced, never written.
class TextFile {
 public:
  /// Opens the file at |path| for writing, creating it if it does not
  /// exist; check good() for the outcome. The file is buffered until
  /// close() in the scratch buffer |folder| lends it: |folder| must outlive
  /// it, and lends its scratch buffer to one open file at a time, the file
  /// last made. Without a folder the file takes a buffer of its own.
  TextFile(const std::string& path, PageFolder* folder);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  /// Appends |size| bytes.
  void write(const char* data, std::size_t size) {
    if (size <= static_cast<std::size_t>(end_ - next_)) {
      std::copy(data, data + size, next_);  // unlike memcpy, fine with no bytes
      next_ += size;
    } else {
      append(data, size);
    }
  }

  /// How many bytes a writer may compose in place in room() at a time.
  static constexpr std::size_t kRoom = 4096;

  /// Where a writer may compose up to kRoom bytes in place, to hand them over
  /// with wrote(): many short pieces then cost one check of the buffer
  /// rather than one each. Null while the file is failed or closed, where
  /// the bytes would be dropped (and wrote() is not to be called).
  char* room() { return next_; }

  /// Appends the bytes composed in room() up to |end|.
  /// REQUIRES: room() is not null and |end| lies from it to kRoom bytes past
  /// it.
  void wrote(char* end) {
    next_ = end;
    if (next_ > end_) spill();
  }

  /// Writes out what is buffered, cuts the file to the length written and
  /// closes it. Returns true when the file was opened and every byte reached
  /// it. Later calls return the same result and do nothing else.
  bool close();

  /// True while the file is open and no write has failed.
  bool good() const;

 private:
  void append(const char* data, std::size_t size);
  void compareWindow();
  void blockFromWindow(std::size_t kept);
  void flush();
  void spill();

  // The free part of the buffer, which write() fills inline: a run that
  // called out of line for every piece took a sixth more instructions. Both
  // are null while the file is failed or closed. Past |end_| lie kRoom bytes
  // more, which room() lends and spill() moves to the next block.
  char* next_ = nullptr;
  char* end_ = nullptr;
  PageWriter* writer_ = nullptr;           // while open: its own, or the one |folder| lends
  std::unique_ptr<PageWriter> ownWriter_;  // when no folder lends one
  bool failed_ = false;                    // once closed, or when it could not be opened
};

}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_TEXT_FILE_H_
