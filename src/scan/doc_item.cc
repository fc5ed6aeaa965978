#include "scan/doc_item.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "scan/header_encoding.h"

namespace kalipto {

void* MemberArena::allocate(std::size_t size) {
  constexpr std::size_t kAlignment = alignof(std::max_align_t);
  constexpr std::size_t kBlockSize = std::size_t{16} << 10;  // the stores of most headers
  size = (size + kAlignment - 1) / kAlignment * kAlignment;
  if (blocks_.empty() || blocks_.back().capacity - used_ < size) {
    const std::size_t capacity = std::max(size, kBlockSize);
    // new[] gives room aligned for any object of its size.
    blocks_.push_back({std::unique_ptr<unsigned char[]>(new unsigned char[capacity]), capacity});
    used_ = 0;
  }
  void* room = blocks_.back().bytes.get() + used_;
  used_ += size;
  return room;
}

void MemberArena::reset() {
  if (blocks_.size() > 1) blocks_.resize(1);
  used_ = 0;
}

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

// The entries of a member list. Each is an Item of four words: a member's
// comment and declaration as offsets into the text and sizes; or, by its
// kind, the address of a nested class, which the store owns, or the index
// of a member kept whole (whose views
// lie outside the text, or too far into it, or whose declaration is too long
// for the bits left it). Items are kept in blocks that double up to a
// largest size, so that a list of a great many never moves them all; the
// first block is part of the store, made with it, and holds the members of
// most classes.
struct MemberList::Store : StoreTail {
  using Item = MemberList::Item;
  enum Kind : std::uint32_t { kCompact = 0, kNested = 1, kWhole = 2 };  // kCompact: addMember
  static constexpr std::uint32_t kReferences = 1u << 4;
  static constexpr unsigned kSizeShift = Item::kSizeShift;
  static constexpr std::size_t kLargestDeclaration = Item::kLargestDeclaration;

  static constexpr std::size_t kFirstBlock = 16;
  static std::size_t blockCapacity(std::size_t block) {
    constexpr std::size_t kLargest = 4096, kDoublings = 8;  // 16 << 8 == 4096
    return block < kDoublings ? kFirstBlock << block : kLargest;
  }
  Item* block(std::size_t index) { return index == 0 ? first : more[index - 1].get(); }
  const Item* block(std::size_t index) const { return index == 0 ? first : more[index - 1].get(); }
  static Access accessOf(const Item& item) { return static_cast<Access>(item.tag & 3); }
  static std::uint32_t kindOf(const Item& item) { return item.tag >> 2 & 3; }
  static std::size_t indexIn(const Item& item) {  // of a nested or whole entry
    return static_cast<std::size_t>(item.first | static_cast<std::uint64_t>(item.second) << 32);
  }

  // A store whose items are left unset until they are appended, rather
  // than zeroed first, as a store made by value would be; in |arena| if
  // given, else on the heap.
  static Store* make(MemberArena* arena) {
    if (arena == nullptr) return new Store;
    Store* store = new (arena->allocate(sizeof(Store))) Store;
    store->arena = arena;
    return store;
  }

  bool placeOf(std::string_view view, std::uint32_t* offset) const;
  void setText(std::string_view text);
  // A member whose views the items cannot hold.
  void appendWhole(Access level, std::string_view comment, std::string_view declaration);
  // The slot of a new item: most go in the block at hand.
  Item& append() {
    if (next == limit) addBlock();
    ++size;
    return *next++;
  }
  void addBlock();
  void appendIndexed(Kind kind, Access level, std::size_t index);
  Entry entryAt(std::size_t block, std::size_t slot) const;

  // The nested classes, in order, to |visit|; the walk ends at the last.
  template <typename Visit>
  void forEachNested(Visit visit) const;
  static ClassDoc* nestedAt(const Item& item) {
    return reinterpret_cast<ClassDoc*>(static_cast<std::uintptr_t>(indexIn(item)));
  }

  Store() : StoreTail{nullptr, 0, 0, first, first + kFirstBlock} {}
  ~Store() {
    const NestedClassDeleter release{arena != nullptr};
    forEachNested([&release](ClassDoc* doc) { release(doc); });
  }

  MemberArena* arena = nullptr;  // that holds the store's room, if any
  Item first[kFirstBlock];
  std::vector<std::unique_ptr<Item[]>> more;  // the blocks after the first
  // How many entries are nested classes: a list without any is never
  // walked for them.
  std::size_t nestedCount = 0;
  std::vector<MemberDoc> whole;
};

template <typename Visit>
void MemberList::Store::forEachNested(Visit visit) const {
  std::size_t left = nestedCount;
  for (std::size_t block = 0, index = 0; left > 0 && index < size; ++block) {
    const Item* const items = this->block(block);
    const std::size_t last = std::min(blockCapacity(block), size - index);
    for (std::size_t slot = 0; slot < last && left > 0; ++slot) {
      if (kindOf(items[slot]) != kNested) continue;
      visit(nestedAt(items[slot]));
      --left;
    }
    index += last;
  }
}

// Distances are taken between the pointers as integers, unsigned: a view
// before the text comes out as far past it, and no pointers into different
// objects are compared.
bool MemberList::Store::placeOf(std::string_view view, std::uint32_t* offset) const {
  const std::uintptr_t at =
      reinterpret_cast<std::uintptr_t>(view.data()) - reinterpret_cast<std::uintptr_t>(base);
  if (view.empty()) {
    *offset = 0;
    return true;
  }
  if (at > reach || view.size() > reach - at) return false;
  *offset = static_cast<std::uint32_t>(at);
  return true;
}

void MemberList::Store::setText(std::string_view text) {
  base = text.data();
  reach = std::min<std::size_t>(text.size(), std::numeric_limits<std::uint32_t>::max());
}

void MemberList::Store::appendWhole(Access level, std::string_view comment,
                                    std::string_view declaration) {
  whole.emplace_back(level, comment, declaration);
  appendIndexed(kWhole, level, whole.size() - 1);
}

void MemberList::Store::addBlock() {
  const std::size_t capacity = blockCapacity(more.size() + 1);
  more.emplace_back(new Item[capacity]);
  next = more.back().get();
  limit = next + capacity;
}

void MemberList::Store::appendIndexed(Kind kind, Access level, std::size_t index) {
  Item& item = append();
  item.first = static_cast<std::uint32_t>(index);
  item.second = static_cast<std::uint32_t>(static_cast<std::uint64_t>(index) >> 32);
  item.declaration = 0;
  item.tag = kind << 2 | static_cast<std::uint32_t>(level);
}

MemberList::Entry MemberList::Store::entryAt(std::size_t block, std::size_t slot) const {
  const Item& item = this->block(block)[slot];
  const Access level = accessOf(item);
  const std::uint32_t kind = kindOf(item);
  if (kind == kCompact) {
    const std::size_t declarationSize = item.tag >> kSizeShift;
    return Entry(MemberDoc(level, std::string_view(base + item.first, item.second),
                           std::string_view(base + item.declaration, declarationSize),
                           (item.tag & kReferences) != 0));
  }
  if (kind == kNested) return Entry(nestedAt(item));
  const std::size_t index = indexIn(item);
  return Entry(whole[index]);
}

// Iterator::access reads the tag instead, which is filled when the class is added, so a nested
// class needs its access set before that.
Access MemberList::Entry::access() const { return nested_ ? nested_->access : member_.access; }

MemberList::Entry MemberList::Iterator::operator*() const {
  return list_->full()->entryAt(block_, slot_);
}

Access MemberList::Iterator::access() const {
  return Store::accessOf(list_->full()->block(block_)[slot_]);
}

MemberList::Iterator& MemberList::Iterator::operator++() {
  ++index_;
  if (++slot_ == Store::blockCapacity(block_)) {
    ++block_;
    slot_ = 0;
  }
  return *this;
}

void MemberList::StoreDeleter::operator()(StoreTail* tail) const {
  Store* const store = static_cast<Store*>(tail);
  if (store->arena == nullptr) {
    delete store;
  } else {
    store->~Store();
  }
}

MemberList::Store& MemberList::store() {
  if (!store_) store_.reset(Store::make(nullptr));
  return *full();
}

MemberList::Store* MemberList::full() const { return static_cast<Store*>(store_.get()); }

void MemberList::allocateFrom(MemberArena* arena) { store_.reset(Store::make(arena)); }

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

std::size_t MemberList::size() const { return store_ ? store_->size : 0; }

// Block by block, each a plain array.
std::size_t MemberList::copyOfAccess(Iterator* at, Access level, Entry* out, std::size_t room,
                                     unsigned* passed) const {
  const std::size_t count = size();
  std::size_t index = at->index_, block = at->block_, slot = at->slot_;
  std::size_t copied = 0;
  unsigned levels = 0;
  bool goOn = true;
  while (goOn && index != count) {
    const Store::Item* const items = full()->block(block);
    const std::size_t capacity = Store::blockCapacity(block);
    const std::size_t last = std::min(capacity, slot + (count - index));
    const std::size_t first = slot;
    for (; slot != last; ++slot) {
      const Access access = Store::accessOf(items[slot]);
      if (access != level) {
        levels |= 1u << static_cast<unsigned>(access);
        continue;
      }
      const Entry* copy = new (out + copied++) Entry(full()->entryAt(block, slot));
      if (copy->nestedClass() != nullptr || copied == room) {
        goOn = false;
        ++slot;
        break;
      }
    }
    index += slot - first;
    if (slot == capacity) {
      ++block;
      slot = 0;
    }
  }
  at->index_ = index;
  at->block_ = block;
  at->slot_ = slot;
  *passed |= levels;
  return copied;
}

// Two walks: one counts the entries of each level, which tells where each
// level's copies start; the other makes them.
void MemberList::copyByAccess(const Access (&levels)[3], Entry* out,
                              std::size_t (&counts)[3]) const {
  const std::size_t count = size();
  std::size_t ofLevel[4] = {};  // by level
  for (std::size_t block = 0, index = 0; index < count; ++block) {
    const Store::Item* const items = full()->block(block);
    const std::size_t last = std::min(Store::blockCapacity(block), count - index);
    for (std::size_t slot = 0; slot < last; ++slot)
      ++ofLevel[static_cast<std::size_t>(Store::accessOf(items[slot]))];
    index += last;
  }
  Entry* next[4] = {};  // where the next copy of each level goes
  for (std::size_t i = 0; i < 3; ++i) {
    const auto level = static_cast<std::size_t>(levels[i]);
    counts[i] = ofLevel[level];
    next[level] = out;
    out += ofLevel[level];
  }
  for (std::size_t block = 0, index = 0; index < count; ++block) {
    const Store::Item* const items = full()->block(block);
    const std::size_t last = std::min(Store::blockCapacity(block), count - index);
    for (std::size_t slot = 0; slot < last; ++slot)
      new (next[static_cast<std::size_t>(Store::accessOf(items[slot]))]++)
          Entry(full()->entryAt(block, slot));
    index += last;
  }
}

// Only headers that decoding gave references are searched for the mark.
void MemberList::noteDecodedReferences() {
  for (Iterator it = begin(); it != end(); ++it) {
    Store::Item& item = full()->block(it.block_)[it.slot_];
    const Entry entry = *it;
    if (entry.nestedClass()) continue;
    const std::string_view declaration = entry.member().declaration_;
    if (declaration.find(kReferenceMark) == std::string_view::npos) continue;
    item.tag |= Store::kReferences;
    if (Store::kindOf(item) == Store::kWhole)
      full()->whole[Store::indexIn(item)].hasReferences_ = true;
  }
}

void MemberList::setText(std::string_view text) { full()->setText(text); }

void MemberList::appendMember(Access level, std::string_view comment, std::string_view declaration,
                              std::string_view text) {
  Store& store = this->store();
  if (store.base == nullptr) store.setText(text);
  std::uint32_t commentAt, declarationAt;
  if (store.placeOf(comment, &commentAt) && store.placeOf(declaration, &declarationAt) &&
      declaration.size() <= Store::kLargestDeclaration) {
    Store::Item& item = store.append();
    item.first = commentAt;
    item.second = static_cast<std::uint32_t>(comment.size());
    item.declaration = declarationAt;
    item.tag = static_cast<std::uint32_t>(declaration.size()) << Store::kSizeShift |
               Store::kCompact << 2 | static_cast<std::uint32_t>(level);
    return;
  }
  store.appendWhole(level, comment, declaration);
}

void NestedClassDeleter::operator()(ClassDoc* doc) const {
  if (inArena) {
    doc->~ClassDoc();
  } else {
    delete doc;
  }
}

ClassDoc* MemberList::addNestedClass(Access level) {
  Store& store = this->store();
  MemberArena* const arena = store.arena;
  NestedClass added =
      arena != nullptr
          ? NestedClass(new (arena->allocate(sizeof(ClassDoc))) ClassDoc, NestedClassDeleter{true})
          : NestedClass(new ClassDoc);
  added->access = level;
  if (arena != nullptr) added->members.allocateFrom(arena);
  store.appendIndexed(Store::kNested, level, reinterpret_cast<std::uintptr_t>(added.get()));
  ++store.nestedCount;
  return added.release();
}

void MemberList::releaseNestedClasses(std::vector<NestedClass>* out) {
  if (store_) {
    Store& store = *full();
    const NestedClassDeleter release{store.arena != nullptr};
    out->reserve(out->size() + store.nestedCount);  // nothing then fails half way
    store.forEachNested(
        [out, release](ClassDoc* doc) { out->push_back(NestedClass(doc, release)); });
    store.nestedCount = 0;
  }
  store_.reset();
}

void ClassDoc::dropDetails() {
  comment = std::string_view();
  MemberList().swap(members);
}

ClassDoc::~ClassDoc() {
  // Take over the nested classes of every nested class before it is
  // destroyed, so that each destructor finds no nested class left to free.
  std::vector<NestedClass> pending;
  members.releaseNestedClasses(&pending);
  while (!pending.empty()) {
    NestedClass doc = std::move(pending.back());
    pending.pop_back();
    doc->members.releaseNestedClasses(&pending);
  }
}

BaseNameList::~BaseNameList() {
  if (used_ > kInline) delete[] data();
}

// The bytes, inline or a pointer to the block, go over as they are.
void BaseNameList::swap(BaseNameList& other) noexcept {
  std::swap(count_, other.count_);
  std::swap(used_, other.used_);
  std::swap(room_, other.room_);
}

// The size of a block follows from the bytes used, as the list keeps none.
std::size_t BaseNameList::roomFor(std::size_t used) {
  if (used <= kInline) return kInline;
  std::size_t room = 2 * kInline;
  while (room < used) room *= 2;
  return room;
}

void BaseNameList::push_back(std::string_view name) {
  // Sizes are kept in four bytes, and a block's in a word: no head comes
  // near it.
  constexpr std::size_t kLargest = std::size_t{1} << 31;
  if (name.size() > kLargest || kSizeBytes + name.size() > kLargest - used_) throw std::bad_alloc();
  const std::size_t needed = used_ + kSizeBytes + name.size();
  char* at = data();
  if (needed > roomFor(used_)) {
    char* const grown = new char[roomFor(needed)];
    if (used_ > 0) std::memcpy(grown, at, used_);
    if (used_ > kInline) delete[] at;
    std::memcpy(room_, &grown, sizeof grown);
    at = grown;
  }
  const auto size = static_cast<std::uint32_t>(name.size());
  std::memcpy(at + used_, &size, kSizeBytes);
  if (size > 0) std::memcpy(at + used_ + kSizeBytes, name.data(), size);
  used_ = static_cast<std::uint32_t>(needed);
  ++count_;
}

void BaseNameList::assign(const std::vector<std::string>& names) {
  BaseNameList made;
  for (const std::string& name : names) made.push_back(name);
  swap(made);
}

std::vector<std::string> BaseNameList::strings() const {
  std::vector<std::string> names;
  names.reserve(count_);
  for (const std::string_view name : *this) names.emplace_back(name);
  return names;
}

bool BaseNameList::operator==(const BaseNameList& other) const {
  return count_ == other.count_ && used_ == other.used_ &&
         (used_ == 0 || std::memcmp(data(), other.data(), used_) == 0);
}

ClassRecords::ClassRecords(ClassRecords&& other) noexcept
    : blocks_(std::move(other.blocks_)), size_(std::exchange(other.size_, 0)) {
  other.blocks_.clear();
}

ClassRecords& ClassRecords::operator=(ClassRecords&& other) noexcept {
  if (this != &other) {
    truncate(0);
    blocks_ = std::move(other.blocks_);
    other.blocks_.clear();
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

// new[] gives room aligned for any object of its size.
ClassDoc* ClassRecords::make() {
  const std::size_t block = size_ / kBlockRecords, slot = size_ % kBlockRecords;
  if (block == blocks_.size())
    blocks_.emplace_back(new unsigned char[kBlockRecords * sizeof(ClassDoc)]);
  ClassDoc* const made = new (blocks_[block].get() + slot * sizeof(ClassDoc)) ClassDoc;
  ++size_;
  return made;
}

ClassDoc* ClassRecords::at(std::size_t index) const {
  unsigned char* const room =
      blocks_[index / kBlockRecords].get() + index % kBlockRecords * sizeof(ClassDoc);
  return std::launder(reinterpret_cast<ClassDoc*>(room));
}

void ClassRecords::truncate(std::size_t count) {
  while (size_ > count) at(--size_)->~ClassDoc();
}

}  // namespace kalipto
