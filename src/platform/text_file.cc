// Page files, the same on every platform above a few raw file operations
// (page_file.h). A page goes to its file in blocks. An existing regular file
// is not emptied first: each block is compared with the bytes already at its
// place, and only from the first difference on is the rest of the page
// written over the old bytes; at the end the file is cut to the page's
// length. An unchanged page of a re-run so costs a read rather than the file
// system's work of emptying a file and filling it again.

#include "platform/text_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/page_file.h"
#include "platform/platform.h"

namespace kalipto {
namespace platform {

namespace {

// Pages are written in many short pieces: they gather in a block, which
// goes to the file, or is compared with the old file's bytes, in one call.
// A block of a megabyte takes the largest page, the index, in a few calls;
// a small page touches no more of the scratch buffer than its own size.
constexpr std::size_t kPageBlockSize = 1 << 20;
// The scratch buffer: the block and the room past it that a writer may
// compose in (TextFile::room), then as many bytes of the old file to compare
// the block with.
constexpr std::size_t kOldBytesAt = kPageBlockSize + TextFile::kRoom;
constexpr std::size_t kScratchSize = kOldBytesAt + kPageBlockSize;

}  // namespace

namespace page_file {

// A byte at a time, or'ed together: cheaper than stopping at the first high one.
bool isAscii(const std::string& text) {
  unsigned char bits = 0;
  for (const char c : text) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

// A folder of a run's pages holds tens of thousands of short names: in one
// string with a word for each, they take a fraction of what a hash table of
// strings would.
void Listing::add(std::string_view name, Entry kind) {
  if (name == "." || name == "..") return;
  if (name.size() > UINT16_MAX || names_.size() + name.size() > UINT32_MAX) throw std::bad_alloc();
  // Grown by a quarter rather than doubled, the two hold little more than
  // they need for the rest of the run.
  if (items_.size() == items_.capacity()) items_.reserve(items_.size() + items_.size() / 4 + 64);
  if (names_.size() + name.size() > names_.capacity())
    names_.reserve(names_.size() + names_.size() / 4 + name.size() + 1024);
  items_.push_back(
      {static_cast<std::uint32_t>(names_.size()), static_cast<std::uint16_t>(name.size()), kind});
  names_.append(name);
}

void Listing::sort() {
  std::sort(items_.begin(), items_.end(),
            [this](const Item& a, const Item& b) { return nameOf(a) < nameOf(b); });
}

Entry Listing::find(std::string_view name) const {
  const auto found = std::lower_bound(
      items_.begin(), items_.end(), name,
      [this](const Item& item, std::string_view key) { return nameOf(item) < key; });
  return found != items_.end() && nameOf(*found) == name ? found->kind : Entry::Unknown;
}

void Listing::clear() {
  names_.clear();
  items_.clear();
}

}  // namespace page_file

// The state of the page file being written, beneath TextFile's buffer.
class PageWriter {
 public:
  // Starts on a new file, in |scratch| (kScratchSize bytes), or in a
  // scratch buffer of its own when it is null.
  void start(char* scratch) {
    if (scratch == nullptr) {
      if (!ownScratch_) ownScratch_.reset(new char[kScratchSize]);
      scratch = ownScratch_.get();
    }
    scratch_ = scratch;
    handle_ = page_file::kNoHandle;
    failed_ = inPlace_ = toClaim_ = matching_ = false;
    path_.clear();
    oldSize_ = offset_ = 0;
  }

  char* scratch() const { return scratch_; }
  bool failed() const { return failed_; }

  // Opens |path|, of which the folder's listing told |entry|.
  bool open(const std::string& path, page_file::Entry entry) {
    page_file::Opened opened;
    if (!page_file::open(path, entry, &opened)) return false;
    handle_ = opened.handle;
    inPlace_ = matching_ = opened.inPlace;
    toClaim_ = opened.toClaim;
    oldSize_ = opened.oldSize;
    if (toClaim_) path_ = path;
    return true;
  }

  void take(const char* data, std::size_t size);
  bool close();

 private:
  std::size_t sameAsOld(const char* data, std::size_t size);
  void cutToLength();
  bool claimFile();

  std::unique_ptr<char[]> ownScratch_;  // when no folder lends one
  char* scratch_ = nullptr;             // the block, then the old bytes to compare it with
  page_file::Handle handle_ = page_file::kNoHandle;
  bool failed_ = false;
  bool inPlace_ = false;       // rewriting an existing regular file
  bool toClaim_ = false;       // an existing file, not yet checked before a write
  std::string path_;           // to claim: the page's path
  bool matching_ = false;      // in place, and every byte so far equals the old one
  std::uint64_t oldSize_ = 0;  // an existing file's size when it was opened
  std::uint64_t offset_ = 0;   // bytes of the page already in the file
};

struct PageFolder::State {
  std::string prefix;  // the directory and a separator
  bool listed = false;
  bool wasEmpty = false;  // listed, with no entry
  bool notePages = true;
  page_file::Listing entries;  // what the folder held, by stored name
  // The pages written by this run under names the listing does not give
  // as files; those are files now.
  std::unordered_set<std::string> written;
  std::unique_ptr<char[]> scratch;  // lent to each page file in turn; null without memory
  PageWriter writer;                // lent with it

  // What the listing told of the page file |path|, and in |name| the name
  // it is stored under, empty when the folder was not listed or there is
  // nothing to look up nor note.
  page_file::Entry entryOf(const std::string& path, std::string* name) const;
  void noteWritten(std::string name) noexcept;
};

// What does not fit in memory is done without: unlisted, each page looks
// for itself; without the shared scratch buffer, each takes its own.
PageFolder::PageFolder(const std::string& directory) : state_(new (std::nothrow) State) {
  if (!state_) return;
  try {
    state_->prefix = directory + kPathSeparator;
    state_->scratch.reset(new (std::nothrow) char[kScratchSize]);
    state_->listed = page_file::list(directory, &state_->entries);
    state_->entries.sort();
    state_->wasEmpty = state_->listed && state_->entries.empty();
  } catch (const std::bad_alloc&) {
    state_->entries.clear();
    state_->listed = false;
  }
}

PageFolder::~PageFolder() = default;

void PageFolder::expectEachPageOnce() {
  if (state_) state_->notePages = false;
}

page_file::Entry PageFolder::State::entryOf(const std::string& path, std::string* name) const {
  name->clear();
  if (!listed || path.compare(0, prefix.size(), prefix) != 0 ||
      path.find(kPathSeparator, prefix.size()) != std::string::npos)
    return page_file::Entry::Unknown;
  // A folder that was empty, as on a first run, has nothing to tell of a
  // page that is not written twice.
  if (!notePages && wasEmpty) return page_file::Entry::Unknown;
  name->assign(path, prefix.size(), std::string::npos);
  if (!page_file::isAscii(*name)) *name = page_file::storedName(*name);
  if (!written.empty() && written.count(*name) != 0) return page_file::Entry::File;
  return entries.find(*name);
}

// A page that two classes share is found the second time as a file.
void PageFolder::State::noteWritten(std::string name) noexcept {
  if (!notePages || name.empty()) return;
  try {
    written.insert(std::move(name));
  } catch (const std::bad_alloc&) {
    // Unnoted, the page's second turn only takes a call more.
  }
}

// Whatever may fail for want of memory is done before the file is opened,
// so that an open file is never left behind by a constructor that throws.
TextFile::TextFile(const std::string& path, PageFolder* folder) {
  PageFolder::State* const shared = folder ? folder->state_.get() : nullptr;
  if (shared != nullptr && shared->scratch) {
    writer_ = &shared->writer;
    writer_->start(shared->scratch.get());
  } else {
    ownWriter_.reset(new PageWriter);
    ownWriter_->start(nullptr);
    writer_ = ownWriter_.get();
  }
  std::string name;
  const page_file::Entry entry = shared ? shared->entryOf(path, &name) : page_file::Entry::Unknown;
  if (!writer_->open(path, entry)) {
    failed_ = true;
    writer_ = nullptr;
    ownWriter_.reset();
    return;
  }
  if (shared != nullptr && entry != page_file::Entry::File) shared->noteWritten(std::move(name));
  next_ = writer_->scratch();
  end_ = next_ + kPageBlockSize;
}

TextFile::~TextFile() { close(); }

bool TextFile::good() const { return writer_ != nullptr && !writer_->failed(); }

// Takes what the block has no space for, and every write to a file that is
// failed or closed, which is dropped.
void TextFile::append(const char* data, std::size_t size) {
  while (end_ != nullptr && size > 0) {
    if (next_ == end_) flush();
    if (end_ == nullptr) return;
    const std::size_t chunk = std::min(size, static_cast<std::size_t>(end_ - next_));
    std::memcpy(next_, data, chunk);
    next_ += chunk;
    data += chunk;
    size -= chunk;
  }
}

void TextFile::flush() {
  if (next_ == nullptr) return;
  char* const block = writer_->scratch();
  const std::size_t size = static_cast<std::size_t>(next_ - block);
  next_ = block;
  writer_->take(block, size);
  if (writer_->failed()) next_ = end_ = nullptr;
}

// Takes the full block of a piece composed past its end, and starts the
// next block with the rest of the piece.
void TextFile::spill() {
  const std::size_t over = static_cast<std::size_t>(next_ - end_);
  next_ = end_;
  flush();
  if (next_ == nullptr) return;
  std::memcpy(next_, end_, over);
  next_ += over;
}

bool TextFile::close() {
  if (writer_ == nullptr) return !failed_;
  if (!writer_->failed()) flush();
  failed_ = !writer_->close();
  writer_ = nullptr;
  ownWriter_.reset();
  next_ = end_ = nullptr;
  return !failed_;
}

// Takes the next |size| bytes of the file's text to the file, from the
// first byte that differs from the old file's.
void PageWriter::take(const char* data, std::size_t size) {
  if (matching_) {
    const std::size_t same = sameAsOld(data, size);
    offset_ += same;
    if (same == size) return;
    matching_ = false;
    data += same;
    size -= same;
    if (!claimFile() || (inPlace_ && !page_file::seek(handle_, offset_))) {
      failed_ = true;
      return;
    }
  } else if (toClaim_ && !claimFile()) {
    failed_ = true;
    return;
  }
  const std::size_t written = page_file::write(handle_, data, size);
  offset_ += written;
  if (written < size) failed_ = true;
}

// How many of the first |size| bytes of |data| equal the old file's bytes
// at |offset_|. A part that cannot be read counts as different.
std::size_t PageWriter::sameAsOld(const char* data, std::size_t size) {
  const std::uint64_t left = offset_ < oldSize_ ? oldSize_ - offset_ : 0;
  char* const old = scratch_ + kOldBytesAt;
  const std::size_t got = page_file::readAt(
      handle_, old, static_cast<std::size_t>(std::min<std::uint64_t>(size, left)), offset_);
  if (std::memcmp(data, old, got) == 0) return got;
  return static_cast<std::size_t>(std::mismatch(data, data + got, old).first - data);
}

// Cuts a rewritten file to the page's length, or after a failure to the
// part of the page that reached it, as if it had been emptied first. Only a
// file that was longer needs it: a failure past the old length has already
// left the file at the length written.
void PageWriter::cutToLength() {
  // A file still to claim after a failure has had no byte written into it.
  if (offset_ >= oldSize_ || (toClaim_ && failed_)) return;
  if (!claimFile() || (oldSize_ > offset_ && !page_file::cut(handle_, offset_))) failed_ = true;
}

// Checks, once, that the existing file opened is still the page's own
// before a byte of it changes; one swapped in since is replaced by a new
// file that holds the bytes of the page so far (a new file needs no cut).
bool PageWriter::claimFile() {
  if (!toClaim_) return true;
  page_file::Opened opened;
  opened.handle = handle_;
  opened.inPlace = inPlace_;
  opened.toClaim = true;
  opened.oldSize = oldSize_;
  const bool claimed = page_file::claim(path_, offset_, &opened);
  handle_ = opened.handle;
  inPlace_ = opened.inPlace;
  toClaim_ = opened.toClaim;
  oldSize_ = opened.oldSize;
  return claimed;
}

// Cuts the file to the length written and closes it; false when a byte
// did not reach it.
bool PageWriter::close() {
  cutToLength();
  if (!page_file::close(handle_)) failed_ = true;
  handle_ = page_file::kNoHandle;
  return !failed_;
}

}  // namespace platform
}  // namespace kalipto
