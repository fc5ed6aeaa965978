#include "hierarchy/link_hierarchy.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace kalipto {

namespace {

// Class names mapped to the first class of each name in load order: a flat
// table with open addressing, so that a lookup costs one probe of an array
// and, on a hash match, one name comparison, however many classes there are.
// One block rather than a node per name, as linking is where a run's memory
// peaks.
//
// Invariant: the capacity is a power of two and at least twice the number
// of classes, so at most half the slots are taken and every probe sequence
// meets a free slot: that is what ends the search for a name no class has.
class NameIndex {
 public:
  explicit NameIndex(const DocSet& docs) {
    std::size_t capacity = 16;
    while (capacity < 2 * docs.classes.size()) capacity *= 2;
    slots_.assign(capacity, Slot{0, nullptr});
    mask_ = capacity - 1;
    for (const auto& doc : docs.classes) insertIfNew(doc.get());
  }

  ClassDoc* find(std::string_view name) const {
    const std::size_t hash = hashOf(name);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.doc == nullptr) return nullptr;
      if (slot.hash == hash && slot.doc->name == name) return slot.doc;
    }
  }

 private:
  struct Slot {
    std::size_t hash;
    ClassDoc* doc;  // null for a free slot
  };

  static std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>()(name); }

  void insertIfNew(ClassDoc* doc) {
    const std::size_t hash = hashOf(doc->name);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.doc == nullptr) {
        slot = Slot{hash, doc};
        return;
      }
      if (slot.hash == hash && slot.doc->name == doc->name) return;
    }
  }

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
