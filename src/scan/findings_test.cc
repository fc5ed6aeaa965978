#include "scan/findings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scan/doc_set.h"
#include "scan/loader.h"
#include "test_util.h"

namespace kalipto {
namespace {

using K = FindingKind;
using Flagged = std::vector<std::pair<std::size_t, FindingKind>>;

Flagged flagged(const HeaderFindings& found) {
  Flagged result;
  for (const Finding& finding : found.findings) result.emplace_back(finding.line, finding.kind);
  return result;
}

// A documented class with one documented public member.
std::string documented(const std::string& head) {
  return "/**\nDoc.\n*/\n" + head + " {\npublic:\n/**\nM.\n*/\nint m;\n};\n";
}

TEST(FindingsTest, EachPlaceIsFlaggedAtItsLine) {
  struct Case {
    std::string text;
    Flagged expected;
  } cases[] = {
      // Names that are not names, at the head's first line.
      {documented("class Shape: public Figure"), {{4, K::NotAName}}},
      {documented("class Base<int, char>"), {{4, K::NotAName}}},
      {"/**\n*/\n\nclass A {\n};\n", {{3, K::NotAClassHead}, {3, K::NotAName}}},
      {"/**\nA.\n*/\n\n/**\nB.\n*/\nclass B {\n};\n", {{4, K::NotAClassHead}, {4, K::NotAName}}},
      {"/**\nopen", {{2, K::NotAClassHead}, {2, K::NotAName}, {2, K::UnendedBody}}},
      // An export macro before the name.
      {documented("class LIB_EXPORT Exception : public std::exception"), {{4, K::ExportMacro}}},
      {documented("struct API_2 Point"), {{4, K::ExportMacro}}},
      // A file-level comment before something that is no class.
      {"/**\nFile.\n*/\nnamespace x {\n};\n", {{4, K::NotAClassHead}}},
      {"// x\n/**\nT.\n*/\ntemplate <class T>\nclass Box {\n};\n",
       {{5, K::NotAClassHead}, {5, K::NotAName}}},
      {"/**\nF.\n*/\nint f();\n{\n};\n", {{4, K::NotAClassHead}, {4, K::NotAName}}},
      // ... whose text is no base list, colons and commas or not.
      {"/**\n*/\nbool f(int a) // public a: b, c\n{\n};\n",
       {{3, K::NotAClassHead}, {3, K::NotAName}}},
      // Bases not linked as written.
      {documented("class S : public virtual Figure"), {{4, K::UnlinkedBase}}},
      {documented("class S : public Figure,public Printable"), {{4, K::UnlinkedBase}}},
      {documented("class L : public Base<int, char>"), {{4, K::UnlinkedBase}}},
      {documented("class S : protected Republican"), {{4, K::UnlinkedBase}}},
      {documented("class D : B"), {{4, K::UnlinkedBase}}},
      {documented("class D\n: public A, B"), {{4, K::UnlinkedBase}}},
      // A "};" with more on its line, and a body the file ends.
      {"/**\n*/\nclass A {\npublic:\n};  // class A\n};\n", {{5, K::UnendedBody}}},
      {"/**\n*/\nclass A {\npublic:\n} ;\n};x\n",
       {{3, K::UnendedBody}, {5, K::UnendedBody}, {6, K::UnendedBody}}},
      // A struct's members before any label.
      {"/**\n*/\nstruct P {\n/**\nX.\n*/\nint x;\n/**\nY.\n*/\nint y;\n};\n",
       {{3, K::StructMembersPrivate}}},
      // Documentation the tool does not read, once a header with its count.
      {"int a;\n/** One line. */\n/// two\n/// lines\n//! three\n/*! four\n*/\n/** five\n*/\n",
       {{2, K::UnreadDocumentation}}},
      // Comment lines starting with a star, once a block.
      {"/**\n * A.\n * B.\n*/\nclass A {\npublic:\n/**\n * M.\n*/\nint m;\n};\n",
       {{2, K::StarShown}, {8, K::StarShown}}},
      // A comment block whose closing line is not "*/" alone.
      {"/**\nA.\n **/\nclass A {\n};\n*/\nclass B {\n};\n", {{1, K::UnclosedComment}}},
      {"/**\nA. */\n*/\nclass A {\n};\n", {{1, K::UnclosedComment}}},
      // Nested classes are read through, and their bodies checked too.
      {"/**\n*/\nclass A {\npublic:\n/**\n*/\nclass B {\n};  // B\n};\n};\n",
       {{8, K::UnendedBody}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(flagged(findInHeader(c.text)), c.expected);
  }
}

TEST(FindingsTest, HeadersWrittenToTheRulesHaveNone) {
  const std::string rules =
      "// Banners are no documentation.\n"
      "/*****************/\n"
      "//////////////////\n"
      "/**\n"
      "Uma <B>forma</B>.\n"
      "*/\n"
      "class Shape : public Figure, public Printable {\n"
      "public:\n"
      "    /**\n"
      "    Desenha.\n"
      "    */\n"
      "    virtual void draw() const { paint(); }\n"
      "};\n"
      "/**\n*/\nclass FOO final {\n};\n"
      "/**\n*/\nstruct Point {\npublic:\n/**\n*/\nint x;\n};\n"
      "/**\n*/\nclass Q : private Impl, virtual public ns::Base {\n};\n"
      "/**\n*/\nclass R : public std::enable_shared_from_this<R> {\n};\n";
  EXPECT_EQ(flagged(findInHeader(rules)), Flagged{});
  for (const char* name : {"colecao.h", "desenho.h", "formas.h", "retangulos.h"}) {
    SCOPED_TRACE(name);
    DocSet docs;
    std::string text;
    ASSERT_TRUE(
        loadOutlines(docs, testing::sourcePath(std::string("examples/") + name), name, &text));
    const HeaderFindings found = findInHeader(text);
    EXPECT_EQ(flagged(found), Flagged{});
    EXPECT_EQ(found.headLines.size(), docs.classes.size());
  }
}

TEST(FindingsTest, TheWalkFindsTheClassesTheLoaderMakes) {
  const std::string text =
      "/**\n*/\nclass A {\n/**\n*/\nclass N {\n};\n/**\n*/\n};\n};\n"
      "/**\nnever closed */\nclass B {\n};\n*/\nclass C\n:\npublic A\n{\n};\n/**\n*/\n";
  DocSet docs;
  std::string loaded = text;
  loadHeaderText(docs, &loaded, "h.h", Detail::Outline);
  const HeaderFindings found = findInHeader(text);
  EXPECT_EQ(found.headLines, (std::vector<std::size_t>{3, 17, 23}));
  EXPECT_EQ(found.headLines.size(), docs.classes.size());
}

TEST(FindingsTest, NamesAreIdentifiersOrQualifiedChains) {
  for (const char* name : {"Shape", "_x1", "ns::Shape", "a::b::C", "Cole\xE7\xE3o", "\xC9tat"})
    EXPECT_TRUE(isName(name)) << name;
  for (const char* name : {"", "1x", "Shape:", "Base<int", "a::", "::a", "class", "virtual",
                           "x\xD7y", "/**", "a-b", "ns:::b"})
    EXPECT_FALSE(isName(name)) << name;
}

}  // namespace
}  // namespace kalipto
