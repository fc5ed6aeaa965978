// Page files, the same on every platform above a few raw file operations
// (page_file.h). A page goes to its file in blocks. An existing regular file
// is not emptied first: each block is compared with the bytes already at its
// place, and only from the first difference on is the rest of the page
// written over the old bytes; at the end the file is cut to the page's
// length. An unchanged page of a re-run so costs a read rather than the file
// system's work of emptying a file and filling it again.

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/page_file.h"
#include "platform/platform.h"
#include "platform/text_input.h"

namespace kalipto {
namespace platform {

namespace {

// Pages are written in many short pieces: they gather in a block of the
// page's own bytes, whose line feeds are translated once per block.
constexpr std::size_t kBlockSize = 1 << 16;
// The block, the same with its line feeds as CR LF, and room for as many
// bytes of the old file to compare them with.
constexpr std::size_t kTranslatedAt = kBlockSize;
constexpr std::size_t kOldAt = kTranslatedAt + 2 * kBlockSize;
constexpr std::size_t kRoomSize = kOldAt + 2 * kBlockSize;

}  // namespace

namespace page_file {

// A byte at a time, or'ed together: cheaper than stopping at the first high one.
bool isAscii(const std::string& text) {
  unsigned char bits = 0;
  for (const char c : text) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

}  // namespace page_file

struct PageFolder::Listing {
  bool listed = false;
  bool wasEmpty = false;  // listed, with no entry
  page_file::Listing entries;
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
    // An empty folder lists itself and its parent at most.
    listing_->wasEmpty =
        listing_->listed && std::all_of(listing_->entries.begin(), listing_->entries.end(),
                                        [](const page_file::Listing::value_type& entry) {
                                          return entry.first == "." || entry.first == "..";
                                        });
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
  const auto found = listing_->entries.find(*name);
  return found == listing_->entries.end() ? page_file::Entry::Unknown : found->second;
}

// A page that two classes share is found the second time as a file.
void PageFolder::noteWritten(std::string name) noexcept {
  if (!notePages_ || name.empty()) return;
  try {
    listing_->entries[std::move(name)] = page_file::Entry::File;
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
  const std::size_t size = translateLineFeeds(buf_, pos_, buf_ + kTranslatedAt);
  pos_ = 0;
  writeUnbuffered(buf_ + kTranslatedAt, size);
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
