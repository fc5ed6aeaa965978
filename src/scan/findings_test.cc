#include "scan/findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scan/doc_set.h"
#include "scan/header_encoding.h"
#include "scan/line_reader.h"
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

// The findings of |text| as the check reads a header: through the loader,
// with an observer.
HeaderFindings findInHeader(std::string text) {
  DocSet docs;
  FindingsObserver observer;
  loadHeaderText(docs, &text, "h.h", Detail::Outline, &observer);
  return observer.takeFindings();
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
      // A comment with nothing after it, or before an anonymous type: the
      // empty name alone is said.
      {"/**\nopen", {{2, K::NotAName}}},
      {"int a;\n/**\nLast.\n*/", {{4, K::NotAName}}},
      {"/**\n*/\nenum {\nA\n};\n/**\n*/\nstruct {\n};\n/**\n*/\nunion\n{\n};\n",
       {{3, K::NotAName}, {8, K::NotAName}, {12, K::NotAName}}},
      // Export macros, attributes and template heads are passed over; a
      // macro is taken for the name only where a name follows the words
      // passed over.
      {documented("class LIB_EXPORT Exception : public std::exception"), {}},
      {documented("struct API_2 Point"), {}},
      {documented("class ASN1 GDCM_DEPRECATED"), {}},
      {documented("class LIB_EXPORT override"), {{4, K::ExportMacro}}},
      {documented("class LIB_EXPORT Foo: public Bar"), {{4, K::NotAName}}},
      // A word after the name and the words passed over, before the bases.
      {documented("class API Foo<int> : public B"), {{4, K::ExportMacro}}},
      {documented("class Foo Bar<int>"), {{4, K::ExportMacro}}},
      {documented("class Foo final : public B"), {}},
      {documented("class Foo [[deprecated]] : public B"), {}},
      {documented("class LIB_EXPORT Foo Q_DECL_FINAL : public B"), {}},
      {documented("class Logger // clazy:exclude=x"), {}},
      {"/**\n*/\nclass Logger /* a: b */\n: public Base // c: d\n{\n};\n", {}},
      // A base taken from a comment after the name.
      {documented("class Foo // a public interface"), {{4, K::UnlinkedBase}}},
      {"/**\n*/\nclass Foo /* see\nthe public api */ {\n};\n", {{3, K::UnlinkedBase}}},
      {"// x\n/**\nT.\n*/\ntemplate <class T>\nclass Box {\n};\n", {}},
      {"/**\n*/\ntemplate <class T> struct LIB_EXPORT Cell {\n/**\n*/\nT x;\n};\n",
       {{3, K::StructMembersPrivate}}},
      // A file-level comment before something that is no class.
      {"/**\nFile.\n*/\nnamespace x {\n};\n", {{4, K::NotAClassHead}}},
      {"/**\n*/\ntemplate <class T>\nLIB_EXPORT T f(T a)\n{\n};\n",
       {{3, K::NotAClassHead}, {3, K::NotAName}}},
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
      // ... on the first line too, after a byte-order mark and with CR LF.
      {"/// one\n/// run\n", {{1, K::UnreadDocumentation}}},
      {"\xEF\xBB\xBF//! one\r\n//! run\r\n", {{1, K::UnreadDocumentation}}},
      {"\xEF\xBB\xBF/// \xC3\xA1\r\n", {{1, K::UnreadDocumentation}}},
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

// A documented class whose public body holds |lines| (from line 5 on),
// then a documented member and the class's "};".
std::string inBody(const std::string& lines) {
  return "/**\n*/\nclass A {\npublic:\n" + lines + "/**\n*/\nint m;\n};\n";
}

TEST(FindingsTest, TheBracesSayWhereAClassEnds) {
  struct Case {
    std::string text;
    Flagged expected;
  } cases[] = {
      // A nested brace closed by "};" ends the class there; the comment after
      // it gets no finding of its own.
      {inBody("enum Role {\nX\n};\n"), {{7, K::NestedClose}}},
      {inBody("struct S {\nint x;\n};\n"), {{7, K::NestedClose}}},
      {inBody("int f() {\nreturn 0;\n};\n"), {{7, K::NestedClose}}},
      {inBody("int v[] = {\n1, 2\n};\n"), {{7, K::NestedClose}}},
      // Written so, it does not end the class, and is no unended "};".
      {inBody("enum Role {\nX\n}; // Role\n"), {}},
      {inBody("enum Role {\nX\n} ;\n"), {}},
      // Braces that do not count, either way.
      {inBody("char o = '{';\nconst char* s = \"{\";\nconst char* r = R\"({)\";\n"), {}},
      {inBody("/* {\n*/\n"), {}},
      {inBody("char c = '}'; const char* s = \"}\";\nenum E {\n};\n"), {{7, K::NestedClose}}},
      // An odd number of separators shows a "'" read as a quote.
      {inBody("int n = 1'000'000, m = 1'000; struct S {\n};\n"), {{6, K::NestedClose}}},
      {inBody("#if X\nvoid g() {\n#else\nvoid g() const {\n#endif\n}\n"), {}},
      // The braces of the head line count from the "{" where it is cut.
      {"/**\n*/\nclass A { enum E {\n};\n/**\n*/\nint m;\n};\n", {{4, K::NestedClose}}},
      // A class whose braces close on its head line runs on to the next
      // "};", and the class it swallows is named by that finding alone.
      {"/**\n*/\nclass Tiny { int x; };\n/**\n*/\nclass B {\n};\n",
       {{3, K::NestedClose}, {3, K::UnendedBody}}},
      // Nothing is judged in the body of what is no class.
      {"/**\n*/\nnamespace x {\n/**\n*/\nclass A {\nenum E {\n};\n};\n}\n",
       {{3, K::NotAClassHead}}},
      // A nested class ended early ends its class in turn.
      {"/**\n*/\nclass A {\npublic:\n/**\n*/\nclass B {\nenum E {\n};\n};\n};\n",
       {{9, K::NestedClose}, {10, K::NestedClose}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(flagged(findInHeader(c.text)), c.expected);
  }
}

TEST(FindingsTest, TheEarlyEndCountsTheCommentsItLeavesOut) {
  const std::string text =
      "/**\n*/\nclass A {\nenum E {\n};\n/**\n*/\nclass Same {\n};\n/**\n*/\nclass Other : public "
      "ns::A "
      "{\n};\n"
      "};\n/**\n*/\nclass B {\nstruct {\n};\n";
  const HeaderFindings found = findInHeader(text);
  ASSERT_EQ(flagged(found), (Flagged{{5, K::NestedClose}, {19, K::NestedClose}}));
  EXPECT_NE(found.findings[0].shown().find("'A' (linha 3)"), std::string::npos);
  EXPECT_NE(found.findings[0].shown().find("2 comentario(s) de documentacao depois dela, ate o "
                                           "fim real dela, na linha 14"),
            std::string::npos);
  EXPECT_NE(found.findings[1].shown().find("0 comentario(s) de documentacao depois dela, ate o "
                                           "fim do arquivo"),
            std::string::npos);
  EXPECT_EQ(found.insideEndedClass, (std::vector<bool>{false, true, true, false}));
  EXPECT_TRUE(found.qualifiedBases.empty());
}

TEST(FindingsTest, MembersAndLabelsReadOtherwise) {
  struct Case {
    std::string text;
    Flagged expected;
  } cases[] = {
      // A documented nested struct or union with a "};" of its own.
      {inBody("/**\n*/\nstruct S {\nint x;\n};\n"), {{7, K::NestedStruct}, {9, K::NestedClose}}},
      {inBody("/**\n*/\nunion U\n{\nint x;\n};\n"), {{7, K::NestedStruct}, {10, K::NestedClose}}},
      {inBody("/**\n*/\nstruct P { int x; };\n/**\n*/\nstruct Node;\n"), {}},
      {inBody("/**\n*/\nstruct S {\nint x;\n} s;\n"), {}},
      // Lines like labels, which leave the access as it was.
      {inBody("public :\n"), {{5, K::NotALabel}}},
      {inBody("public: // api\n"), {{5, K::NotALabel}}},
      {inBody("private:int x;\n"), {{5, K::NotALabel}}},
      {inBody("public slots:\nprotected Q_SLOTS:\nsignals:\nQ_SIGNALS:\n"),
       {{5, K::NotALabel}, {6, K::NotALabel}, {7, K::NotALabel}, {8, K::NotALabel}}},
      {inBody("publicity();\npublic::x y;\nprivate_ = 0;\n"), {}},
      // A label inside a nested brace.
      {inBody("struct In {\nprivate:\nint y;\n}; // In\n"), {{6, K::NotALabel}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(flagged(findInHeader(c.text)), c.expected);
  }
  // A member comment whose next line is no declaration.
  for (const char* next : {"", "};", "public:", "/* x */", "// x", "#ifdef X", "template <class T>",
                           "Q_INVOKABLE", "[[nodiscard]] Q_INVOKABLE"}) {
    SCOPED_TRACE(next);
    EXPECT_EQ(flagged(findInHeader("/**\n*/\nclass A {\npublic:\n/**\n*/\n" + std::string(next) +
                                   "\nint m;\n};\n")),
              (Flagged{{7, K::LostDeclaration}}));
  }
  EXPECT_EQ(
      flagged(findInHeader("/**\n*/\nclass A {\npublic:\n/**\n*/\n/**\nM.\n*/\nint m;\n};\n")),
      (Flagged{{7, K::LostDeclaration}}));
  for (const char* next : {"int m;", "Q_PROPERTY(int x READ x)", "template <class T> T f();",
                           "Q_INVOKABLE void f();"}) {
    SCOPED_TRACE(next);
    EXPECT_EQ(flagged(findInHeader("/**\n*/\nclass A {\npublic:\n/**\n*/\n" + std::string(next) +
                                   "\n};\n")),
              Flagged{});
  }
  // A comment left open at the end reads no declaration the file shows.
  EXPECT_EQ(flagged(findInHeader("/**\n*/\nclass A {\n/**\nopen")), (Flagged{{3, K::UnendedBody}}));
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
    platform::ReadRoom text;
    FindingsObserver observer;
    ASSERT_TRUE(loadOutlines(docs, testing::sourcePath(std::string("examples/") + name), name,
                             &text, &observer));
    const HeaderFindings found = observer.takeFindings();
    EXPECT_EQ(flagged(found), Flagged{});
    EXPECT_EQ(found.headLines.size(), docs.classes.size());
  }
}

// Everything a load made, members and nested classes included.
std::string describe(const ClassDoc& doc) {
  std::string text = doc.name + "@" + doc.header + "(";
  for (const std::string_view base : doc.baseNames) text += std::string(base) + ",";
  text += ")[" + std::string(doc.comment) + "]{";
  for (const MemberList::Entry entry : doc.members) {
    text += std::to_string(static_cast<int>(entry.access()));
    if (const ClassDoc* nested = entry.nestedClass()) {
      text += describe(*nested);
    } else {
      text += "'" + std::string(entry.member().comment) + "'";
      entry.member().forEachDeclarationPiece([&text](std::string_view code) { text += code; },
                                             [&text](std::uint32_t) { text += "?"; });
    }
    text += ";";
  }
  return text + "}";
}

std::vector<std::string> describe(const DocSet& docs) {
  std::vector<std::string> classes;
  for (const auto& doc : docs.classes) classes.push_back(describe(*doc));
  return classes;
}

// A line for line record of what an observer was told.
class Transcript : public ReadObserver {
 public:
  void onLine(std::size_t number, std::string_view line, LineRole) override {
    numbers.push_back(number);
    lines.emplace_back(line);
  }
  void onHead(const HeadReading& head) override {
    heads.push_back(std::to_string(head.line) + (head.nested ? " nested " : " ") +
                    std::string(head.name));
  }
  void onEnd(std::size_t lastLine) override { end = lastLine; }
  std::vector<std::size_t> numbers;
  std::vector<std::string> lines, heads;
  std::size_t end = 0;
};

// The lines of |text| as a header's lines are read: decoded, cut at a zero
// byte, trimmed.
std::vector<std::string> linesOf(std::string text) {
  decodeHeaderText(&text);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = std::string_view(text).substr(at, end - at);
    lines.emplace_back(trimLine(line.substr(0, line.find('\0'))));
    at = end + 1;
  }
  return lines;
}

TEST(FindingsTest, TheCheckReadsTheRecordsOfARun) {
  // What the loader makes with an observer is what it makes without, read
  // whole or as outlines; and the observer is told every line of the text,
  // once, in order, and the head of every class made.
  const char kZeros[] = "int x;\n\0/**\n/**\n\0*/\n*/\nclass Z\0{\n{\n};";
  std::vector<std::string> texts = {
      "/**\n*/\nclass A {\n/**\n*/\nclass N {\n};\n/**\n*/\n};\n};\n"
      "/**\nnever closed */\nclass B {\n};\n*/\nclass C\n:\npublic A\n{\n};\n/**\n*/\n",
      "/**\n * Doc.\n */\ntemplate <typename T>\nclass LIB_EXPORT Box : public Base<T> {\n"
      "public:\n  /**\n  M.\n  */\n  int m() { return 0; }\n  /**\n  */\n"
      "  class Q_DECL_EXPORT Inner final : public X {\n  };\nprivate :\n} ;\n};\n",
      "/**\nopen",
      "",
      std::string(kZeros, sizeof kZeros - 1),
      "/**\n\xC3\xA1\xE2\x82\xAC\n*/\nclass Pre\xC3\xA7o\xE2\x82\xAC {\n};\n",
  };
  for (const char* name : {"colecao.h", "desenho.h", "formas.h", "retangulos.h"})
    texts.push_back(testing::readFile(testing::sourcePath(std::string("examples/") + name)));
  // Members whose comments are of every size around the blocks their line
  // feeds are counted in, and longer than those.
  std::string sizes = "/**\n*/\nclass S {\n";
  for (std::size_t lines = 1; lines <= 3; ++lines) {
    for (std::size_t width = 0; width <= 40; ++width) {
      sizes += "/**\n";
      for (std::size_t line = 0; line < lines; ++line) sizes += std::string(width, 'x') + "\n";
      sizes += "*/\nint m;\n";
    }
  }
  for (std::size_t width : {std::size_t{200}, std::size_t{300}, std::size_t{700}})
    sizes += "/**\n" + std::string(width, 'y') + "\n" + std::string(width, 'z') + "\n*/\nint n;\n";
  texts.push_back(sizes + "};\n");
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    for (Detail detail : {Detail::Whole, Detail::Outline}) {
      DocSet plain, watched;
      std::string plainText = text, watchedText = text;
      loadHeaderText(plain, &plainText, "h.h", detail, nullptr);
      Transcript transcript;
      loadHeaderText(watched, &watchedText, "h.h", detail, &transcript);
      EXPECT_EQ(describe(watched), describe(plain));

      const std::vector<std::string> expected = linesOf(text);
      ASSERT_GE(transcript.lines.size(), expected.size());
      for (std::size_t i = 0; i < transcript.lines.size(); ++i) {
        EXPECT_EQ(transcript.numbers[i], i + 1);
        EXPECT_EQ(transcript.lines[i], i < expected.size() ? expected[i] : "") << i;
      }
      EXPECT_EQ(transcript.end, std::max<std::size_t>(expected.size(), 1));
      const auto topLevel = std::count_if(
          transcript.heads.begin(), transcript.heads.end(),
          [](const std::string& head) { return head.find(" nested ") == std::string::npos; });
      EXPECT_EQ(static_cast<std::size_t>(topLevel), watched.classes.size());
    }
  }
  FindingsObserver observer;
  DocSet docs;
  std::string text = texts[0];
  loadHeaderText(docs, &text, "h.h", Detail::Outline, &observer);
  EXPECT_EQ(observer.takeFindings().headLines, (std::vector<std::size_t>{3, 17, 23}));
}

// Hands every line to a FindingsObserver one by one, as the runs, comments
// and members a reader tells at once are split by default.
class OneByOne : public ReadObserver {
 public:
  explicit OneByOne(FindingsObserver* inner) : inner_(inner) {}
  void onLine(std::size_t number, std::string_view line, LineRole role) override {
    inner_->onLine(number, line, role);
  }
  void onHead(const HeadReading& head) override { inner_->onHead(head); }
  void onEnd(std::size_t lastLine) override { inner_->onEnd(lastLine); }

 private:
  FindingsObserver* inner_;
};

std::vector<std::string> described(const HeaderFindings& found) {
  std::vector<std::string> lines;
  for (const Finding& finding : found.findings)
    lines.push_back(std::to_string(finding.line) + " " + std::string(kindName(finding.kind)) + " " +
                    std::string(finding.shown()));
  return lines;
}

TEST(FindingsTest, RunsOfLinesAreJudgedAsTheirLinesOneByOne) {
  std::vector<std::string> texts = {
      // Comment lines with a "/", a star after them, a "*/" inside a line.
      "/**\nsee a/b\n  * star\n*/\nclass A {\npublic:\n/**\n * x</tt>\n * y\n*/\nint m;\n"
      "/**\nA. */ {\n*/\nint n;\n};\n",
      // Comment lines read as code, in a branch the braces do not count.
      "/**\n*/\nclass A {\n#if X\n#else\n/**\n{ * q\n#endif\n*/\nint m;\n#endif\n};\n",
      // Lines at file level after a byte-order mark, and after a class ended
      // early, whose braces are still counted.
      "\xEF\xBB\xBF/// one\nint a;\n  /// two\n/**\n*/\nclass A {\nenum E {\n};\nint x;\n}\n"
      "  // after\n/// three\n",
      // A documented nested struct, and lines like labels passed over.
      "/**\n*/\nclass A {\npublic:\n/**\n*/\nstruct S\n{ int a;\nint b; };\nsignals:\n"
      "Q_SIGNALS:\n} ;\nx;\n};\n",
      "/**\nopen\n * star\n",
      // Members after a class ended early, and after a nested struct's head
      // that waits for its "{".
      "/**\n*/\nclass A {\n/**\n*/\nclass N {\nenum E {\n};\n/**\n * m */\n*/\nint m;\n/**\n"
      "  * n\n*/\nint n;\n};\n};\n"
      "/**\n*/\nclass B {\n/**\n*/\nstruct S\n/**\n * s/t\n*/\nint y;\n{ int a;\n};\n};\n",
  };
  for (const char* name : {"colecao.h", "desenho.h", "formas.h", "retangulos.h"})
    texts.push_back(testing::readFile(testing::sourcePath(std::string("examples/") + name)));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    DocSet inRuns, lineByLine;
    std::string runText = text, lineText = text;
    FindingsObserver runs, lines;
    OneByOne oneByOne(&lines);
    loadHeaderText(inRuns, &runText, "h.h", Detail::Outline, &runs);
    loadHeaderText(lineByLine, &lineText, "h.h", Detail::Outline, &oneByOne);
    const HeaderFindings fromRuns = runs.takeFindings(), fromLines = lines.takeFindings();
    EXPECT_EQ(described(fromRuns), described(fromLines));
    EXPECT_EQ(fromRuns.headLines, fromLines.headLines);
  }
  EXPECT_EQ(flagged(findInHeader(texts[0])),
            (Flagged{{3, K::StarShown}, {8, K::StarShown}, {16, K::NestedClose}}));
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
