// Page files, the same on every platform above a few raw file operations
// (page_file.h). A page goes to its file in blocks. An existing regular file
// is not emptied first: each block is compared with the bytes already at its
// place, and only from the first difference on is the rest of the page
// written over the old bytes; at the end the file is cut to the page's
// length. An unchanged page of a re-run so costs a read rather than the file
// system's work of emptying a file and filling it again.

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
// a small page touches no more of the room than its own size.
constexpr std::size_t kBlockSize = 1 << 20;
// The block, then room for as many bytes of the old file to compare it with.
constexpr std::size_t kOldAt = kBlockSize;
constexpr std::size_t kRoomSize = kOldAt + kBlockSize;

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

struct PageFolder::Listing {
  bool listed = false;
  bool wasEmpty = false;  // listed, with no entry
  page_file::Listing entries;
  // The pages written by this run under names the listing does not give
  // as files; those are files now.
  std::unordered_set<std::string> written;
};

// What does not fit in memory is done without: unlisted, each page looks
// for itself; without the shared room, each takes its own.
PageFolder::PageFolder(const std::string& directory)
    : prefix_(directory + kPathSeparator),
      listing_(new (std::nothrow) Listing),
      scratch_(new (std::nothrow) char[kRoomSize]) {
  if (!listing_) return;
  try {
    listing_->listed = page_file::list(directory, &listing_->entries);
    listing_->entries.sort();
    listing_->wasEmpty = listing_->listed && listing_->entries.empty();
  } catch (const std::bad_alloc&) {
    listing_->entries.clear();
    listing_->listed = false;
  }
}

PageFolder::~PageFolder() = default;

page_file::Entry PageFolder::entryOf(const std::string& path, std::string* name) const {
  name->clear();
  if (!listing_ || !listing_->listed || path.compare(0, prefix_.size(), prefix_) != 0 ||
      path.find(kPathSeparator, prefix_.size()) != std::string::npos)
    return page_file::Entry::Unknown;
  // A folder that was empty, as on a first run, has nothing to tell of a
  // page that is not written twice.
  if (!notePages_ && listing_->wasEmpty) return page_file::Entry::Unknown;
  name->assign(path, prefix_.size(), std::string::npos);
  if (!page_file::isAscii(*name)) *name = page_file::storedName(*name);
  if (!listing_->written.empty() && listing_->written.count(*name) != 0)
    return page_file::Entry::File;
  return listing_->entries.find(*name);
}

// A page that two classes share is found the second time as a file.
void PageFolder::noteWritten(std::string name) noexcept {
  if (!notePages_ || name.empty()) return;
  try {
    listing_->written.insert(std::move(name));
  } catch (const std::bad_alloc&) {
    // Unnoted, the page's second turn only takes a call more.
  }
}

// Whatever may fail for want of memory is done before the file is opened,
// so that an open file is never left behind by a constructor that throws.
TextFile::TextFile(const std::string& path, PageFolder* folder) {
  buf_ = folder ? folder->scratch_.get() : nullptr;
  if (buf_ == nullptr) {
    ownRoom_.reset(new char[kRoomSize]);
    buf_ = ownRoom_.get();
  }
  std::string name;
  const page_file::Entry entry = folder ? folder->entryOf(path, &name) : page_file::Entry::Unknown;
  page_file::Opened opened;
  if (!page_file::open(path, entry, &opened)) {
    failed_ = true;
    buf_ = nullptr;
    ownRoom_.reset();
    return;
  }
  if (folder != nullptr && entry != page_file::Entry::File) folder->noteWritten(std::move(name));
  capacity_ = kBlockSize;
  handle_ = opened.handle;
  open_ = true;
  inPlace_ = matching_ = opened.inPlace;
  toClaim_ = opened.toClaim;
  oldSize_ = opened.oldSize;
  if (toClaim_) path_ = path;
}

TextFile::~TextFile() { close(); }

// Takes what the block has no room for, and every write to a file that is
// failed or closed, which is dropped. The rest is copied inline by write():
// a run that called out of line for every piece took a sixth more
// instructions (cachegrind, a 10 MB corpus).
void TextFile::append(const char* data, std::size_t size) {
  while (capacity_ > 0 && size > 0) {
    if (pos_ == capacity_) flushBuffer();
    const std::size_t chunk = std::min(size, capacity_ - pos_);
    std::memcpy(buf_ + pos_, data, chunk);
    pos_ += chunk;
    data += chunk;
    size -= chunk;
  }
}

void TextFile::flushBuffer() {
  const std::size_t size = pos_;
  pos_ = 0;
  writeUnbuffered(buf_, size);
}

// Takes the next |size| bytes of the file's text to the file, from the
// first byte that differs from the old file's.
void TextFile::writeUnbuffered(const char* data, std::size_t size) {
  if (matching_) {
    const std::size_t same = sameAsOld(data, size);
    offset_ += same;
    if (same == size) return;
    matching_ = false;
    data += same;
    size -= same;
    if (!claimFile()) return fail();
    if (inPlace_ && !page_file::seek(handle_, offset_)) return fail();
  } else if (toClaim_ && !claimFile()) {
    return fail();
  }
  const std::size_t written = page_file::write(handle_, data, size);
  offset_ += written;
  if (written < size) fail();
}

// How many of the first |size| bytes of |data| equal the old file's bytes
// at |offset_|. A part that cannot be read counts as different.
std::size_t TextFile::sameAsOld(const char* data, std::size_t size) {
  const std::uint64_t left = offset_ < oldSize_ ? oldSize_ - offset_ : 0;
  char* const old = buf_ + kOldAt;
  const std::size_t got = page_file::readAt(
      handle_, old, static_cast<std::size_t>(std::min<std::uint64_t>(size, left)), offset_);
  if (std::memcmp(data, old, got) == 0) return got;
  return static_cast<std::size_t>(std::mismatch(data, data + got, old).first - data);
}

// Cuts a rewritten file to the page's length, or after a failure to the
// part of the page that reached it, as if it had been emptied first. Only a
// file that was longer needs it: a failure past the old length has already
// left the file at the length written.
void TextFile::cutToLength() {
  // A file still to claim after a failure has had no byte written into it.
  if (offset_ >= oldSize_ || (toClaim_ && failed_)) return;
  if (!claimFile() || (oldSize_ > offset_ && !page_file::cut(handle_, offset_))) failed_ = true;
}

// Checks, once, that the existing file opened is still the page's own
// before a byte of it changes; one swapped in since is replaced by a new
// file that holds the bytes of the page so far (a new file needs no cut).
bool TextFile::claimFile() {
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

void TextFile::fail() {
  failed_ = true;
  capacity_ = pos_ = 0;
}

bool TextFile::close() {
  if (!open_) return !failed_;
  if (!failed_) flushBuffer();
  cutToLength();
  if (!page_file::close(handle_)) failed_ = true;
  open_ = false;
  handle_ = page_file::kNoHandle;
  capacity_ = pos_ = 0;
  buf_ = nullptr;
  ownRoom_.reset();
  return !failed_;
}

}  // namespace platform
}  // namespace kalipto
