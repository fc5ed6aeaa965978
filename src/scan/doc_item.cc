/*
 * Packs the members of a documented class into four-word items and turns them back into entries on
 * reading. Appending picks one of three forms: offsets into the shared header text, or an index
 * into the vectors of Extras, for nested classes and for members whose views do not fit. entryAt
 * reads the form back from the tag. Iteration and append both take block sizes from blockCapacity
 * and must agree on it. ClassDoc tears down its nesting through releaseNestedClasses, which
 * flattens the tree into a list.
 */
#include "scan/doc_item.h"

#include <functional>
#include <limits>
#include <utility>

#include "scan/header_encoding.h"

namespace kalipto {

namespace {

// The tag uses its low five bits for references, kind and access, which leaves 27 for the
// declaration's size; a longer declaration is kept whole.
constexpr std::uint32_t kLargestDeclaration = (std::uint32_t{1} << 27) - 1;

}  // namespace

// Decoding writes each such character as kReferenceMark, "#", its code point
// in decimal and ";".
MemberDoc::Reference MemberDoc::findReference(std::string_view text) {
  const std::size_t at = text.find(kReferenceMark);
  if (at == std::string_view::npos) return {at, 0, 0};
  // Skips the mark and the "#". With "#8364;" after the mark, the result is code point 8364 and
  // size 7: the mark, "#", four digits and ";".
  std::size_t end = at + 2;
  std::uint32_t codePoint = 0;
  for (; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end)
    codePoint = codePoint * 10 + static_cast<std::uint32_t>(text[end] - '0');
  if (end < text.size()) ++end;  // the ";"
  return {at, end - at, codePoint};
}

struct MemberList::Extras {
  std::vector<std::unique_ptr<ClassDoc>> nested;
  std::vector<MemberDoc> whole;
};

// Iterator::access reads the tag instead, which is filled when the class is added, so a nested
// class needs its access set before that.
Access MemberList::Entry::access() const { return nested_ ? nested_->access : member_.access; }

// Only headers that decoding gave references are searched for the mark.
void MemberList::noteDecodedReferences() {
  for (Iterator it = begin(); it != end(); ++it) {
    Item& item = blocks_[it.block_][it.slot_];
    const Entry entry = *it;
    if (entry.nestedClass()) continue;
    const std::string_view declaration = entry.member().declaration_;
    if (declaration.find(kReferenceMark) == std::string_view::npos) continue;
    item.tag |= kReferences;
    // entryAt hands out the stored record of a whole member and ignores the tag bit, so the record
    // needs the flag too.
    if ((item.tag >> 2 & 3) == kWhole) extras_->whole[indexIn(item)].hasReferences_ = true;
  }
}

MemberList::MemberList() = default;
MemberList::~MemberList() = default;
MemberList::MemberList(MemberList&& other) noexcept { swap(other); }

MemberList& MemberList::operator=(MemberList&& other) noexcept {
  // The old contents end up in taken and are freed on return; a list assigned to itself gets its
  // contents back.
  MemberList taken(std::move(other));
  swap(taken);
  return *this;
}

void MemberList::swap(MemberList& other) noexcept {
  std::swap(base_, other.base_);
  std::swap(baseSize_, other.baseSize_);
  std::swap(size_, other.size_);
  blocks_.swap(other.blocks_);
  std::swap(next_, other.next_);
  std::swap(limit_, other.limit_);
  extras_.swap(other.extras_);
}

// std::less orders any two pointers, so a view outside the text is told
// apart without comparing pointers into different objects.
bool MemberList::placeOf(std::string_view view, std::uint32_t* offset) const {
  if (view.empty()) {
    *offset = 0;
    return true;
  }
  const std::less<const char*> before;
  if (base_ == nullptr || before(view.data(), base_) ||
      before(base_ + baseSize_, view.data() + view.size()))
    return false;
  const std::size_t at = static_cast<std::size_t>(view.data() - base_);
  if (at > std::numeric_limits<std::uint32_t>::max() - view.size()) return false;
  *offset = static_cast<std::uint32_t>(at);
  return true;
}

MemberList::Item& MemberList::append() {
  // A full block is never regrown, so items stay where they are. New items are uninitialised: the
  // caller has to set all four words.
  if (next_ == limit_) {
    const std::size_t capacity = blockCapacity(blocks_.size());
    if (blocks_.capacity() == 0) blocks_.reserve(4);
    blocks_.emplace_back(new Item[capacity]);
    next_ = blocks_.back().get();
    limit_ = next_ + capacity;
  }
  ++size_;
  return *next_++;
}

void MemberList::appendIndexed(Kind kind, Access level, std::size_t index) {
  Item& item = append();
  item.first = static_cast<std::uint32_t>(index);
  item.second = static_cast<std::uint32_t>(static_cast<std::uint64_t>(index) >> 32);
  item.declaration = 0;
  item.tag = kind << 2 | static_cast<std::uint32_t>(level);
}

void MemberList::addMember(Access level, std::string_view comment, std::string_view declaration,
                           std::string_view text) {
  // The first text given is the one that compact offsets count from; non-empty views outside it
  // fail placeOf and go to Extras.
  if (base_ == nullptr) {
    base_ = text.data();
    baseSize_ = text.size();
  }
  std::uint32_t commentAt, declarationAt;
  if (placeOf(comment, &commentAt) && placeOf(declaration, &declarationAt) &&
      declaration.size() <= kLargestDeclaration) {
    Item& item = append();
    item.first = commentAt;
    item.second = static_cast<std::uint32_t>(comment.size());
    item.declaration = declarationAt;
    // For a public declaration of 16 characters this is 16 << 5 | 0 | 2, or 514.
    item.tag = static_cast<std::uint32_t>(declaration.size()) << 5 | kCompact << 2 |
               static_cast<std::uint32_t>(level);
    return;
  }
  if (!extras_) extras_ = std::make_unique<Extras>();
  extras_->whole.emplace_back(level, comment, declaration);
  appendIndexed(kWhole, level, extras_->whole.size() - 1);
}

ClassDoc* MemberList::addNestedClass(std::unique_ptr<ClassDoc> nested) {
  if (!extras_) extras_ = std::make_unique<Extras>();
  ClassDoc* added = nested.get();
  extras_->nested.push_back(std::move(nested));
  appendIndexed(kNested, added->access, extras_->nested.size() - 1);
  return added;
}

void MemberList::releaseNestedClasses(std::vector<std::unique_ptr<ClassDoc>>* out) {
  if (extras_)
    for (auto& nested : extras_->nested) out->push_back(std::move(nested));
  // The pointers left in Extras are null now, so the items that index them must go as well.
  MemberList().swap(*this);
}

std::size_t MemberList::indexIn(const Item& item) {
  return static_cast<std::size_t>(item.first | static_cast<std::uint64_t>(item.second) << 32);
}

MemberList::Entry MemberList::entryAt(std::size_t block, std::size_t slot) const {
  const Item& item = blocks_[block][slot];
  const auto level = static_cast<Access>(item.tag & 3);
  const std::uint32_t kind = item.tag >> 2 & 3;
  if (kind == kCompact) {
    const std::size_t declarationSize = item.tag >> 5;
    return Entry(MemberDoc(level, std::string_view(base_ + item.first, item.second),
                           std::string_view(base_ + item.declaration, declarationSize),
                           (item.tag & kReferences) != 0));
  }
  const std::size_t index = indexIn(item);
  if (kind == kNested) return Entry(extras_->nested[index].get());
  return Entry(extras_->whole[index]);
}

void ClassDoc::dropDetails() {
  comment = std::string_view();
  MemberList().swap(members);
}

ClassDoc::~ClassDoc() {
  // Take over the nested classes of every nested class before it is
  // destroyed, so that each destructor finds no nested class left to free.
  std::vector<std::unique_ptr<ClassDoc>> pending;
  members.releaseNestedClasses(&pending);
  while (!pending.empty()) {
    std::unique_ptr<ClassDoc> doc = std::move(pending.back());
    pending.pop_back();
    // With A holding B and B holding C, C moves to pending before B is destroyed, so B's
    // destructor has nothing left to descend into.
    doc->members.releaseNestedClasses(&pending);
  }
}

}  // namespace kalipto
