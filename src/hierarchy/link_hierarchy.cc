#include "hierarchy/link_hierarchy.h"

#include <algorithm>
#include <cstdint>
#include <functional>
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

  ClassDoc* find(std::string_view name) const {
    const std::size_t hash = hashOf(name);
    const std::uint32_t check = checkOf(hash);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.at == kFree) return nullptr;
      if (slot.check == check && classes_[slot.at]->name == name) return classes_[slot.at].get();
    }
  }

 private:
  static constexpr std::uint32_t kFree = UINT32_MAX;

  struct Slot {
    std::uint32_t check;  // the high half of the name's hash
    std::uint32_t at;     // the class's place in load order; kFree for a free slot
  };

  static std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>()(name); }
  static std::uint32_t checkOf(std::size_t hash) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
  }

  void insertIfNew(std::uint32_t at) {
    const std::string& name = classes_[at]->name;
    const std::size_t hash = hashOf(name);
    const std::uint32_t check = checkOf(hash);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.at == kFree) {
        slot = Slot{check, at};
        return;
      }
      if (slot.check == check && classes_[slot.at]->name == name) return;
    }
  }

  const std::vector<std::unique_ptr<ClassDoc>>& classes_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

// Links |derived| to the classes its base names match, taking the names in
// ascending byte order. |scratch| is overwritten; the caller reuses it
// between classes.
void linkBases(ClassDoc* derived, const NameIndex& index,
               std::vector<const std::string*>& scratch) {
  std::vector<const std::string*>& bases = scratch;
  bases.clear();
  for (const std::string& base : derived->baseNames) bases.push_back(&base);
  std::sort(bases.begin(), bases.end(),
            [](const std::string* a, const std::string* b) { return *a < *b; });
  for (const std::string* base : bases) {
    ClassDoc* found = index.find(*base);
    if (found == nullptr) continue;
    derived->parents.push_back(found);
    found->children.push_back(derived);
  }
}

}  // namespace

void linkHierarchy(DocSet& docs) {
  const NameIndex index(docs);
  std::vector<const std::string*> scratch;
  for (const auto& doc : docs.classes) linkBases(doc.get(), index, scratch);
}

}  // namespace kalipto
