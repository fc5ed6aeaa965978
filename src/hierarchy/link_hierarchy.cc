#include "hierarchy/link_hierarchy.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace kalipto {

namespace {

// Class names mapped to the first class of each name in load order. The
// views point into the classes' own names, which outlive the index.
using NameIndex = std::unordered_map<std::string_view, ClassDoc*>;

NameIndex indexNames(const DocSet& docs) {
  NameIndex index;
  index.reserve(docs.classes.size());
  for (const auto& doc : docs.classes) index.emplace(doc->name, doc.get());
  return index;
}

// Links |derived| to the classes its base names match, taking the names in
// ascending byte order. |bases| is scratch space, reused between classes.
void linkBases(ClassDoc* derived, const NameIndex& index, std::vector<const std::string*>& bases) {
  bases.clear();
  for (const std::string& base : derived->baseNames) bases.push_back(&base);
  std::sort(bases.begin(), bases.end(),
            [](const std::string* a, const std::string* b) { return *a < *b; });
  for (const std::string* base : bases) {
    const auto found = index.find(*base);
    if (found == index.end()) continue;
    derived->parents.push_back(found->second);
    found->second->children.push_back(derived);
  }
}

}  // namespace

void linkHierarchy(DocSet& docs) {
  const NameIndex index = indexNames(docs);
  std::vector<const std::string*> bases;
  for (const auto& doc : docs.classes) linkBases(doc.get(), index, bases);
}

}  // namespace kalipto
