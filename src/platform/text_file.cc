// Page files, the same on every platform above a few raw file operations
// (page_file.h). A page goes to its file in blocks. An existing regular file
// is not emptied first: the page is compared with the bytes already at its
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
// goes to the file in one call, and the old file's bytes they are compared
// with are read a block at a time, in one call each. A block of a megabyte
// takes the largest page, the index, in a few calls; a small page touches
// no more of the scratch buffer than its own size and its old file's.
constexpr std::size_t kPageBlockSize = 1 << 20;
// While a page matches its old file, its pieces gather in a window at the
// start of the scratch buffer, compared with the old bytes, which stand
// after it, each time it fills; the bytes compared are not kept. From the
// first difference on the old bytes are not needed, and the scratch buffer
// is a block. So the two take little more room than a block, not two. Past
// the window's end, and past the block's, lies the room a writer may compose
// in (TextFile::room).
constexpr std::size_t kCompareWindow = 1 << 16;
constexpr std::size_t kOldBytesAt = kCompareWindow + TextFile::kRoom;
constexpr std::size_t kScratchSize = kOldBytesAt + kPageBlockSize;
static_assert(kScratchSize >= kPageBlockSize + TextFile::kRoom,
              "a block and the room past it fit in the scratch buffer");

}  // namespace

namespace page_file {

// Every page's path is tested: eight bytes at a time, or'ed together, the
// last eight overlapping those before them, which is cheaper than stopping
// at the first high byte.
bool isAscii(const std::string& text) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size < 8) {
    unsigned char bits = 0;
    for (std::size_t i = 0; i < size; ++i) bits |= static_cast<unsigned char>(bytes[i]);
    return bits < 0x80;
  }
  std::uint64_t bits = 0;
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    bits |= word;
  }
  std::uint64_t last;
  std::memcpy(&last, bytes + size - 8, 8);
  return ((bits | last) & kHigh) == 0;
}

namespace {

constexpr std::string_view kPageSuffix = ".html";

bool endsWithPageSuffix(std::string_view name) {
  return name.size() >= kPageSuffix.size() &&
         name.compare(name.size() - kPageSuffix.size(), kPageSuffix.size(), kPageSuffix) == 0;
}

}  // namespace

// A folder of a run's pages holds tens of thousands of short names: packed
// in blocks, a few bytes each besides, they take a fraction of what a hash
// table of strings would, and blocks of their own grow without moving what
// they hold. The places to sort are made once their number is known.
void Listing::add(std::string_view name, Entry kind) {
  if (!endsWithPageSuffix(name)) return;
  name.remove_suffix(kPageSuffix.size());
  const std::size_t size = kHeadSize + name.size();
  if (size > kBlockSize) throw std::bad_alloc();
  if (blocks_.empty() || blocks_.back().used + size > kBlockSize) {
    if (blocks_.size() >= UINT32_MAX / kBlockSize) throw std::bad_alloc();
    blocks_.reserve(blocks_.size() + 1);
    blocks_.push_back({std::unique_ptr<char[]>(new char[kBlockSize]), 0});
  }
  Block& block = blocks_.back();
  char* const head = block.bytes.get() + block.used;
  head[0] = static_cast<char>(name.size() & 0xFF);
  head[1] = static_cast<char>(name.size() >> 8);
  head[2] = static_cast<char>(kind);
  std::memcpy(head + kHeadSize, name.data(), name.size());
  block.used += size;
  ++count_;
}

// Shorter names first, names of one length by their bytes: an order that
// looking up needs, not one a reader sees. Most names differ within their
// first bytes, which a loop finds sooner than a call to compare them.
bool Listing::precedes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return false;
}

std::string_view Listing::nameAt(Place place) const {
  const auto* head = reinterpret_cast<const unsigned char*>(at(place));
  return std::string_view(reinterpret_cast<const char*>(head) + kHeadSize,
                          static_cast<std::size_t>(head[0] | head[1] << 8));
}

void Listing::sort() {
  sorted_.clear();
  sorted_.reserve(count_);
  for (std::size_t block = 0; block < blocks_.size(); ++block) {
    for (std::size_t offset = 0; offset < blocks_[block].used;) {
      const Place place = static_cast<Place>(block * kBlockSize + offset);
      sorted_.push_back(place);
      offset += kHeadSize + nameAt(place).size();
    }
  }
  std::sort(sorted_.begin(), sorted_.end(),
            [this](Place a, Place b) { return precedes(nameAt(a), nameAt(b)); });
}

Entry Listing::find(std::string_view name) const {
  if (!endsWithPageSuffix(name)) return Entry::Unknown;
  name.remove_suffix(kPageSuffix.size());
  const auto found = std::lower_bound(
      sorted_.begin(), sorted_.end(), name,
      [this](Place place, std::string_view key) { return precedes(nameAt(place), key); });
  if (found == sorted_.end() || nameAt(*found) != name) return Entry::Unknown;
  return static_cast<Entry>(at(*found)[2]);
}

void Listing::clear() {
  blocks_.clear();
  count_ = 0;
  sorted_.clear();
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
  // Whether the page is still compared with the old file's bytes.
  bool matching() const { return matching_; }

  // Opens |path|, of which the folder's listing told |entry|.
  bool open(const std::string& path, page_file::Entry entry) {
    page_file::Opened opened;
    if (!page_file::open(path, entry, &opened)) return false;
    handle_ = opened.handle;
    inPlace_ = matching_ = opened.inPlace;
    heldFrom_ = held_ = 0;
    toClaim_ = opened.toClaim;
    oldSize_ = opened.oldSize;
    if (toClaim_) path_ = path;
    return true;
  }

  // While matching: takes as many of the next |size| bytes of the page as
  // equal the old file's, and returns how many. When that is fewer, the
  // page differs from there on: the writer is no longer matching, and is
  // ready to write from the first difference on, or failed.
  std::size_t compare(const char* data, std::size_t size);
  // Once no longer matching: writes the next |size| bytes of the page.
  void take(const char* data, std::size_t size);
  bool close();

 private:
  bool readOldBlock();
  void stopMatching();
  void cutToLength();
  bool claimFile();

  std::unique_ptr<char[]> ownScratch_;  // when no folder lends one
  // The block; or while matching, the window, then the old bytes.
  char* scratch_ = nullptr;
  page_file::Handle handle_ = page_file::kNoHandle;
  bool failed_ = false;
  bool inPlace_ = false;       // rewriting an existing regular file
  bool toClaim_ = false;       // an existing file, not yet checked before a write
  std::string path_;           // to claim: the page's path
  bool matching_ = false;      // in place, and every byte so far equals the old one
  std::uint64_t oldSize_ = 0;  // an existing file's size when it was opened
  std::uint64_t offset_ = 0;   // bytes of the page already in the file, matched or written
  // While matching: the old bytes held, from the file's byte |heldFrom_| on.
  std::uint64_t heldFrom_ = 0;
  std::size_t held_ = 0;
};

struct PageFolder::State {
  std::string prefix;  // the directory and a separator
  bool listed = false;
  bool wasEmpty = false;  // listed, with no entry a page could stand in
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
  page_file::Entry entryOf(const std::string& path, std::string* name) const {
    name->clear();
    // A folder that was empty, as on a first run, has nothing to tell of a
    // page that is not written twice: no page's path is looked at, and
    // every page of such a run takes no call for it.
    if (!notePages && wasEmpty) return page_file::Entry::Unknown;
    return lookUp(path, name);
  }
  // entryOf where the listing is looked at.
  page_file::Entry lookUp(const std::string& path, std::string* name) const;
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

page_file::Entry PageFolder::State::lookUp(const std::string& path, std::string* name) const {
  if (!listed || path.compare(0, prefix.size(), prefix) != 0 ||
      path.find(kPathSeparator, prefix.size()) != std::string::npos)
    return page_file::Entry::Unknown;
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
  // Mostly no name to note (entryOf), which then costs no call.
  if (shared != nullptr && entry != page_file::Entry::File && !name.empty())
    shared->noteWritten(std::move(name));
  next_ = writer_->scratch();
  end_ = next_ + (writer_->matching() ? kCompareWindow : kPageBlockSize);
}

TextFile::~TextFile() { close(); }

bool TextFile::good() const { return writer_ != nullptr && !writer_->failed(); }

// Takes what the block or the window has no space for, and every write to a
// file that is failed or closed, which is dropped.
void TextFile::append(const char* data, std::size_t size) {
  if (end_ != nullptr && writer_->matching()) {
    compareWindow();
    if (writer_->matching()) {
      if (size <= kCompareWindow) {
        std::memcpy(next_, data, size);
        next_ += size;
        return;
      }
      const std::size_t same = writer_->compare(data, size);
      data += same;
      size -= same;
      blockFromWindow(0);
    }
  }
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

// Compares the window with the old bytes and empties it; where the page
// differs, the rest of the window stays, as the start of a block.
void TextFile::compareWindow() {
  char* const window = writer_->scratch();
  const std::size_t size = static_cast<std::size_t>(next_ - window);
  const std::size_t same = writer_->compare(window, size);
  if (same == size) {
    next_ = window;
    return;
  }
  std::memmove(window, window + same, size - same);
  blockFromWindow(size - same);
}

// Once the page differs from the old file: the scratch buffer is a block,
// whose first |kept| bytes are the page's already.
void TextFile::blockFromWindow(std::size_t kept) {
  if (writer_->matching()) return;
  if (writer_->failed()) {
    next_ = end_ = nullptr;
    return;
  }
  next_ = writer_->scratch() + kept;
  end_ = writer_->scratch() + kPageBlockSize;
}

void TextFile::flush() {
  if (next_ == nullptr) return;
  char* const block = writer_->scratch();
  const std::size_t size = static_cast<std::size_t>(next_ - block);
  next_ = block;
  writer_->take(block, size);
  if (writer_->failed()) next_ = end_ = nullptr;
}

// Takes a piece composed past the end of the window or the block: the
// window or block ends where it ended, and the bytes past it are written as
// any piece is, compared or carried into the next block.
void TextFile::spill() {
  char over[kRoom];
  const std::size_t size = static_cast<std::size_t>(next_ - end_);
  std::memcpy(over, end_, size);
  next_ = end_;
  append(over, size);
}

bool TextFile::close() {
  if (writer_ == nullptr) return !failed_;
  if (writer_->matching()) compareWindow();
  if (!writer_->failed() && !writer_->matching()) flush();
  failed_ = !writer_->close();
  writer_ = nullptr;
  ownWriter_.reset();
  next_ = end_ = nullptr;
  return !failed_;
}

std::size_t PageWriter::compare(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    std::size_t at = static_cast<std::size_t>(offset_ - heldFrom_);
    if (at == held_) {
      if (!readOldBlock()) break;
      at = 0;
    }
    const char* const old = scratch_ + kOldBytesAt + at;
    const char* const piece = data + done;
    const std::size_t length = std::min(size - done, held_ - at);
    const std::size_t same =
        std::memcmp(piece, old, length) == 0
            ? length
            : static_cast<std::size_t>(std::mismatch(piece, piece + length, old).first - piece);
    offset_ += same;
    done += same;
    if (same < length) break;
  }
  if (done < size) stopMatching();
  return done;
}

// Reads the next block of old bytes, from |offset_| on, over those held;
// false when there is none left. A part that cannot be read counts as
// different.
bool PageWriter::readOldBlock() {
  const std::uint64_t left = offset_ < oldSize_ ? oldSize_ - offset_ : 0;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPageBlockSize, left));
  heldFrom_ = offset_;
  held_ = want == 0 ? 0 : page_file::readAt(handle_, scratch_ + kOldBytesAt, want, offset_);
  return held_ > 0;
}

// The page differs from the old file at |offset_|: it is written from there.
void PageWriter::stopMatching() {
  matching_ = false;
  if (!claimFile() || (inPlace_ && !page_file::seek(handle_, offset_))) failed_ = true;
}

// Takes the next |size| bytes of the page to the file, after the first
// difference from the old file's.
void PageWriter::take(const char* data, std::size_t size) {
  if (toClaim_ && !claimFile()) {
    failed_ = true;
    return;
  }
  const std::size_t written = page_file::write(handle_, data, size);
  offset_ += written;
  if (written < size) failed_ = true;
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
