#include "hierarchy/link_hierarchy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalipto {
namespace {

ClassDoc* addClass(DocSet& docs, const std::string& name, const std::vector<std::string>& bases) {
  ClassDoc* doc = docs.addClass();
  doc->name = name;
  doc->baseNames.assign(bases);
  return doc;
}

std::vector<const ClassDoc*> list(std::initializer_list<const ClassDoc*> docs) { return docs; }
std::vector<const ClassDoc*> list(const ClassLinks& docs) { return {docs.begin(), docs.end()}; }

TEST(LinkHierarchyTest, LinksBasesInNameOrderAndChildrenInLoadOrder) {
  DocSet docs;
  ClassDoc* root = addClass(docs, "Root", {});
  ClassDoc* beta = addClass(docs, "Beta", {"Root"});
  ClassDoc* alpha = addClass(docs, "Alpha", {"Root"});
  ClassDoc* combo = addClass(docs, "Combo", {"Beta", "Alpha", "Extern"});
  ClassDoc* self = addClass(docs, "Self", {"Self"});
  linkHierarchy(docs);

  EXPECT_EQ(list(root->parents), list({}));
  EXPECT_EQ(list(root->children), list({beta, alpha}));
  EXPECT_EQ(list(beta->parents), list({root}));
  EXPECT_EQ(list(beta->children), list({combo}));
  EXPECT_EQ(list(alpha->children), list({combo}));
  EXPECT_EQ(list(combo->parents), list({alpha, beta}));
  EXPECT_TRUE(combo->children.empty());
  EXPECT_EQ(list(self->parents), list({self}));
  EXPECT_EQ(list(self->children), list({self}));
  EXPECT_EQ(docs.classes[1], beta);  // the order of the set is untouched
}

TEST(LinkHierarchyTest, MatchesExactNamesOnlyAndTheFirstOfEqualNames) {
  DocSet docs;
  ClassDoc* first = addClass(docs, "Base", {});
  ClassDoc* second = addClass(docs, "Base", {});
  ClassDoc* empty = addClass(docs, "", {});
  ClassDoc* zeta = addClass(docs, "Zeta", {});
  ClassDoc* derived =
      addClass(docs, "D", {"base", "Base ", "Base<int>", "ns::Base", "Base", "", "Base", "Zeta"});
  ClassDoc* nestedHolder = addClass(docs, "Holder", {});
  nestedHolder->members.addNestedClass(Access::Public)->name = "Inner";
  ClassDoc* user = addClass(docs, "User", {"Inner"});
  linkHierarchy(docs);

  // ascending byte order: "" < "Base" = "Base" < "Zeta"; "Base " etc. match nothing
  EXPECT_EQ(list(derived->parents), list({empty, first, first, zeta}));
  EXPECT_EQ(list(first->children), list({derived, derived}));
  EXPECT_TRUE(second->children.empty());
  EXPECT_TRUE(user->parents.empty());
}

TEST(LinkHierarchyTest, NamesOfEveryLengthFindTheirClass) {
  // Names are hashed and told apart a word at a time and then by the bytes
  // left over: each length up to three words, beside names that differ
  // from one of them in its first, its middle or its last byte alone.
  std::vector<std::string> names{"a"};
  for (std::size_t length = 2; length <= 24; ++length) {
    std::string name;
    for (std::size_t i = 0; i < length; ++i) name += static_cast<char>('a' + i);
    std::string firstDiffers = name;
    std::string middleDiffers = name;
    std::string lastDiffers = name;
    firstDiffers.front() = 'Z';
    middleDiffers[length / 2] = 'Z';
    lastDiffers.back() = 'Z';
    names.insert(names.end(), {name, firstDiffers, lastDiffers});
    if (length > 2) names.push_back(middleDiffers);  // else the same as the last
  }
  DocSet docs;
  for (const std::string& name : names) addClass(docs, name, {});
  std::vector<ClassDoc*> derived;
  for (const std::string& name : names) derived.push_back(addClass(docs, "D" + name, {name}));
  linkHierarchy(docs);
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(list(derived[i]->parents), list({docs.classes[i]})) << names[i];
}

TEST(LinkHierarchyTest, MutualCycleIsLinkedWithoutComplaint) {
  DocSet docs;
  ClassDoc* a = addClass(docs, "A", {"B"});
  ClassDoc* b = addClass(docs, "B", {"A"});
  linkHierarchy(docs);
  EXPECT_EQ(list(a->parents), list({b}));
  EXPECT_EQ(list(b->parents), list({a}));
}

TEST(LinkHierarchyTest, NamesOfNoClassAreDroppedAtEverySizeOfTheSet) {
  // A name table sized to the class count alone has no free slot left at
  // 16 and 32 classes, and the search for a name no class has never ends.
  for (std::size_t count : {1u, 16u, 32u, 33u}) {
    SCOPED_TRACE(count);
    DocSet docs;
    for (std::size_t i = 0; i + 1 < count; ++i) addClass(docs, "C" + std::to_string(i), {});
    ClassDoc* last = addClass(docs, "Last", {"Nowhere", "C0", "Last0"});
    linkHierarchy(docs);
    EXPECT_EQ(list(last->parents), count > 1 ? list({docs.classes[0]}) : list({}));
  }
}

}  // namespace
}  // namespace kalipto
