// Headers saved as UTF-8: the decision per file, the decoding, and what
// reaches the records and the pages.

#include "scan/header_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scan/loader.h"
#include "test_util.h"

namespace kalipto {
namespace {

using kalipto::testing::listFolder;
using kalipto::testing::pageFileName;
using kalipto::testing::readFile;
using kalipto::testing::RunResult;
using kalipto::testing::runTool;
using kalipto::testing::ScopedTempDir;
using kalipto::testing::writeFile;

const std::string kMark(1, kReferenceMark);

TEST(DecodeHeaderTextTest, DecodesValidUtf8AndPassesEverythingElse) {
  const std::string ascii = "int x; // plain text, long enough for whole words\n";
  struct Case {
    const char* what;
    std::string text;
    std::string decoded;
    bool references;
  } cases[] = {
      {"empty", "", "", false},
      {"plain ASCII", ascii, ascii, false},
      {"ISO-8859-1", "a\xE7\xE3o \xC9 \xFF", "a\xE7\xE3o \xC9 \xFF", false},
      {"Latin-1 letters", "a\xC3\xA7\xC3\xA3o \xC3\x89", "a\xE7\xE3o \xC9", false},
      {"ends of Latin-1", "\xC2\x80\xC3\xBF", "\x80\xFF", false},
      {"past Latin-1", "\xC4\x80 \xE2\x82\xAC \xEF\xBF\xBF \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
       kMark + "#256; " + kMark + "#8364; " + kMark + "#65535; " + kMark + "#128512; " + kMark +
           "#1114111;",
       true},
      {"after a long ASCII run", ascii + ascii + "\xE2\x82\xAC" + ascii,
       ascii + ascii + kMark + "#8364;" + ascii, true},
      {"byte-order mark dropped", "\xEF\xBB\xBF" + ascii, ascii, false},
      {"byte-order mark only", "\xEF\xBB\xBF", "", false},
      {"byte-order mark later", "a\xEF\xBB\xBF", "a" + kMark + "#65279;", true},
      {"zero byte kept", std::string("a\0\xC3\xA9", 4), std::string("a\0\xE9", 3), false},
      // Not valid UTF-8: the whole file passes byte for byte.
      {"overlong 2", "\xC3\xA9\xC0\x80", "\xC3\xA9\xC0\x80", false},
      {"overlong 2 high", "\xC3\xA9\xC1\xBF", "\xC3\xA9\xC1\xBF", false},
      {"overlong 3", "\xC3\xA9\xE0\x9F\xBF", "\xC3\xA9\xE0\x9F\xBF", false},
      {"overlong 4", "\xC3\xA9\xF0\x8F\xBF\xBF", "\xC3\xA9\xF0\x8F\xBF\xBF", false},
      {"surrogate", "\xC3\xA9\xED\xA0\x80", "\xC3\xA9\xED\xA0\x80", false},
      {"past U+10FFFF", "\xC3\xA9\xF4\x90\x80\x80", "\xC3\xA9\xF4\x90\x80\x80", false},
      {"lead F5", "\xC3\xA9\xF5\x80\x80\x80", "\xC3\xA9\xF5\x80\x80\x80", false},
      {"stray continuation", "\xC3\xA9\x80", "\xC3\xA9\x80", false},
      {"cut short at the end", "\xC3\xA9\xE2\x82", "\xC3\xA9\xE2\x82", false},
      {"cut short by ASCII", "\xE2\x82x\xC3\xA9", "\xE2\x82x\xC3\xA9", false},
      {"bad third byte", "\xF0\x9F\x28\x80", "\xF0\x9F\x28\x80", false},
      {"ISO byte late in a UTF-8 file", "\xC3\xA9" + ascii + ascii + "\xE9",
       "\xC3\xA9" + ascii + ascii + "\xE9", false},
      // Right after a sequence, where a run of ASCII may be taken whole.
      {"ISO byte after a sequence, then 7 ASCII", std::string("\xC3\xA9\xE9") + "1234567",
       std::string("\xC3\xA9\xE9") + "1234567", false},
      {"ISO byte after a sequence, then many ASCII", "\xE2\x82\xAC\x80" + ascii,
       "\xE2\x82\xAC\x80" + ascii, false},
      {"ISO-8859-1 with a byte-order mark", "\xEF\xBB\xBF\xE9", "\xEF\xBB\xBF\xE9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    EXPECT_EQ(decodeHeaderText(&text), c.references);
    EXPECT_EQ(text, c.decoded);
  }
}

// Runs of ASCII are passed over a block at a time: a sequence, or a byte
// that is none, is seen at every place of a text several blocks long.
TEST(DecodeHeaderTextTest, SeesASequenceOrAStrayByteAtEveryPlace) {
  const std::string ascii(1100, 'x');
  for (std::size_t at = 0; at <= ascii.size(); ++at) {
    std::string text = "\xC3\xA9" + ascii;
    text.insert(2 + at, "\xC3\xBC");
    EXPECT_FALSE(decodeHeaderText(&text));
    std::string decoded = "\xE9" + ascii;
    decoded.insert(1 + at, "\xFC");
    EXPECT_EQ(text, decoded) << at;
    text = "\xC3\xA9" + ascii;
    text.insert(2 + at, "\xFC");  // no UTF-8: the text stays as it is
    const std::string stray = text;
    EXPECT_FALSE(decodeHeaderText(&text));
    EXPECT_EQ(text, stray) << at;
  }
}

// Each kind of byte alone, both in either order, in a block's first or last
// byte and in the tail after the last whole block.
TEST(SurveyBytesTest, FindsZeroAndHighBytesWherever) {
  const std::string run(1100, 'x');
  const std::string zero(1, '\0');
  struct Case {
    std::string text;
    bool high;
    bool zero;
  } cases[] = {
      {"", false, false},
      {run, false, false},
      {run + "\x7F\x01", false, false},
      {"\x80" + run, true, false},
      {run.substr(0, 63) + "\xFF" + run, true, false},
      {run + "\xE9", true, false},
      {zero + run, false, true},
      {run.substr(0, 64) + zero + run, false, true},
      {run + zero, false, true},
      {"\xE9" + run + zero, true, true},
      {zero + run + "\xE9", true, true},
      {run + zero + "\xE9", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    const ByteSurvey found = surveyBytes(c.text);
    EXPECT_EQ(found.highBytes, c.high);
    EXPECT_EQ(found.zeroBytes, c.zero);
  }
}

// The blocks are looked at a part at a time: a byte of either kind is seen
// at every place of a text several blocks long, alone or after the other.
TEST(SurveyBytesTest, SeesEachKindAtEveryPlace) {
  const std::string clean(2100, '\x7F');
  for (std::size_t at = 0; at < clean.size(); ++at) {
    std::string text = clean;
    text[at] = '\0';
    ByteSurvey found = surveyBytes(text);
    EXPECT_TRUE(found.zeroBytes && !found.highBytes) << at;
    text[at] = '\x80';
    found = surveyBytes(text);
    EXPECT_TRUE(found.highBytes && !found.zeroBytes) << at;
    if (at == 0) continue;
    text[0] = '\0';
    found = surveyBytes(text);
    EXPECT_TRUE(found.highBytes && found.zeroBytes) << at;
  }
}

TEST(DecodeHeaderTextTest, SettledRecordsKeepMarksOnlyInDeclarations) {
  std::string text =
      "/**\nCusto em \xE2\x82\xAC.\n*/\n"
      "class Pre\xC3\xA7o\xE2\x82\xAC : public Base\xE2\x82\xAC {\npublic:\n"
      "/**\nValor em \xE2\x82\xAC.\n*/\nint valor\xE2\x82\xAC() const;\n"
      "/**\n*/\nclass N\xE2\x82\xAC {\n/**\n\xE2\x82\xAC\n*/\nint x;\n};\n};\n";
  DocSet docs;
  std::string before = "/**\n*/\nclass Before {\n};\n";
  loadHeaderText(docs, &before, "a.h", Detail::Whole, nullptr);
  // A file name is not decoded: whatever its bytes, it stays as given.
  const std::string fileName = "b" + kMark + ".h";
  loadHeaderText(docs, &text, fileName, Detail::Whole, nullptr);

  ASSERT_EQ(docs.classes.size(), 2u);
  const ClassDoc& doc = *docs.classes[1];
  EXPECT_EQ(doc.name, "Pre\xE7o&#8364;");
  EXPECT_EQ(doc.header, fileName);
  EXPECT_EQ(doc.comment, "Custo em &#8364;.\n");
  EXPECT_EQ(doc.baseNames.strings(), std::vector<std::string>{"Base&#8364;"});
  ASSERT_EQ(doc.members.size(), 2u);
  auto entry = doc.members.begin();
  const MemberDoc member = (*entry).member();
  EXPECT_EQ(member.comment, "Valor em &#8364;.\n");
  // The declaration's code and the characters decoding made come apart.
  std::vector<std::string> pieces;
  member.forEachDeclarationPiece(
      [&pieces](std::string_view code) { pieces.emplace_back(code); },
      [&pieces](std::uint32_t c) { pieces.push_back("U+" + std::to_string(c)); });
  EXPECT_EQ(pieces, (std::vector<std::string>{"int valor", "U+8364", "() const;"}));
  const ClassDoc* nested = (*++entry).nestedClass();
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->name, "N&#8364;");
  EXPECT_EQ(nested->header, "Pre\xE7o&#8364;");
  ASSERT_EQ(nested->members.size(), 1u);
  EXPECT_EQ((*nested->members.begin()).member().comment, "&#8364;\n");
}

std::string para(const std::string& content) { return "<P CLASS=\"t\">" + content + "</P>"; }

std::string memberEntry(const std::string& declaration, const std::string& comment) {
  return "<B>" + para(declaration) + "</B><DIR>" + para(comment) + "</DIR>";
}

// The same class in a UTF-8 header and in an ISO-8859-1 one, loaded in one
// run as the tool does: details set aside and read again for the pages.
TEST(DecodeHeaderTextTest, Utf8AndIsoHeadersGiveTheSamePages) {
  ScopedTempDir dir;
  writeFile(dir.file("utf8.h"),
            "\xEF\xBB\xBF/**\r\nCole\xC3\xA7\xC3\xA3o em \xE2\x82\xAC.\r\n*/\r\n"
            "class Cole\xC3\xA7\xC3\xA3o {\r\npublic:\r\n/**\r\nSoma \xC3\xA0 outra.\r\n*/\r\n"
            "Pre\xC3\xA7o<\xE2\x82\xAC>& soma(const char* s = \"&#8364;\") const;\r\n};\r\n");
  writeFile(dir.file("iso.h"),
            "/**\nCole\xE7\xE3o em &#8364;.\n*/\nclass A\xE7\xE3o : public Cole\xE7\xE3o {\n"
            "public:\n/**\nSoma \xE0 outra.\n*/\n"
            "Pre\xE7o<&#8364;>& soma(const char* s = \"&#8364;\") const;\n};\n");
  RunResult run = runTool(dir.path(), {"utf8.h", "iso.h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Carregando utf8.h \r\nCarregando iso.h \r\n", 0), 0u) << run.out;

  // Page files are named in UTF-8; their contents keep ISO-8859-1.
  EXPECT_EQ(listFolder(dir.path()),
            (std::vector<std::string>{pageFileName("A\xE7\xE3o"), pageFileName("Cole\xE7\xE3o"),
                                      "index.html", "iso.h", "utf8.h"}));
  const std::string utf8Page = readFile(dir.file(pageFileName("Cole\xE7\xE3o")));
  const std::string isoPage = readFile(dir.file(pageFileName("A\xE7\xE3o")));
  EXPECT_NE(utf8Page.find("<TITLE>Cole\xE7\xE3o</TITLE>"), std::string::npos);
  EXPECT_NE(utf8Page.find("#include \"utf8.h\""), std::string::npos);
  EXPECT_NE(isoPage.find("href=\"Cole\xE7\xE3o.html\">Cole\xE7\xE3o</A>"), std::string::npos);

  const std::string comment = para("Cole\xE7\xE3o em &#8364;.\r\n");
  EXPECT_NE(utf8Page.find(comment), std::string::npos);
  EXPECT_NE(isoPage.find(comment), std::string::npos);
  // Decoding made the first reference; the others were typed, so they are
  // shown as typed.
  EXPECT_NE(utf8Page.find(memberEntry(
                "Pre\xE7o&lt;&#8364;&gt;&amp; soma(const char* s = \"&amp;#8364;\") const;",
                "Soma \xE0 outra.\r\n")),
            std::string::npos);
  EXPECT_NE(isoPage.find(memberEntry(
                "Pre\xE7o&lt;&amp;#8364;&gt;&amp; soma(const char* s = \"&amp;#8364;\") const;",
                "Soma \xE0 outra.\r\n")),
            std::string::npos);
}

// Byte 0x80, the first that is not ASCII, from an ISO-8859-1 header and
// from a UTF-8 one: the same name, its page file under the name's UTF-8
// form.
TEST(DecodeHeaderTextTest, NameHoldingByte0x80) {
  ScopedTempDir dir;
  writeFile(dir.file("iso.h"), "/**\n*/\nclass A\x80 {\n};\n");
  writeFile(dir.file("utf8.h"), "/**\n*/\nclass B\xC2\x80 : public A\xC2\x80 {\n};\n");
  RunResult run = runTool(dir.path(), {"iso.h", "utf8.h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Windows stores the name as the character U+0080, which is no character
  // of the code page that the tests' own file calls spell names in.
  if (kalipto::testing::thisBuild() != kalipto::testing::Build::Posix) return;
  const std::string a = "A\xC2\x80.html";
  const std::string b = "B\xC2\x80.html";
  EXPECT_EQ(listFolder(dir.path()),
            (std::vector<std::string>{a, b, "index.html", "iso.h", "utf8.h"}));
  EXPECT_NE(readFile(dir.file(a)).find("<TITLE>A\x80</TITLE>"), std::string::npos);
  EXPECT_NE(readFile(dir.file(b)).find("href=\"A\x80.html\">A\x80</A>"), std::string::npos);
}

TEST(DecodeFileNameTest, EveryCharacterOfANameIsConverted) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "bom.h",
       "&#65279;bom.h"},  // a leading U+FEFF is no mark in a name
      {"a\xEF\xBB\xBF.h", "a&#65279;.h"},
      {"cole\xC3\xA7\xC3\xA3o.h", "cole\xE7\xE3o.h"},
      {"iso\xE7.h", "iso\xE7.h"},  // not UTF-8: as it is
      {"plain.h", "plain.h"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, decodeFileName(c.name)) << c.name;
}

}  // namespace
}  // namespace kalipto
