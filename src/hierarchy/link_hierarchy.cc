#include "hierarchy/link_hierarchy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace kalipto {

namespace {

// Class names mapped to the first class of each name in load order: a flat
// table with open addressing, so that a lookup costs one probe of an array
// and, on a hash match, one name comparison, however many classes there are.
// One block of eight-byte slots (part of the hash and a place in load
// order) rather than a node per name, as linking is where a run's memory
// peaks.
//
// Invariant: the capacity is a power of two and at least twice the number
// of classes, so at most half the slots are taken and every probe sequence
// meets a free slot: that is what ends the search for a name no class has.
class NameIndex {
 public:
  explicit NameIndex(const DocSet& docs) : classes_(docs.classes) {
    // No run comes near it; one that did could not be told in four bytes.
    if (classes_.size() >= kFree) throw std::bad_alloc();
    std::size_t capacity = 16;
    while (capacity < 2 * classes_.size()) capacity *= 2;
    slots_.assign(capacity, Slot{0, kFree});
    mask_ = capacity - 1;
    for (std::size_t i = 0; i < classes_.size(); ++i) insertIfNew(static_cast<std::uint32_t>(i));
  }

  static constexpr std::uint32_t kNone = UINT32_MAX;

  // The place in load order of the first class named |name|; kNone if none is.
  std::uint32_t find(std::string_view name) const {
    const std::uint64_t hash = hashOf(name);
    const std::uint32_t check = checkOf(hash);
    for (std::size_t i = static_cast<std::size_t>(hash) & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.at == kFree) return kNone;
      if (slot.check == check && sameName(classes_[slot.at]->name, name)) return slot.at;
    }
  }

 private:
  static constexpr std::uint32_t kFree = kNone;

  struct Slot {
    std::uint32_t check;  // the high half of the name's hash
    std::uint32_t at;     // the class's place in load order; kFree for a free slot
  };

  // A hash of every byte of |name|, eight at a time, mixed so that each
  // reaches the low bits a slot is taken by. Inline rather than std::hash,
  // which is a call and, for names as short as most are, costs more than
  // the rest of linking a class.
  static std::uint64_t hashOf(std::string_view name) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* at = name.data();
    std::size_t left = name.size();
    std::uint64_t hash = left * kMultiplier;
    for (; left >= 8; at += 8, left -= 8) hash = (hash ^ load(at, 8)) * kMultiplier;
    if (left > 0) hash = (hash ^ loadShort(at, left)) * kMultiplier;
    hash ^= hash >> 29;
    hash *= kMultiplier;
    return hash ^ (hash >> 32);
  }
  static std::uint64_t load(const char* at, std::size_t size) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, size);
    return word;
  }
  // The 1 to 7 bytes from |at| as one word, which may count a byte twice:
  // the length is hashed apart.
  static std::uint64_t loadShort(const char* at, std::size_t size) {
    if (size >= 4) return load(at, 4) | load(at + size - 4, 4) << 32;
    const auto byte = [at](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(at[i]));
    };
    return byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16;
  }
  static std::uint32_t checkOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32);
  }

  // Whether two names are the same: one of up to eight bytes in a word or
  // two, as most are, without a call.
  static bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() == 8) return load(a.data(), 8) == load(b.data(), 8);
    if (a.size() < 8)
      return a.empty() || loadShort(a.data(), a.size()) == loadShort(b.data(), b.size());
    return std::memcmp(a.data(), b.data(), a.size()) == 0;
  }

  void insertIfNew(std::uint32_t at) {
    const std::string& name = classes_[at]->name;
    const std::uint64_t hash = hashOf(name);
    const std::uint32_t check = checkOf(hash);
    for (std::size_t i = static_cast<std::size_t>(hash) & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.at == kFree) {
        slot = Slot{check, at};
        return;
      }
      if (slot.check == check && sameName(classes_[slot.at]->name, name)) return;
    }
  }

  const std::vector<ClassDoc*>& classes_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

// The places in load order of the classes that the base names of |derived|
// match, taking the names in ascending byte order, appended to |*parents|.
// |scratch| is overwritten; the caller reuses it between classes.
void findParents(const ClassDoc& derived, const NameIndex& index,
                 std::vector<std::string_view>& scratch, std::vector<std::uint32_t>* parents) {
  auto add = [&index, parents](std::string_view base) {
    const std::uint32_t found = index.find(base);
    if (found != NameIndex::kNone) parents->push_back(found);
  };
  // Most classes have one base or none, which need no order.
  if (derived.baseNames.size() < 2) {
    for (const std::string_view base : derived.baseNames) add(base);
    return;
  }
  std::vector<std::string_view>& bases = scratch;
  bases.assign(derived.baseNames.begin(), derived.baseNames.end());
  std::sort(bases.begin(), bases.end());
  for (const std::string_view base : bases) add(base);
}

// Every class's parents, class after class, as places in load order.
struct FoundParents {
  std::vector<std::uint32_t> places;
  std::vector<std::uint32_t> counts;  // of each class
};

FoundParents findAllParents(const DocSet& docs) {
  FoundParents found;
  const NameIndex index(docs);
  std::vector<std::string_view> scratch;
  found.counts.reserve(docs.classes.size());
  for (const auto& doc : docs.classes) {
    const std::size_t before = found.places.size();
    findParents(*doc, index, scratch, &found.places);
    found.counts.push_back(static_cast<std::uint32_t>(found.places.size() - before));
  }
  // Two links for each parent found, which four bytes must tell apart.
  if (found.places.size() > UINT32_MAX / 2) throw std::bad_alloc();
  return found;
}

// Where each of the |count| classes' children begin among all children,
// as they are laid out class after class, and where the last ones end.
std::vector<std::uint32_t> childrenStarts(const FoundParents& found, std::size_t count) {
  std::vector<std::uint32_t> starts(count + 1, 0);
  for (const std::uint32_t parent : found.places) ++starts[parent + 1];
  for (std::size_t i = 0; i < count; ++i) starts[i + 1] += starts[i];
  return starts;
}

}  // namespace

// The links are found first, as places in load order, and then laid out in
// one array of exactly their number: each class's parents, class after
// class, then each class's children. A block of its own for the links of
// each class would take more room than the links.
void linkHierarchy(DocSet& docs) {
  const std::vector<ClassDoc*>& classes = docs.classes;
  const FoundParents found = findAllParents(docs);
  std::vector<std::uint32_t> childrenAt = childrenStarts(found, classes.size());
  const std::size_t total = found.places.size();
  docs.links.assign(2 * total, nullptr);
  ClassDoc** const parents = docs.links.data();
  ClassDoc** const children = parents + total;
  std::size_t next = 0;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    ClassDoc* const derived = classes[i];
    derived->parents.assign(parents + next, found.counts[i]);
    for (const std::size_t end = next + found.counts[i]; next < end; ++next) {
      const std::uint32_t parent = found.places[next];
      parents[next] = classes[parent];
      children[childrenAt[parent]++] = derived;
    }
  }
  // Each class's children now end where the next class's begin.
  for (std::size_t i = 0; i < classes.size(); ++i) {
    const std::uint32_t begin = i == 0 ? 0 : childrenAt[i - 1];
    classes[i]->children.assign(children + begin, childrenAt[i] - begin);
  }
}

}  // namespace kalipto
