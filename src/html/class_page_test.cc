// The class page body: heading, ancestry, include line, comment, member
// sections and derived classes, written through write(page, class, ancestry).

#include "html/class_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hierarchy/link_hierarchy.h"
#include "html/ancestry.h"
#include "html/html_page.h"
#include "page_test_util.h"
#include "scan/doc_item.h"
#include "scan/doc_set.h"
#include "test_util.h"

namespace kalipto {
namespace {

using kalipto::testing::bodyOf;
using kalipto::testing::classReference;
using kalipto::testing::link;
using kalipto::testing::readFile;
using kalipto::testing::readGolden;
using kalipto::testing::ScopedTempDir;

// The header goes in exactly as given, without escaping or conversion, so a caller passes the form
// it expects to see on the page, such as "a\r\nb.h" for a header of "a\nb.h".
std::string include(const std::string& header) {
  return "<B><P CLASS=\"t\">#include \"" + header + "\"</P></B>";
}

std::string para(const std::string& content) { return "<P CLASS=\"t\">" + content + "</P>"; }

// The bytes of a member entry, with the declaration as it should appear.
std::string entry(const std::string& shownDeclaration, const std::string& shownComment) {
  return "<B>" + para(shownDeclaration) + "</B><DIR>" + para(shownComment) + "</DIR>";
}

// Wraps the finished entries of one access level. The label must already be in the page's
// encoding, and |entries| is one string holding member entries and nested class bodies alike, as
// both stand directly inside the same <DIR>.
std::string section(const std::string& label, const std::string& entries) {
  return para("Membros " + label + ":") + "<DIR>" + entries + "</DIR>";
}

// The literal is split after \xFA because a hex escape takes in every hex digit that follows, and
// the "b" of "blicos" is one. Joined, it would read as \xFAb, which does not fit in a char.
const std::string kPublic =
    "p\xFA"
    "blicos";

// Writes the description of |doc|, a class of |set| or of none, into a page
// of its own and returns the body.
std::string render(ClassDoc& doc, const DocSet& set = DocSet()) {
  // Declared outside the inner block so that the directory outlives the page and is still there
  // when the file is read back.
  ScopedTempDir dir;
  {
    // The block ends the page's lifetime before the file is read, and the body is compared only
    // after close() has reported success.
    HtmlPage page("T", dir.file("page"), nullptr);
    // The Ancestry is a temporary made from |set|. Both it and a defaulted DocSet last until the
    // full expression of their call ends, which covers the whole write.
    write(page, doc, Ancestry(set));
    EXPECT_TRUE(page.close());
  }
  return bodyOf(readFile(dir.file("page.html")));
}

// The comments and declarations a test gives are literals, which outlive
// the records that view them.
std::unique_ptr<ClassDoc> makeClass(const std::string& name, const std::string& header = "h.h",
                                    std::string_view comment = "") {
  // The name and the header can be changed by the caller afterwards, but |comment| must view text
  // that lives at least as long as the record is used. A test that builds its comment at run time
  // therefore keeps the string in a local that outlasts render().
  auto doc = std::make_unique<ClassDoc>();
  doc->name = name;
  doc->header = header;
  doc->comment = comment;
  return doc;
}

void addMember(ClassDoc& owner, Access access, std::string_view declaration,
               std::string_view comment) {
  // Mind the order: this helper takes the declaration before the comment, while the record takes
  // the comment first. Both are string views, so swapping them would compile and only show up as
  // exchanged text on the page.
  owner.members.addMember(access, comment, declaration, std::string_view());
}

ClassDoc* addNested(ClassDoc& owner, Access access, const std::string& name,
                    std::string_view comment) {
  // The owner keeps the nested class, and the caller gets a plain pointer through which to fill it
  // further.
  ClassDoc* nested = owner.members.addNestedClass(access);
  nested->name = name;
  // A nested class has its encloser's name in place of a header file, and this is what its include
  // line shows. The owner must have its name before this call, since later changes to it are not
  // followed here.
  nested->header = owner.name;
  nested->comment = comment;
  return nested;
}

// A linked set of top-level classes, given as (name, base names) in load
// order.
struct Hierarchy {
  DocSet docs;

  // Classes are added first and linked once at the end, so a class may name a base that comes
  // later in the list, as the cycles below need: {"Y", {"X"}} stands before {"X", {"Y"}}.
  Hierarchy(std::initializer_list<std::pair<std::string, std::vector<std::string>>> classes) {
    for (const auto& c : classes) {
      ClassDoc* doc = docs.addClass();
      doc->name = c.first;
      doc->header = "h.h";
      doc->baseNames.assign(c.second);
    }
    linkHierarchy(docs);
  }

  // Finds the first class of that name in load order, so a second one of equal name can't be
  // reached this way. An unknown name fails the test but still returns the front class, as a
  // reference has to refer to something; the set must therefore not be empty.
  ClassDoc& operator[](const std::string& name) {
    for (auto& doc : docs.classes)
      if (doc->name == name) return *doc;
    ADD_FAILURE() << "no class " << name;
    return *docs.classes.front();
  }
};

TEST(ClassPageTest, CubeWithTwoParentsMembersAndChildrenMatchesGolden) {
  Hierarchy h{{"Shape", {}},           {"Named", {}},
              {"Solid", {"Shape"}},    {"Cube", {"Solid", "Named"}},
              {"Tesseract", {"Cube"}}, {"Dice", {"Cube"}}};
  ClassDoc& cube = h["Cube"];
  // Set after linking, replacing the "h.h" that Hierarchy gives every class. Linking goes by
  // names, so the header and comment can be changed freely at this point.
  cube.header = "solids.h";
  cube.comment = "Um s\xF3lido de seis faces <I>iguais</I>.\nVeja as arestas & faces.\n";
  addMember(cube, Access::Public, "std::vector<Face> faces() const ",
            "As faces, na ordem <B>habitual</B>.\n");
  addMember(cube, Access::Private, "double edge_;", "Medida da aresta.\n");

  ScopedTempDir dir;
  {
    // As the generation run writes a class page.
    HtmlPage page(cube.name, dir.file("Cube"), nullptr);
    write(page, cube, Ancestry(h.docs));
    // The link comes after the class body and before close(), so the golden file covers the body
    // together with what surrounds it, unlike the tests that go through render().
    page.link("\xCDndice", "index");
    ASSERT_TRUE(page.close());
  }
  EXPECT_EQ(readFile(dir.file("Cube.html")), readGolden("cube_page.html"));

  // The page leaves the children in name order.
  ASSERT_EQ(cube.children.size(), 2u);
  // Tesseract was loaded before Dice, so finding Dice first shows that write() reordered the
  // record itself and not just its output.
  EXPECT_EQ(cube.children[0]->name, "Dice");
  EXPECT_EQ(cube.children[1]->name, "Tesseract");
}

// Each parent of X starts a line of its own, which then follows one parent per class upwards. A
// line ends at a class without parents or before a class it already shows, so cyclic input
// terminates.
TEST(ClassPageTest, AncestryFollowsFirstParentsAndEndsCycles) {
  const std::string none = "<DIR></DIR>";
  struct Case {
    const char* what;
    // Points at one of the hierarchies below, which therefore have to be declared before the table
    // and outlive it. It is not const because looking up X and writing it both need a mutable
    // class.
    Hierarchy* hierarchy;
    std::string ancestry;
  };
  Hierarchy noParents{{"X", {}}};
  Hierarchy rootParent{{"P", {}}, {"X", {"P"}}};
  // P names Z before B, yet the line expected for it continues with B: the order in which base
  // names are written does not decide which parent is followed.
  Hierarchy severalParents{{"B", {}}, {"Z", {}}, {"P", {"Z", "B"}}, {"X", {"P"}}};
  Hierarchy sameBaseTwice{{"P", {}}, {"X", {"P", "P"}}};
  Hierarchy freshLinePerParent{{"B", {}}, {"A", {"B"}}, {"C", {"B"}}, {"X", {"C", "A"}}};
  Hierarchy selfParent{{"X", {"X"}}};
  // X itself does not count as already shown when its line starts. The line goes from Y to X and
  // stops only because the next step would be Y again.
  Hierarchy twoClassCycle{{"Y", {"X"}}, {"X", {"Y"}}};
  Hierarchy cycleAbove{{"A", {"B"}}, {"B", {"A"}}, {"X", {"A"}}};
  Hierarchy selfParentAbove{{"A", {"A"}}, {"X", {"A"}}};
  // The cycle is A to B to C to A. Entered at B it gives B, C, A and stops before B; entered
  // through T it gives T, C, A, B and stops before C. What the first line has shown must not
  // shorten the second.
  Hierarchy cycleFromTwoSides{
      {"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}, {"T", {"C"}}, {"X", {"T", "B"}}};
  Case cases[] = {
      {"no parents", &noParents, "<DIR></DIR>"},
      {"a root parent", &rootParent, "<DIR>\xE9 " + link("P") + none + "</DIR>"},
      {"first parents only", &severalParents,
       "<DIR>\xE9 " + link("P") + ", " + link("B") + none + "</DIR>"},
      {"same base twice", &sameBaseTwice,
       "<DIR>\xE9 " + link("P") + none + "\xE9 " + link("P") + none + "</DIR>"},
      {"each line starts afresh", &freshLinePerParent,
       "<DIR>\xE9 " + link("A") + ", " + link("B") + none + "\xE9 " + link("C") + ", " + link("B") +
           none + "</DIR>"},
      {"self parent", &selfParent, "<DIR>\xE9 " + link("X") + none + "</DIR>"},
      {"two-class cycle", &twoClassCycle,
       "<DIR>\xE9 " + link("Y") + ", " + link("X") + none + "</DIR>"},
      {"cycle above", &cycleAbove, "<DIR>\xE9 " + link("A") + ", " + link("B") + none + "</DIR>"},
      {"self parent above", &selfParentAbove, "<DIR>\xE9 " + link("A") + none + "</DIR>"},
      {"one cycle from inside and from a class before it", &cycleFromTwoSides,
       "<DIR>\xE9 " + link("B") + ", " + link("C") + ", " + link("A") + none + "\xE9 " + link("T") +
           ", " + link("C") + ", " + link("A") + ", " + link("B") + none + "</DIR>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string body = render((*c.hierarchy)["X"], c.hierarchy->docs);
    const std::string before = "<H1 CLASS=\"h1\">X</H1>";
    // An assertion rather than an expectation, because the substr() below starts right after this
    // heading and needs the body to be at least that long.
    ASSERT_EQ(body.compare(0, before.size(), before), 0) << body;
    // Cuts out what lies between the heading and the include line. Every class here has the header
    // "h.h", so that line marks the end. If it were absent, the count would become huge, substr()
    // would take the rest of the body and the comparison would fail with the text shown.
    EXPECT_EQ(body.substr(before.size(), body.find(include("h.h")) - before.size()), c.ancestry);
  }
}

TEST(ClassPageTest, NamesHeaderAndCommentAreWrittenRaw) {
  Hierarchy h{{"P<&>", {}}, {"K&\"", {"P<&>"}}};
  ClassDoc& parent = h["P<&>"];
  // An empty header and an empty comment still produce their include line and paragraph; neither
  // element is left out.
  parent.header = "";
  parent.comment = "";
  EXPECT_EQ(render(parent, h.docs), "<H1 CLASS=\"h1\">P<&></H1><DIR></DIR>" + include("") +
                                        para("") +
                                        para("Veja tamb\xE9m: " + classReference("K&\"")));

  ClassDoc& child = h["K&\""];
  child.header = "a<b>&.h";
  // Markup, quotes and leading asterisks pass through unchanged, and only the line ends differ:
  // each \n becomes \r\n, so the empty line in the middle appears as \r\n\r\n.
  child.comment = "* Usa <B>markup</B> & \"aspas\".\n\n* Fim.\n";
  EXPECT_EQ(render(child, h.docs), "<H1 CLASS=\"h1\">K&\"</H1><DIR>\xE9 " + classReference("P<&>") +
                                       "<DIR></DIR></DIR>" + include("a<b>&.h") +
                                       para("* Usa <B>markup</B> & \"aspas\".\r\n\r\n* Fim.\r\n"));
}

// A top-level class's header is a file name: one in UTF-8 is shown in
// ISO-8859-1, and its line feeds end lines as CR LF, wherever they stand;
// a nested class's header is its enclosing class's name, shown as it is.
TEST(ClassPageTest, IncludeLineShowsTheHeaderAsAFileName) {
  // The line feeds stand at offsets 1, 2, 10 and 12, the last at the very end of the name. The
  // bytes C3 A9 are UTF-8 for U+00E9 and come out as the single byte E9, whereas "iso_\xE9.h" is
  // not valid UTF-8 and keeps its bytes.
  struct Case {
    std::string header;
    std::string shown;
  } cases[] = {
      {"plain.h", "plain.h"},
      {"a\nb.h", "a\r\nb.h"},
      {"ab\ncdefgh.h", "ab\r\ncdefgh.h"},
      {"long_name_\n.h", "long_name_\r\n.h"},
      {"long_name_ok\n", "long_name_ok\r\n"},
      {"\xC3\xA9t\xC3\xA9.h", "\xE9t\xE9.h"},
      {"seventeen_bytes\xC3\xA9", "seventeen_bytes\xE9"},
      {"iso_\xE9.h", "iso_\xE9.h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    auto doc = makeClass("C", c.header);
    EXPECT_EQ(render(*doc), "<H1 CLASS=\"h1\">C</H1><DIR></DIR>" + include(c.shown) + para(""));
  }
  // The outer name holds both things a file name would have converted, a UTF-8 letter and a line
  // feed. It must appear untouched twice: in the outer heading and in Inner's include line.
  auto outer = makeClass("Outer\xC3\xA9\n");
  addNested(*outer, Access::Public, "Inner", "");
  EXPECT_EQ(render(*outer), "<H1 CLASS=\"h1\">Outer\xC3\xA9\n</H1><DIR></DIR>" + include("h.h") +
                                para("") +
                                section(kPublic, "<H1 CLASS=\"h1\">Inner</H1><DIR></DIR>" +
                                                     include("Outer\xC3\xA9\n") + para("")));
}

TEST(ClassPageTest, MemberEntryEscapesOnlyTheDeclaration) {
  // Only <, > and & are replaced, and quotes stay. Text that already looks escaped gets no special
  // treatment: the & of "&lt;" is escaped again, giving "&amp;lt;". An empty declaration still
  // yields a full entry.
  struct Case {
    std::string declaration;
    std::string shown;
  } cases[] = {
      {"std::vector<int> items;", "std::vector&lt;int&gt; items;"},
      {"bool f(int a, int b) const && ", "bool f(int a, int b) const &amp;&amp; "},
      {"x = a > b;", "x = a &gt; b;"},
      {"&lt;", "&amp;lt;"},
      // Past the first eight bytes, in the last eight alone.
      {"01234567&", "01234567&amp;"},
      {"int count = 0; // a<", "int count = 0; // a&lt;"},
      // Bytes a bit away from those escaped.
      {"r = a ? b : c == d;", "r = a ? b : c == d;"},
      {"char c = '\"'; // \xE9", "char c = '\"'; // \xE9"},
      {"", ""},
  };
  // Holds the same special characters as the declarations, so each case also checks that the
  // comment beside an escaped declaration keeps its markup.
  const std::string comment = "Ver <B>std::map<K, V></B> & cia.\n";
  const std::string shownComment = "Ver <B>std::map<K, V></B> & cia.\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    auto doc = makeClass("C");
    addMember(*doc, Access::Public, c.declaration, comment);
    EXPECT_EQ(render(*doc), "<H1 CLASS=\"h1\">C</H1><DIR></DIR>" + include("h.h") + para("") +
                                section(kPublic, entry(c.shown, shownComment)));
  }
}

// Declarations and comment lines of any length come out whole, however
// the page composes them: longer ones than it composes at once included.
TEST(ClassPageTest, LongDeclarationsAndCommentLinesAreWrittenWhole) {
  std::string declaration;
  std::string shownDeclaration;
  // Makes 12293 bytes, with escapes at steps of 97 and 89 so that they fall at many different
  // offsets. Where both steps meet, as at 0, the first test wins and the byte is '<'.
  for (std::size_t i = 0; i < 3 * 4096 + 5; ++i) {
    const char c = i % 97 == 0 ? '<' : (i % 89 == 0 ? '&' : static_cast<char>('a' + i % 26));
    declaration += c;
    shownDeclaration += c == '<' ? "&lt;" : (c == '&' ? "&amp;" : std::string(1, c));
  }
  const std::string blanks = " \t\v\f\r";
  std::string comment;
  std::string shownComment;
  // The sizes lie around powers of two as well as far beyond them, and the 3 at the end puts a
  // short line straight after the longest one.
  for (std::size_t size :
       std::vector<std::size_t>{0, 1, 7, 8, 9, 70, 2040, 2050, 4094, 4095, 4096, 9000, 3}) {
    const std::string text = size == 0 ? "" : "*" + std::string(size - 1, 'x');
    // Varies the blanks around each line, all of which the page is expected to drop. For size 7
    // the lead is "\v\f\r" and seven spaces, the text "*xxxxxx" and the trail "\t\v\f\r", which
    // must come out as "*xxxxxx\r\n". For size 0 the line is nothing but blanks and leaves a bare
    // line end.
    const std::string lead = blanks.substr(size % 5) + std::string(size % 11, ' ');
    const std::string trail = blanks.substr(size % 3);
    comment += lead + text + trail + "\n";
    shownComment += text + "\r\n";
  }
  auto doc = makeClass("C", "h.h", comment);
  // The same comment serves the class and its member, so both places where a comment is written
  // have to handle the long lines alike.
  addMember(*doc, Access::Public, declaration, comment);
  EXPECT_EQ(render(*doc), "<H1 CLASS=\"h1\">C</H1><DIR></DIR>" + include("h.h") +
                              para(shownComment) +
                              section(kPublic, entry(shownDeclaration, shownComment)));
}

TEST(ClassPageTest, MemberSectionsArePublicProtectedPrivate) {
  auto doc = makeClass("C", "c.h", "Classe.\n");
  // The levels are added interleaved and starting with private, so the expected order of sections
  // cannot come from the order of adding. Within one level that order does hold: u1 before u2, p1
  // before p2.
  addMember(*doc, Access::Private, "int p1;", "p1\n");
  addMember(*doc, Access::Public, "void u1();", "u1\n");
  addMember(*doc, Access::Protected, "void t1();", "t1\n");
  addMember(*doc, Access::Public, "void u2();", "u2\n");
  addMember(*doc, Access::Private, "int p2;", "p2\n");
  const std::string publics =
      section(kPublic, entry("void u1();", "u1\r\n") + entry("void u2();", "u2\r\n"));
  const std::string protecteds = section("protegidos", entry("void t1();", "t1\r\n"));
  const std::string privates =
      section("privados", entry("int p1;", "p1\r\n") + entry("int p2;", "p2\r\n"));
  EXPECT_EQ(render(*doc), "<H1 CLASS=\"h1\">C</H1><DIR></DIR>" + include("c.h") +
                              para("Classe.\r\n") + publics + protecteds + privates);

  // A level without members writes nothing at all.
  auto onlyPrivate = makeClass("D");
  addMember(*onlyPrivate, Access::Private, "int x;", "");
  EXPECT_EQ(render(*onlyPrivate), "<H1 CLASS=\"h1\">D</H1><DIR></DIR>" + include("h.h") + para("") +
                                      section("privados", entry("int x;", "")));
}

TEST(ClassPageTest, NestedClassesWriteTheirBodyInPlace) {
  Hierarchy h{{"Outer", {}}, {"Kid", {"Outer"}}};
  ClassDoc& outer = h["Outer"];
  outer.header = "outer.h";
  outer.comment = "Externa.\n";
  addMember(outer, Access::Public, "int a;", "a\n");
  // The pointer is used again after more members have been added to |outer|, so it must stay valid
  // while the owner's member list grows.
  ClassDoc* inner = addNested(outer, Access::Public, "Inner", "Interna.\n");
  addMember(outer, Access::Public, "int b;", "b\n");
  addMember(outer, Access::Private, "int c;", "c\n");
  addMember(*inner, Access::Protected, "int i;", "i\n");
  ClassDoc* deep = addNested(*inner, Access::Private, "Deep", "Funda.\n");
  addMember(*inner, Access::Public, "int j;", "j\n");
  addMember(*deep, Access::Public, "int d;", "d\n");

  // Built from the inside out, as each body is embedded in the next. Deep names Inner on its
  // include line, and Inner names Outer.
  const std::string deepBody = "<H1 CLASS=\"h1\">Deep</H1><DIR></DIR>" + include("Inner") +
                               para("Funda.\r\n") + section(kPublic, entry("int d;", "d\r\n"));
  const std::string innerBody = "<H1 CLASS=\"h1\">Inner</H1><DIR></DIR>" + include("Outer") +
                                para("Interna.\r\n") + section(kPublic, entry("int j;", "j\r\n")) +
                                section("protegidos", entry("int i;", "i\r\n")) +
                                section("privados", deepBody);
  EXPECT_EQ(render(outer, h.docs),
            "<H1 CLASS=\"h1\">Outer</H1><DIR></DIR>" + include("outer.h") + para("Externa.\r\n") +
                section(kPublic, entry("int a;", "a\r\n") + innerBody + entry("int b;", "b\r\n")) +
                section("privados", entry("int c;", "c\r\n")) +
                para("Veja tamb\xE9m: " + link("Kid")));
}

// Long sections, which the page takes a few entries at a time, with
// nested classes at and around the seams between those takes.
TEST(ClassPageTest, LongSectionsKeepTheirOrderAroundNestedClasses) {
  auto outer = makeClass("Outer", "outer.h", "Externa.\n");
  std::deque<std::string> texts;  // the records view them
  auto text = [&texts](const std::string& t) -> std::string_view {
    // A deque leaves its existing elements in place when one is appended, so the views handed out
    // earlier stay valid. A vector could move its strings on growth and leave the records with
    // dangling views.
    texts.push_back(t);
    return texts.back();
  };
  std::string expected[3];  // by level
  const Access levels[] = {Access::Public, Access::Protected, Access::Private};
  // The 32nd public entry, the 96th, and the last; the first protected one
  // and a private one.
  const std::size_t nestedAt[] = {0, 46, 100, 101, 139};
  for (std::size_t i = 0; i < 140; ++i) {
    // The test for 7 comes first, so multiples of 35 are protected. Over 140 entries this gives 96
    // public, 20 protected and 24 private ones.
    const std::size_t level = (i % 7 == 0 ? 1 : (i % 5 == 0 ? 2 : 0));
    const std::string name = "m" + std::to_string(i);
    if (std::find(std::begin(nestedAt), std::end(nestedAt), i) != std::end(nestedAt)) {
      ClassDoc* nested = addNested(*outer, levels[level], "N" + name, text(name + "\n"));
      addMember(*nested, Access::Private, text("int " + name + ";"), text(name + "\n"));
      expected[level] += "<H1 CLASS=\"h1\">N" + name + "</H1><DIR></DIR>" + include("Outer") +
                         para(name + "\r\n") +
                         section("privados", entry("int " + name + ";", name + "\r\n"));
      continue;
    }
    addMember(*outer, levels[level], text("int " + name + ";"), text(name + "\n"));
    expected[level] += entry("int " + name + ";", name + "\r\n");
  }
  EXPECT_EQ(render(*outer), "<H1 CLASS=\"h1\">Outer</H1><DIR></DIR>" + include("outer.h") +
                                para("Externa.\r\n") + section(kPublic, expected[0]) +
                                section("protegidos", expected[1]) +
                                section("privados", expected[2]));
}

// A chain of nested classes of many entries each, every level in each,
// which the page holds whole or takes a few at a time by how many there are
// and how many the classes around them hold: the order is the same.
TEST(ClassPageTest, NestedChainsOfLongClassesKeepTheirOrder) {
  // Describes one class of a chain: how many entries it has, counting the nested class as one, and
  // the index of that nested class. |nestedAt| has no effect in the last link, as nothing follows
  // it.
  struct Link {
    std::size_t entries;
    std::size_t nestedAt;  // where the next class of the chain stands
  };
  std::deque<std::string> texts;  // the records view them
  auto text = [&texts](const std::string& t) -> std::string_view {
    texts.push_back(t);
    return texts.back();
  };
  // Fills |doc| as |chain| says from |depth| on; returns its sections.
  std::function<std::string(ClassDoc&, const std::vector<Link>&, std::size_t)> fill =
      [&](ClassDoc& doc, const std::vector<Link>& chain, std::size_t depth) {
        const Access levels[] = {Access::Public, Access::Protected, Access::Private};
        std::string bodies[3];
        for (std::size_t i = 0; i < chain[depth].entries; ++i) {
          // Entries 0, 1 and 2 are private, public and protected in turn, so three entries are
          // enough to fill all levels; a class with a single entry has a private section only.
          const std::size_t level = i % 3 == 1 ? 0 : (i % 4 == 0 ? 2 : 1);
          // Names carry the whole path, for example C_3_0 for entry 0 of the class at entry 3 of
          // C. They are thus unique within a chain, and an entry written at the wrong depth or
          // place changes the result.
          const std::string name = doc.name + "_" + std::to_string(i);
          if (depth + 1 < chain.size() && i == chain[depth].nestedAt) {
            ClassDoc* nested = addNested(doc, levels[level], name, text(name + "\n"));
            bodies[level] += "<H1 CLASS=\"h1\">" + name + "</H1><DIR></DIR>" + include(doc.name) +
                             para(name + "\r\n") + fill(*nested, chain, depth + 1);
            continue;
          }
          addMember(doc, levels[level], text("int " + name + ";"), text(name + "\n"));
          bodies[level] += entry("int " + name + ";", name + "\r\n");
        }
        const std::string labels[] = {kPublic, "protegidos", "privados"};
        std::string sections;
        // Sections are joined by level rather than by entry order, and an empty level adds
        // nothing, just as on the page.
        for (std::size_t level = 0; level < 3; ++level)
          if (!bodies[level].empty()) sections += section(labels[level], bodies[level]);
        return sections;
      };
  const std::vector<std::vector<Link>> chains = {
      {{48, 3}, {30, 0}},
      {{49, 10}, {48, 47}, {16, 0}},
      {{20, 5}, {20, 0}, {20, 19}, {5, 0}},
      {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {70, 69}, {3, 0}},
  };
  for (const auto& chain : chains) {
    SCOPED_TRACE(chain.size());
    auto outer = makeClass("C", "c.h");
    // Fills |outer| and returns the expected text in one go, so it needs a statement of its own
    // ahead of render(). As two arguments of one comparison, their order of evaluation would not
    // be fixed.
    const std::string sections = fill(*outer, chain, 0);
    EXPECT_EQ(render(*outer),
              "<H1 CLASS=\"h1\">C</H1><DIR></DIR>" + include("c.h") + para("") + sections);
  }
}

TEST(ClassPageTest, ChildrenAreSortedByByteOrder) {
  // Digits sort before capitals, capitals before the underscore and that before small letters.
  // Node precedes NodeList as its prefix. The name starting with byte C9 belongs last, which holds
  // only if bytes compare as unsigned; as signed values it would come first.
  Hierarchy h{{"Base", {}},          {"alpha", {"Base"}},    {"Zeta", {"Base"}},
              {"_mid", {"Base"}},    {"NodeList", {"Base"}}, {"Node", {"Base"}},
              {"\xC9lan", {"Base"}}, {"9", {"Base"}}};
  const std::string body = render(h["Base"], h.docs);
  const std::string seeAlso =
      para("Veja tamb\xE9m: " + link("9") + ", " + link("Node") + ", " + link("NodeList") + ", " +
           link("Zeta") + ", " + link("_mid") + ", " + link("alpha") + ", " + link("\xC9lan"));
  // Without this check a shorter body would make the unsigned subtraction below wrap round, and
  // substr() would throw instead of reporting a mismatch.
  ASSERT_GE(body.size(), seeAlso.size());
  EXPECT_EQ(body.substr(body.size() - seeAlso.size()), seeAlso);
}

TEST(ClassPageTest, ChildrenOfEqualNamesKeepTheirOrder) {
  Hierarchy h{{"Base", {}}, {"Dup", {"Base"}}, {"Alpha", {"Base"}}, {"Dup", {"Base"}}};
  ClassDoc& base = h["Base"];
  // Taken before rendering, when the children still stand in load order: Dup, Alpha, Dup. The two
  // have equal names, so only their addresses can tell whether the sort kept them in order.
  ClassDoc* firstDup = base.children[0];
  ClassDoc* secondDup = base.children[2];
  // The returned body is of no interest here; the call is made for the sorting it does on |base|.
  render(base, h.docs);
  ASSERT_EQ(base.children.size(), 3u);
  EXPECT_EQ(base.children[0]->name, "Alpha");
  EXPECT_EQ(base.children[1], firstDup);
  EXPECT_EQ(base.children[2], secondDup);
}

}  // namespace
}  // namespace kalipto
