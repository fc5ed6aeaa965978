/*
 * Checks, byte for byte, the files that HtmlPage leaves on disk. The page tests write into a
 * temporary folder and compare what they read back with frame(title, body), the expected head and
 * foot around the body, so a stray or missing byte anywhere fails them. A page has to be closed or
 * destroyed before its file is read, because its writes are buffered and the foot is added only
 * then. The join test needs no file: it checks the compile-time pieces that such markup is built
 * from.
 */
#include "html/html_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "page_test_util.h"
#include "test_util.h"

namespace kalipto {
namespace {

using kalipto::testing::fileExists;
using kalipto::testing::frame;
using kalipto::testing::listFolder;
using kalipto::testing::readFile;
using kalipto::testing::ScopedTempDir;
using kalipto::testing::writeFile;

// The search resumes one byte after each match rather than past it, so overlapping matches count
// too: "aa" is found twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

TEST(HtmlPageTest, EmptyPageIsHeadAndFootWithTwoLineEnds) {
  for (const std::string title : {"", "Cube", "\xCDndice"}) {
    SCOPED_TRACE(title);
    ScopedTempDir dir;
    {
      HtmlPage page(title, dir.file("page"), nullptr);
      EXPECT_TRUE(page.close());
      EXPECT_TRUE(page.close());  // a second close writes no second foot
    }                             // nor does the end of the page's life
    const std::string bytes = readFile(dir.file("page.html"));
    EXPECT_EQ(bytes, frame(title, ""));
    EXPECT_EQ(countOf(bytes, "\r\n"), 2u);
    // Equal counts for the bare line feed and for CR LF mean that no line feed stands without its
    // carriage return.
    EXPECT_EQ(countOf(bytes, "\n"), 2u);
    // The first line end comes right after the opening tags, at offset 27; the second is the one
    // that ends the foot.
    EXPECT_EQ(bytes.find("\r\n"), std::string("<HTML><FONT FACE=\"Verdana\">").size());
  }
}

TEST(HtmlPageTest, APageGivenItsFilePathWritesThatFile) {
  ScopedTempDir dir;
  const std::string file = dir.file("page.html");
  {
    // FilePath holds only a reference, so the string has to outlive the constructor call. The path
    // already ends in ".html"; were the suffix added again, the folder listing below would show
    // "page.html.html".
    HtmlPage page("T", HtmlPage::FilePath{file}, nullptr);
    page.text("body");
    EXPECT_TRUE(page.close());
  }
  EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"page.html"}));
  EXPECT_EQ(readFile(file), frame("T", "body"));
}

// The inner scope ends the page's life before the file is read: the destructor calls close(),
// which writes the foot. The result of that close is lost, so a caller who needs to know of a
// failure calls close() itself.
TEST(HtmlPageTest, DestroyingAnOpenPageWritesTheFoot) {
  ScopedTempDir dir;
  {
    HtmlPage page("T", dir.file("page"), nullptr);
    page.text("body");
  }
  EXPECT_EQ(readFile(dir.file("page.html")), frame("T", "body"));
}

// Each case gives the body bytes alone, since the frame is added when comparing. The long link
// comes to 6035 bytes, 3000 each for label and target and 35 of markup; link() writes it part by
// part if that exceeds kRoom.
TEST(HtmlPageTest, MarkupOperationsWriteTheirBytes) {
  struct Case {
    const char* what;
    std::function<void(HtmlPage&)> write;
    std::string bytes;
  } cases[] = {
      {"text", [](HtmlPage& p) { p.text("a<b>&\"c\" \xE9"); }, "a<b>&\"c\" \xE9"},
      {"empty text", [](HtmlPage& p) { p.text(""); }, ""},
      {"openList", [](HtmlPage& p) { p.openList(); }, "<DIR>"},
      {"closeList", [](HtmlPage& p) { p.closeList(); }, "</DIR>"},
      {"emptyList", [](HtmlPage& p) { p.emptyList(); }, "<DIR></DIR>"},
      {"openPara", [](HtmlPage& p) { p.openPara(); }, "<P CLASS=\"t\">"},
      {"closePara", [](HtmlPage& p) { p.closePara(); }, "</P>"},
      {"para", [](HtmlPage& p) { p.para("x & <y>", false); }, "<P CLASS=\"t\">x & <y></P>"},
      {"bold para", [](HtmlPage& p) { p.para("x", true); }, "<B><P CLASS=\"t\">x</P></B>"},
      {"empty para", [](HtmlPage& p) { p.para("", false); }, "<P CLASS=\"t\"></P>"},
      {"empty bold para", [](HtmlPage& p) { p.para("", true); }, "<B><P CLASS=\"t\"></P></B>"},
      {"heading", [](HtmlPage& p) { p.heading("T\xEDtulo"); }, "<H1 CLASS=\"h1\">T\xEDtulo</H1>"},
      {"empty heading", [](HtmlPage& p) { p.heading(""); }, "<H1 CLASS=\"h1\"></H1>"},
      {"link", [](HtmlPage& p) { p.link("Label", "Target"); },
       "<A class=\"normal\" href=\"Target.html\">Label</A>"},
      {"link to index", [](HtmlPage& p) { p.link("\xCDndice", "index"); },
       "<A class=\"normal\" href=\"index.html\">\xCDndice</A>"},
      {"empty link", [](HtmlPage& p) { p.link("", ""); },
       "<A class=\"normal\" href=\".html\"></A>"},
      {"raw link", [](HtmlPage& p) { p.link("a<b>", "a&\"b"); },
       "<A class=\"normal\" href=\"a&\"b.html\">a<b></A>"},
      {"link too long to compose at once",
       [](HtmlPage& p) { p.link(std::string(3000, 'L'), std::string(3000, 'T')); },
       "<A class=\"normal\" href=\"" + std::string(3000, 'T') + ".html\">" +
           std::string(3000, 'L') + "</A>"},
      {"link made when compiling",
       [](HtmlPage& p) {
         // Both views must be constexpr, as linkSize() of them is a template argument. Here it is
         // 43: 35 bytes of markup and 4 each for target and label.
         constexpr std::string_view label = "a<b>", target = "a&\"b";
         p.markup(HtmlPage::fixedLink<HtmlPage::linkSize(label, target)>(label, target));
       },
       "<A class=\"normal\" href=\"a&\"b.html\">a<b></A>"},
      {"lines", [](HtmlPage& p) { p.lines("a\nb\n\n"); }, "a\r\nb\r\n\r\n"},
      {"lines without a line feed", [](HtmlPage& p) { p.lines("ab"); }, "ab"},
      {"line feed in para", [](HtmlPage& p) { p.para("one\ntwo\n", true); },
       "<B><P CLASS=\"t\">one\r\ntwo\r\n</P></B>"},
      {"carriage returns stay", [](HtmlPage& p) { p.lines("a\rb\r\n"); }, "a\rb\r\r\n"},
      {"sequence",
       [](HtmlPage& p) {
         p.openList();
         p.link("A", "A");
         p.emptyList();
         p.closeList();
       },
       "<DIR><A class=\"normal\" href=\"A.html\">A</A><DIR></DIR></DIR>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    HtmlPage page("T", dir.file("page"), nullptr);
    c.write(page);
    // An assertion rather than an expectation: after a failed close the file's bytes would tell
    // nothing, so the test ends here.
    ASSERT_TRUE(page.close());
    EXPECT_EQ(readFile(dir.file("page.html")), frame("T", c.bytes));
  }
}

// The runs the page writers compose as one are joined from the pieces the
// operations above write: a join must hold its parts' bytes in order, each
// by its size (a zero inside a part included), and a zero after them.
TEST(HtmlPageTest, JoinedMarkupHoldsItsPartsInOrder) {
  constexpr auto nothing = markup::join();
  static_assert(nothing.size() == 0 && nothing.bytes[0] == '\0', "an empty join is empty");
  constexpr auto run = markup::join(markup::kCloseBoldPara, "x\xE9", markup::kOpenList);
  // 8 bytes of closing tags, 2 of text and 5 of the list tag make 15, with the closing zero at
  // index 15, outside the size.
  static_assert(run.size() == 15 && run.bytes[15] == '\0', "joined when compiling");
  EXPECT_EQ(run.view(), "</P></B>x\xE9<DIR>");
  // The expected string is given its length, 15 + 3 = 18, because a plain literal would be cut at
  // the zero inside "a\0b".
  EXPECT_EQ(markup::join("", run, "a\0b", nothing).view(),
            std::string("</P></B>x\xE9<DIR>a\0b", 18));
  EXPECT_EQ(markup::kEmptyList.view(), "<DIR></DIR>");
  EXPECT_EQ(markup::kLinkMiddle.view(), ".html\">");
}

TEST(HtmlPageTest, ReplacesAnExistingLongerFile) {
  ScopedTempDir dir;
  // The old file is far longer than the new page, so any part of it left behind would show up
  // after the foot.
  writeFile(dir.file("page.html"), std::string(100000, 'o') + "\n");
  HtmlPage page("New", dir.file("page"), nullptr);
  page.text("short");
  ASSERT_TRUE(page.close());
  EXPECT_EQ(readFile(dir.file("page.html")), frame("New", "short"));
}

TEST(HtmlPageTest, PageThatCannotBeCreatedLeavesNoFile) {
  ScopedTempDir dir;
  ASSERT_TRUE(kalipto::testing::makeDirectory(dir.file("busy.html")));
  // Two ways for creation to fail: the parent folder does not exist, or a directory already has
  // the name "busy.html" that the page's file would take.
  for (const std::string& path : {dir.file("missing/page"), dir.file("busy")}) {
    SCOPED_TRACE(path);
    HtmlPage page("T", path, nullptr);
    page.heading("lost");
    page.lines("lost\n");
    EXPECT_FALSE(page.close());
    // A repeated close returns the stored result, so the failure is still reported and does not
    // turn into success.
    EXPECT_FALSE(page.close());
  }
  EXPECT_FALSE(fileExists(dir.file("missing")));
  EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"busy.html"});
  EXPECT_TRUE(listFolder(dir.file("busy.html")).empty());
}

}  // namespace
}  // namespace kalipto
