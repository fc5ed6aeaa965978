/*
 * Writes index pages into a temporary directory, reads the bytes back and compares them with
 * markup built here, with computed sizes or with a golden file. The path is mostly the same:
 * classes are added in load order, linkHierarchy joins them, an Ancestry is made from the set, and
 * writeIndex writes the page. writeIndex also sorts the set, so the Ancestry has to come first,
 * and pointers wanted by load position are taken before writing.
 */
#include "html/index_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hierarchy/link_hierarchy.h"
#include "page_test_util.h"
#include "scan/doc_item.h"
#include "test_util.h"

namespace kalipto {
namespace {

using kalipto::testing::bodyOf;
using kalipto::testing::classReference;
using kalipto::testing::fileExists;
using kalipto::testing::link;
using kalipto::testing::readFile;
using kalipto::testing::readGolden;
using kalipto::testing::ScopedTempDir;

// The accented letter is the single byte 0xCD, not a UTF-8 pair; the escape ends before the n, no
// hex digit.
const std::string kHeading = "<H1 CLASS=\"h1\">\xCDndice</H1>";
const std::string kTreeCaption = "<P CLASS=\"t\">Hierarquia:</P>";
const std::string kListCaption = "<P CLASS=\"t\">Lista em ordem alfab\xE9tica:</P>";

// The alphabetical section for classes of these names, in this order; a
// class of no name has no page, and its label is the empty text.
std::string alphabetical(std::initializer_list<std::string> names) {
  std::string section = "<DIR>";
  for (const std::string& name : names) section += (name.empty() ? "" : link(name)) + "<DIR></DIR>";
  return section + "</DIR>";
}

// Classes given as (name, base names) in load order, linked.
DocSet linked(std::initializer_list<std::pair<std::string, std::vector<std::string>>> classes) {
  DocSet docs;
  for (const auto& c : classes) {
    ClassDoc* doc = docs.addClass();
    doc->name = c.first;
    doc->baseNames.assign(c.second);
  }
  // Linking waits until all classes are in the set, so that a base may be loaded after the class
  // that names it.
  linkHierarchy(docs);
  return docs;
}

// Writes the index page of |docs| and returns its whole bytes.
std::string indexPage(DocSet& docs) {
  ScopedTempDir dir;
  // Made while the set is still in load order, which writeIndex ends by sorting it.
  const Ancestry names(docs);
  // EXPECT and not ASSERT: GoogleTest's fatal checks return without a value, and this function
  // must return one.
  EXPECT_TRUE(writeIndex(docs, names, dir.file("index"), nullptr));
  return readFile(dir.file("index.html"));
}

// The hierarchy section of an index page body: the list after its caption.
std::string treeOf(const std::string& body) {
  std::size_t begin = body.find(kTreeCaption);
  std::size_t end = body.find(kListCaption);
  // This text equals no expected tree, so a page that lacks a caption fails its comparison.
  // Checked before begin is moved, as npos plus a length would wrap.
  if (begin == std::string::npos || end == std::string::npos) return "(no tree)";
  begin += kTreeCaption.size();
  return body.substr(begin, end - begin);
}

TEST(IndexPageTest, TreeAndListOfFiveClassesMatchGolden) {
  DocSet docs = linked({{"Base", {}},
                        {"Zeta", {"Base"}},
                        {"Alpha", {"Base"}},
                        {"Loose", {"Missing"}},
                        {"Mid", {"Zeta"}}});
  EXPECT_EQ(indexPage(docs), readGolden("index_page.html"));

  // The set stays in name order for the class pages.
  std::vector<std::string> order;
  for (const auto& doc : docs.classes) order.push_back(doc->name);
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "Base", "Loose", "Mid", "Zeta"}));
}

TEST(IndexPageTest, ListOrderIsByWholeNamesWithEqualNamesInLoadOrder) {
  // Names that agree in their first eight bytes and more, a name and the
  // names that begin with it, bytes past 127, and names met more than once.
  DocSet docs = linked({{"Descriptor", {}},
                        {"Descript", {}},
                        {"DescriptorB", {}},
                        {"Descriptor", {}},
                        {"Desc", {}},
                        {"Descript\xE9", {}},
                        {"\xE9toile", {}},
                        {"DescriptorA", {}},
                        {"Descriptor", {}},
                        {"A", {}}});
  // The three classes named Descriptor, by load position. A, Desc and Descript sort before them,
  // so they must land at 3, 4 and 5 in this same order; only their pointers tell them apart.
  const ClassDoc* const descriptors[] = {docs.classes[0], docs.classes[3], docs.classes[8]};
  indexPage(docs);
  std::vector<std::string> order;
  for (const auto& doc : docs.classes) order.push_back(doc->name);
  // The name ending in 0xE9 follows DescriptorB because they first differ at the ninth byte, where
  // 0xE9 exceeds the letter o (0x6F).
  EXPECT_EQ(order, (std::vector<std::string>{"A", "Desc", "Descript", "Descriptor", "Descriptor",
                                             "Descriptor", "DescriptorA", "DescriptorB",
                                             "Descript\xE9", "\xE9toile"}));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(docs.classes[3 + i], descriptors[i]) << i;
}

TEST(IndexPageTest, ListOrderOfManyNamesIsTheStableOrderOfCompareByName) {
  // Enough names to fill buckets by many bytes: few letters, so that long
  // beginnings are shared, some past the bytes a bucket tells apart, names
  // that end where others go on, zero bytes, bytes past 127 and repeats.
  const char letters[] = {'a', 'b', '\0', '\xE9'};
  const std::string longBeginning(40, 'x');
  std::mt19937 random(7);
  DocSet docs;
  for (int i = 0; i < 3000; ++i) {
    std::string name = random() % 3 == 0 ? longBeginning : "";
    // Zero to six letters. Endings of at most two letters number only 1 + 4 + 16 = 21, so among
    // 3000 names repeats are frequent.
    for (auto length = random() % 7; length > 0; --length) name += letters[random() % 4];
    ClassDoc* doc = docs.addClass();
    doc->name = name;
  }
  linkHierarchy(docs);
  // Copied before the page is written, since writeIndex reorders docs.classes. The check below
  // compares pointers, so equal names that changed places would fail too.
  std::vector<const ClassDoc*> expected;
  for (ClassDoc* doc : docs.classes) expected.push_back(doc);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const ClassDoc* a, const ClassDoc* b) { return compareByName(a, b) < 0; });
  indexPage(docs);
  ASSERT_EQ(docs.classes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(docs.classes[i], expected[i]) << i << ": '" << expected[i]->name << "'";
}

TEST(IndexPageTest, EmptySetGivesEmptyLists) {
  DocSet docs;
  const std::string page = indexPage(docs);
  EXPECT_NE(page.find("<TITLE>\xCDndice</TITLE>"), std::string::npos);
  EXPECT_EQ(bodyOf(page), kHeading + kTreeCaption + "<DIR></DIR>" + kListCaption + "<DIR></DIR>");
}

TEST(IndexPageTest, PageThatCannotBeCreatedIsReported) {
  ScopedTempDir dir;
  DocSet docs = linked({{"B", {}}, {"A", {}}});
  const Ancestry names(docs);
  EXPECT_FALSE(writeIndex(docs, names, dir.file("missing/index"), nullptr));
  EXPECT_FALSE(fileExists(dir.file("missing")));
  EXPECT_EQ(docs.classes[0]->name, "A");  // sorted all the same
}

// A class stands below each of its parents with its whole subtree: in the first case D and E
// appear under both A and B. A class already on the path from the root is named again but not
// followed, so the two-class cycle reads R, B, C, B and ends. A cycle that no root leads to is
// left out with what hangs below it, as X, Y and K are.
TEST(IndexPageTest, HierarchyTree) {
  // The empty list written before each root; a child has none, but stands in a list of its own.
  const std::string sep = "<DIR></DIR>";
  struct Case {
    const char* what;
    DocSet docs;
    std::string tree;
  } cases[] = {
      {"two parents, each with the whole subtree",
       linked({{"A", {}}, {"B", {}}, {"D", {"A", "B"}}, {"E", {"D"}}}),
       "<DIR>" + sep + link("A") + "<DIR>" + link("D") + "<DIR>" + link("E") + "</DIR></DIR>" +
           sep + link("B") + "<DIR>" + link("D") + "<DIR>" + link("E") + "</DIR></DIR></DIR>"},
      {"diamond below one root",
       linked({{"A", {}}, {"B", {"A"}}, {"C", {"A"}}, {"D", {"B", "C"}}, {"E", {"D"}}}),
       "<DIR>" + sep + link("A") + "<DIR>" + link("B") + "<DIR>" + link("D") + "<DIR>" + link("E") +
           "</DIR></DIR></DIR><DIR>" + link("C") + "<DIR>" + link("D") + "<DIR>" + link("E") +
           "</DIR></DIR></DIR></DIR>"},
      {"same base twice", linked({{"A", {}}, {"C", {"A", "A"}}}),
       "<DIR>" + sep + link("A") + "<DIR>" + link("C") + "</DIR><DIR>" + link("C") +
           "</DIR></DIR>"},
      {"children in load order, roots in name order",
       linked({{"R", {}}, {"z", {"R"}}, {"B", {"R"}}, {"Q", {}}}),
       "<DIR>" + sep + link("Q") + sep + link("R") + "<DIR>" + link("z") + "</DIR><DIR>" +
           link("B") + "</DIR></DIR>"},
      {"self parent below a root", linked({{"R", {}}, {"S", {"S", "R"}}}),
       "<DIR>" + sep + link("R") + "<DIR>" + link("S") + "<DIR>" + link("S") +
           "</DIR></DIR></DIR>"},
      {"two-class cycle below a root", linked({{"R", {}}, {"B", {"R", "C"}}, {"C", {"B"}}}),
       "<DIR>" + sep + link("R") + "<DIR>" + link("B") + "<DIR>" + link("C") + "<DIR>" + link("B") +
           "</DIR></DIR></DIR></DIR>"},
      {"cycle back to a root's child, then on",
       linked({{"R", {}}, {"A", {"R", "B"}}, {"B", {"A"}}, {"C", {"B"}}}),
       "<DIR>" + sep + link("R") + "<DIR>" + link("A") + "<DIR>" + link("B") + "<DIR>" + link("A") +
           "</DIR><DIR>" + link("C") + "</DIR></DIR></DIR></DIR>"},
      {"unreachable cycle is not in the tree",
       linked({{"X", {"Y"}}, {"Y", {"X"}}, {"R", {}}, {"K", {"X"}}}),
       "<DIR>" + sep + link("R") + "</DIR>"},
      {"names are written raw", linked({{"a<b&c\"", {}}}),
       "<DIR>" + sep + classReference("a<b&c\"") + "</DIR>"},
  };
  // Not const: writing the page sorts the case's own set.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(treeOf(bodyOf(indexPage(c.docs))), c.tree);
  }
}

TEST(IndexPageTest, CyclicClassesAreStillListed) {
  DocSet docs = linked({{"X", {"Y"}}, {"Y", {"X"}}, {"R", {}}, {"K", {"X"}}});
  const std::string body = bodyOf(indexPage(docs));
  EXPECT_EQ(body.substr(body.find(kListCaption) + kListCaption.size()),
            alphabetical({"K", "R", "X", "Y"}));
}

TEST(IndexPageTest, ListIsInByteOrderAndStable) {
  DocSet docs = linked({{"alpha", {}},
                        {"Dup", {}},
                        {"Zeta", {}},
                        {"NodeList", {}},
                        {"Node", {}},
                        {"_x", {}},
                        {"\xC9lan", {}},
                        {"Dup", {}},
                        {"9", {}},
                        {"", {}}});
  // Load positions 1 and 7. Only the empty name and 9 sort before the two, which puts them at 2
  // and 3.
  ClassDoc* firstDup = docs.classes[1];
  ClassDoc* secondDup = docs.classes[7];
  const std::string body = bodyOf(indexPage(docs));
  // Digits come before capitals, then the underscore, small letters and bytes past 127; ignoring
  // case would put alpha before Dup.
  EXPECT_EQ(
      body.substr(body.find(kListCaption) + kListCaption.size()),
      alphabetical({"", "9", "Dup", "Dup", "Node", "NodeList", "Zeta", "_x", "alpha", "\xC9lan"}));
  EXPECT_EQ(docs.classes[2], firstDup);
  EXPECT_EQ(docs.classes[3], secondDup);
}

// Results are compared exactly, so returning some other negative or positive number fails. With
// signed characters 0xC0 would be -64 and come before z. The strings with a zero byte are given
// their length, as otherwise both would end at the zero and be equal.
TEST(IndexPageTest, CompareByNameIsUnsignedBytewise) {
  struct Case {
    std::string a;
    std::string b;
    int order;
  } cases[] = {
      {"a", "b", -1},
      {"b", "a", 1},
      {"a", "a", 0},
      {"", "", 0},
      {"", "a", -1},
      {"Node", "NodeList", -1},
      {"NodeList", "Node", 1},
      {"Zeta", "alpha", -1},
      {"_", "a", -1},
      {"Z", "_", -1},
      {"9", "A", -1},
      {"\xE9", "z", 1},
      {"z", "\xC0", -1},
      {"\xC0", "\xFF", -1},
      {std::string("a\0b", 3), std::string("a\0c", 3), -1},
  };
  for (const Case& c : cases) {
    ClassDoc a;
    ClassDoc b;
    a.name = c.a;
    b.name = c.b;
    EXPECT_EQ(compareByName(&a, &b), c.order) << "'" << c.a << "' vs '" << c.b << "'";
  }
}

TEST(IndexPageTest, CyclesDeepInAChainEndAtTheirLink) {
  // A chain C00 <- C01 <- ... <- C29 whose C25 is also a base of C05 and
  // whose C29 is also a base of C20: two cycles, closing on a class near
  // the root and on one far down the path.
  constexpr int kLevels = 30;
  const auto nameOf = [](int i) {
    char name[8];
    std::snprintf(name, sizeof name, "C%02d", i);
    return std::string(name);
  };
  DocSet docs;
  for (int i = 0; i < kLevels; ++i) {
    ClassDoc* doc = docs.addClass();
    doc->name = nameOf(i);
    if (i > 0) doc->baseNames.push_back(nameOf(i - 1));
    if (i == 5) doc->baseNames.push_back(nameOf(25));
    if (i == 20) doc->baseNames.push_back(nameOf(29));
  }
  linkHierarchy(docs);
  std::string tree = "<DIR><DIR></DIR>" + link(nameOf(0));
  for (int i = 1; i < kLevels; ++i) {
    tree += "<DIR>" + link(nameOf(i));
    // C25 has two children, C05 and C26. C05 was loaded first, so it stands before C26, and being
    // on the path already it ends there.
    if (i == 25) tree += "<DIR>" + link(nameOf(5)) + "</DIR>";
  }
  tree += "<DIR>" + link(nameOf(20)) + "</DIR>";
  // Thirty lists are still open: the outer one and one each for C01 to C29.
  for (int i = 0; i < kLevels; ++i) tree += "</DIR>";
  EXPECT_EQ(treeOf(bodyOf(indexPage(docs))), tree);
}

// Each class is the only child of the one before, so the tree nests a million lists deep, and a
// walk that called itself for each level would go as deep.
TEST(IndexPageTest, MillionLevelChainIsWrittenWhole) {
  constexpr std::size_t kLevels = 1000000;
  DocSet docs;
  docs.classes.reserve(kLevels);
  char name[16];
  for (std::size_t i = 0; i < kLevels; ++i) {
    // Seven padded digits keep every name at eight characters, so one link's size serves for all
    // in the sums below, and name order is the same as load order.
    std::snprintf(name, sizeof name, "C%07zu", i);
    ClassDoc* doc = docs.addClass();
    doc->name = name;
    if (i > 0) doc->baseNames.push_back(docs.classes[i - 1]->name);
  }
  linkHierarchy(docs);
  const std::string first = link("C0000000");
  const std::string last = link("C0999999");
  const std::size_t linkSize = first.size();

  const std::string body = bodyOf(indexPage(docs));
  // The outer opening (5), the empty list before the root (11), the links, an opening and a
  // closing for each level but the first (5 + 6 = 11), and the outer closing (6).
  const std::size_t treeSize = 5 + 11 + kLevels * linkSize + (kLevels - 1) * 11 + 6;
  const std::size_t listSize = 5 + kLevels * (linkSize + 11) + 6;
  EXPECT_EQ(body.size(),
            kHeading.size() + kTreeCaption.size() + treeSize + kListCaption.size() + listSize);

  const std::string treeStart = kHeading + kTreeCaption + "<DIR><DIR></DIR>" + first + "<DIR>" +
                                link("C0000001") + "<DIR>" + link("C0000002");
  EXPECT_EQ(body.compare(0, treeStart.size(), treeStart), 0);
  std::string closing;
  // As many closings as levels: 999,999 for the classes below the root and one for the outer list.
  for (std::size_t i = 0; i < kLevels; ++i) closing += "</DIR>";
  const std::string treeEnd = "<DIR>" + last + closing + kListCaption;
  const std::size_t listAt = body.find(kListCaption);
  ASSERT_NE(listAt, std::string::npos);
  // Keeps the subtraction below from wrapping when the caption comes too early.
  ASSERT_GE(listAt + kListCaption.size(), treeEnd.size());
  EXPECT_EQ(body.compare(listAt + kListCaption.size() - treeEnd.size(), treeEnd.size(), treeEnd),
            0);
  const std::string listEnd = last + "<DIR></DIR></DIR>";
  EXPECT_EQ(body.compare(body.size() - listEnd.size(), listEnd.size(), listEnd), 0);
}

}  // namespace
}  // namespace kalipto
