// The ancestry lines of a class page, written by Ancestry::write: short and
// long lines, lines that end at a class without parents and lines that run
// into a cycle, which are counted in different ways and must agree.

#include "html/ancestry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hierarchy/link_hierarchy.h"
#include "html/html_page.h"
#include "page_test_util.h"
#include "scan/doc_item.h"
#include "scan/doc_set.h"
#include "test_util.h"

namespace kalipto {
namespace {

using kalipto::testing::bodyOf;
using kalipto::testing::link;
using kalipto::testing::readFile;
using kalipto::testing::ScopedTempDir;

// Classes given by name and single base name ("" for none), in load order.
class Classes {
 public:
  void add(const std::string& name, const std::string& base) {
    ClassDoc* doc = docs.addClass();
    doc->name = name;
    if (!base.empty()) doc->baseNames.push_back(base);
    baseOf_[name] = base;
  }
  // A chain of |count| classes |prefix|0, |prefix|1, ..., each derived from
  // the one before it, the first from |firstBase|.
  void addChain(const std::string& prefix, int count, const std::string& firstBase) {
    for (int i = 0; i < count; ++i)
      add(prefix + std::to_string(i), i == 0 ? firstBase : prefix + std::to_string(i - 1));
  }

  // The line of first parents from |name|, walked one class at a time, to a
  // class without parents or up to before the first class it comes back to.
  std::string expectedLine(const std::string& name) const {
    std::string line = "\xE9 " + link(name);
    std::set<std::string> seen{name};
    for (std::string at = baseOf_.at(name); !at.empty() && seen.insert(at).second;
         at = baseOf_.at(at))
      line += ", " + link(at);
    return line + "<DIR></DIR>";
  }

  DocSet docs;

 private:
  std::map<std::string, std::string> baseOf_;
};

TEST(AncestryTest, LinesOfEveryLengthEndWhereTheyEndOrComeBack) {
  // Once with names short enough to compose a line in place, once with one
  // too long for that in the set, on a line of its own.
  const std::string longName(3000, 'N');
  for (const bool withLongName : {false, true}) {
    SCOPED_TRACE(withLongName ? "with a long name" : "short names");
    Classes c;
    c.addChain("C", 200, "");      // one long line without a cycle
    c.addChain("R", 170, "R169");  // a cycle of 170
    c.addChain("Q", 80, "R100");   // a long way into it
    c.add("S", "S");
    c.addChain("P", 70, "S");  // a long way into a class that is its own parent
    std::vector<std::string> starts{"C0",   "C1", "C62",  "C63", "C64", "C65", "C66",
                                    "C199", "R0", "R169", "Q0",  "Q79", "S",   "P69"};
    if (withLongName) {
      c.add(longName, "C3");
      c.add("L", longName);
      starts.push_back("L");
    }
    for (const std::string& start : starts) c.add("X" + start, start);
    linkHierarchy(c.docs);
    const Ancestry ancestry(c.docs);

    for (const std::string& start : starts) {
      SCOPED_TRACE(start);
      const ClassDoc* derived = nullptr;
      for (const auto& doc : c.docs.classes)
        if (doc->name == "X" + start) derived = doc;
      ASSERT_NE(derived, nullptr);
      ScopedTempDir dir;
      {
        HtmlPage page("T", dir.file("page"), nullptr);
        ancestry.write(page, *derived);
        ASSERT_TRUE(page.close());
      }
      EXPECT_EQ(bodyOf(readFile(dir.file("page.html"))), c.expectedLine(start));
    }
  }
}

TEST(AncestryTest, NamesOfEveryLengthAreWrittenAsThePageWritesThem) {
  // Names are composed in a copy of fixed size up to some length and one
  // of their own length past it; each class named in turn, so that every
  // one is composed after the bytes its neighbour spilled.
  Classes c;
  for (std::size_t length = 0; length <= 40; ++length)
    c.add(std::string(length, static_cast<char>('a' + length % 26)), "");
  c.add("a/b", "");  // no page of its own: its name alone
  linkHierarchy(c.docs);
  const Ancestry ancestry(c.docs);
  ScopedTempDir dir;
  {
    HtmlPage page("T", dir.file("names"), nullptr);
    for (const auto& doc : c.docs.classes) ancestry.writeName(page, *doc);
    ASSERT_TRUE(page.close());
  }
  {
    HtmlPage page("T", dir.file("links"), nullptr);
    for (const auto& doc : c.docs.classes) {
      if (doc->name.empty() || doc->name == "a/b")
        page.text(doc->name);
      else
        page.link(doc->name, doc->name);
    }
    ASSERT_TRUE(page.close());
  }
  EXPECT_EQ(readFile(dir.file("names.html")), readFile(dir.file("links.html")));
}

}  // namespace
}  // namespace kalipto
