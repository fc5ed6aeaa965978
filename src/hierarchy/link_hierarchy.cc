#include "hierarchy/link_hierarchy.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace kalipto {

namespace {

using NameIndex = std::unordered_map<std::string_view, ClassDoc*>;

// Each name mapped to the first class of that name in load order.
NameIndex indexByName(const DocSet& docs) {
  NameIndex index;
  index.reserve(docs.classes.size());
  for (const auto& doc : docs.classes) index.emplace(doc->name, doc.get());
  return index;
}

void linkBases(ClassDoc* derived, const NameIndex& index) {
  std::vector<const std::string*> bases;
  bases.reserve(derived->baseNames.size());
  for (const std::string& base : derived->baseNames) bases.push_back(&base);
  std::sort(bases.begin(), bases.end(),
            [](const std::string* a, const std::string* b) { return *a < *b; });
  for (const std::string* base : bases) {
    auto found = index.find(*base);
    if (found == index.end()) continue;
    derived->parents.push_back(found->second);
    found->second->children.push_back(derived);
  }
}

}  // namespace

void linkHierarchy(DocSet& docs) {
  NameIndex index = indexByName(docs);
  for (const auto& doc : docs.classes) linkBases(doc.get(), index);
}

}  // namespace kalipto
