#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scan/doc_item.h"
#include "scan/line_reader.h"
#include "scan/read_observer.h"

namespace kalipto {
namespace {

// The lines of |comment| as the pages show them, each followed by "\n".
std::string shownLines(std::string_view comment) {
  std::string shown;
  forEachCommentLine(comment,
                     [&shown](std::string_view line) { shown.append(line).push_back('\n'); });
  return shown;
}

using Names = std::vector<std::string>;

TEST(ParseHeaderTest, TakesNameAndPublicBases) {
  struct Case {
    const char* head;
    const char* name;
    Names bases;
    const char* next;  // the first line after the head
  } cases[] = {
      {"class Shape : public Figure, public Printable {\nbody",
       "Shape",
       {"Figure", "Printable"},
       "body"},
      {"class Shape\n: public Figure\n{\nbody", "Shape", {"Figure"}, "body"},
      // a "{" on the next line, alone or not, or the last line
      {"class Shape : public Figure\n{\nbody", "Shape", {"Figure"}, "body"},
      {"class Shape : public Figure\n \t{ \r\nbody", "Shape", {"Figure"}, "body"},
      {"class Shape : public Figure\n{ public Other\nbody", "Shape", {"Figure"}, "body"},
      {"class Shape : public Figure\n{", "Shape", {"Figure"}, ""},
      {"class\tShape\n{\nbody", "Shape", {}, "body"},
      {"class Shape : private Impl, public Figure {", "Shape", {"Figure"}, ""},
      {"class Shape : virtual public Figure {", "Shape", {"Figure"}, ""},
      {"class Shape : public virtual Figure {", "Shape", {"virtual"}, ""},
      {"class Shape: public Figure {", "Shape:", {"Figure"}, ""},
      {"class Shape : public Figure,public Printable {", "Shape", {"Figure,public"}, ""},
      {"class List : public Base<int, char> {", "List", {"Base<int"}, ""},
      {"class Shape : protected Republican {", "Shape", {"an"}, ""},
      {"struct Point {", "Point", {}, ""},
      {"class Shape{", "Shape", {}, ""},
      {"\nclass Shape {", "class", {}, ""},
      {"class Tiny { int x; };\nnext", "Tiny", {}, "next"},
      {"class A : public {", "A", {""}, ""},
      {"class A : public B, {", "A", {"B"}, ""},
      {"class A : public B,, {", "A", {"B,"}, ""},
      {"class A\t:\tpublic\tB\t{", "A", {"B"}, ""},
      {"class NoBrace : public B", "NoBrace", {"B"}, ""},  // the input ends in the head
      {"", "", {}, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.head;
    LineReader reader(&text);
    ClassDoc doc;
    doc.parseHeader(reader);
    EXPECT_EQ(doc.name, c.name) << c.head;
    EXPECT_EQ(doc.baseNames.strings(), c.bases) << c.head;
    EXPECT_EQ(reader.readLine(), c.next) << c.head;
  }
}

TEST(ParseHeaderTest, PassesOverExportMacrosAttributesAndTemplateHeads) {
  struct Case {
    const char* head;
    const char* name;
    Names bases;
  } cases[] = {
      {"class LIB_EXPORT Foo : public Bar {", "Foo", {"Bar"}},
      {"class _OgreExport Foo {", "Foo", {}},
      {"class Q_DECL_EXPORT [[deprecated]] Foo final {", "Foo", {}},
      {"struct __declspec( dllexport ) Foo {", "Foo", {}},
      {"class LIB_EXPORT alignas(8) Foo {", "Foo", {}},
      {"class Foo Q_DECL_FINAL : public Bar {", "Foo", {"Bar"}},
      {"class [[ nodiscard ]] LIB_EXPORT Foo {", "Foo", {}},
      {"class __attribute__ ((visibility(\"default\"))) Foo : public Bar {", "Foo", {"Bar"}},
      {"class [[deprecated(\"use Bar\")]] Foo {", "Foo", {}},
      {"union LIB_EXPORT ns::Foo {", "ns::Foo", {}},
      // capitals only: the last without "_", else the last
      {"class RGB Q_DECL_DEPRECATED {", "RGB", {}},
      {"class GDCM_EXPORT ASN1 {", "ASN1", {}},
      {"class ASN1 GDCM_DEPRECATED {", "ASN1", {}},
      {"class A_B C_D {", "C_D", {}},
      // a colon glued to the name ends it, as without a macro
      {"class LIB_EXPORT Foo: public Bar {", "Foo:", {"Bar"}},
      {"class LIB_EXPORT Foo:public Bar {", "Foo:public", {}},
      {"class LIB_EXPORT A\xE7\xE3o {", "A\xE7\xE3o", {}},
      // over several lines
      {"class LIB_EXPORT\nFoo\n: public Bar\n{", "Foo", {"Bar"}},
      // template heads
      {"template <typename T, class U = std::vector<std::pair<T, int>>>\nclass Box : public Base {",
       "Box",
       {"Base"}},
      {"template <>\nclass Box<int> {", "Box<int>", {}},
      {"template<class T> struct LIB_EXPORT Cell {", "Cell", {}},
      {"template<class T>class Box{", "Box", {}},
      // read as ever
      {"class RGB : public Bar {", "RGB", {"Bar"}},
      {"class EXPORT final {", "EXPORT", {}},
      {"class API Foo<int> : public B {", "API", {"B"}},
      {"class LIB_EXPORT {", "LIB_EXPORT", {}},
      {"class [[deprecated]] {", "[[deprecated]]", {}},
      {"#define MAX max_value\nclass Foo {", "MAX", {}},
      {"template< MyEnum e >\nvoid f() {", "MyEnum", {}},
      {"template <class T>\nT max(T a, T b) {", "<class", {}},
      {"template <class T> LIB_EXPORT void f() {", "<class", {}},
      {"template <class T> class {", "<class", {}},
      {"template <class T class Box {", "<class", {}},
      {"\ntemplate <class T>\nclass Box {", "template", {}},
      {"\nclass LIB_EXPORT Foo {", "class", {}},
      {"namespace LIB_EXPORT Foo {", "LIB_EXPORT", {}},
      {"typedef struct LIB_EXPORT Foo {", "struct", {}},
  };
  for (const Case& c : cases) {
    std::string text = c.head;
    LineReader reader(&text);
    ClassDoc doc;
    doc.parseHeader(reader);
    EXPECT_EQ(doc.name, c.name) << c.head;
    EXPECT_EQ(doc.baseNames.strings(), c.bases) << c.head;
  }
}

// A compact picture of what a class body yielded: one entry per member,
// access digit and declaration, with nested classes in brackets.
std::string describe(const ClassDoc& doc) {
  std::string text;
  for (const MemberList::Entry item : doc.members) {
    text += std::to_string(static_cast<int>(item.access()));
    if (const ClassDoc* nested = item.nestedClass()) {
      text += "class " + nested->name + "@" + nested->header + "[" + describe(*nested) + "]";
    } else {
      text += "'";
      item.member().forEachDeclarationPiece([&text](std::string_view code) { text += code; },
                                            [&text](std::uint32_t) { text += "?"; });
      text += "'";
    }
    text += ";";
  }
  return text;
}

// An observer told nothing of use: with one, every line is read one by one.
class QuietObserver : public ReadObserver {
 public:
  void onLine(std::size_t, std::string_view, LineRole) override {}
  void onHead(const HeadReading&) override {}
  void onEnd(std::size_t) override {}
};

TEST(ClassParseTest, ReadsBodies) {
  struct Case {
    const char* text;
    const char* members;
    const char* next;  // the first line after the class
  } cases[] = {
      {"class C {\n/**\n*/\nint a;\n};\nafter", "0'int a;';", "after"},
      {"struct S {\npublic:\n/**\n*/\nint a;\nprotected:\n/**\n*/\nvoid f() { g(); }\n"
       "private:\n/**\n*/\nint b; // {x}\n};",
       "2'int a;';1'void f() ';0'int b; // ';", ""},
      {"class C {\npublic: int x;\npublic :\n/**\n*/\nint a;\n};", "0'int a;';", ""},
      // the declaration ends before the first of several "{"
      {"class C {\n/**\n*/\nvoid f() { if (a) { g(); } }\n};", "0'void f() ';", ""},
      {"class C {\n}; // end\n} ;\n};x\n/**\n*/\nint a;\n  };  \nafter", "0'int a;';", "after"},
      // the first "};" ends the class, whatever it closes
      {"class C {\nenum E {\nA,\n};\n/**\n*/\nint a;\n};", "", "/**"},
      // a comment right before "};" or a label makes it a declaration
      {"class C {\n/**\n*/\n};\n/**\n*/\npublic:\n/**\n*/\nint a;\n};",
       "0'};';0'public:';0'int a;';", ""},
      // a blank line between comment and declaration
      {"class C {\n/**\n*/\n\nint a;\n};", "0'';", ""},
      {"class C {\n/**\n*/\n{ int a; }\n};", "0'';", ""},
      // nested classes: own access, header is the enclosing name, access restored after
      {"class Out {\npublic:\n/**\n*/\nclass In : public X {\n/**\n*/\nint a;\npublic:\n};\n"
       "/**\n*/\nint b;\n};\nafter",
       "2class In@Out[0'int a;';];2'int b;';", "after"},
      {"class A {\n/**\n*/\nclass B {\n/**\n*/\nclass C {\n/**\n*/\nint c;\n};\n};\n};",
       "0class B@A[0class C@B[0'int c;';];];", ""},
      // only "class " with one blank starts a nested class
      {"class A {\n/**\n*/\nstruct Node {\n};\nafter", "0'struct Node ';", "after"},
      {"class A {\n/**\n*/\nclass\tNode {\n};", "0'class\tNode ';", ""},
      // a forward declaration runs on to the next "{"
      {"class A {\n/**\n*/\nclass Node;\nint x;\nvoid f() {\n};\n};\nafter", "0class Node;@A[];",
       "after"},
      // the input ends inside the body or inside a member comment
      {"class A {\n/**\n*/\nint a;", "0'int a;';", ""},
      {"class A {\n/**\nopen", "0'';", ""},
      // tokens and labels with whitespace around them, or glued to more
      {"class C {\n \t public: \r\n/**\n*/\nint a;\n\f};\v\nafter", "2'int a;';", "after"},
      {"class C {\nprivate:x\n/** x\n/**\n\t*/\t\nint a;\n}; x\n};", "0'int a;';", ""},
      {"class C {\n/**\n*/ x\n */\nint a;\n};", "0'int a;';", ""},
      // "class" and a blank other than a space is no nested class
      {"class C {\n/**\n*/\nclass \v\n};", "0'class';", ""},
      // a head that ends on the next line, or at the end of the input
      {"class A\n{\n/**\n*/\nclass B\n  {  \n};\n};\nafter", "0class B@A[];", "after"},
      {"class A\n{\n/**\n*/\nclass B\n: public X\n{\n/**\n*/\nint b;\n};\n};\nafter",
       "0class B@A[0'int b;';];", "after"},
      {"class A\n{\n/**\n*/\nclass B\n", "0class B@A[];", ""},
      {"class A\n{\n/**\n*/\nclass B\n\n{", "0class B@A[];", ""},
      // items one after another, their "/**" lines alike or not
      {"class C {\n    /**\n    */\n    int a;\n    /**\n    */\n    int b;\n    /** \n    */\n"
       "    int c;\n        /**\n    */\n    int d;\n};\nafter",
       "0'int a;';0'int b;';0'int c;';0'int d;';", "after"},
      {"class C {\n    /**\n    */\n    int a;\n    /**", "0'int a;';0'';", ""},
      // the last line has no line feed
      {"class C {\n/**\n*/\nint a;\n};", "0'int a;';", ""},
      {"class C {\n/**\n*/\nint a;", "0'int a;';", ""},
      {"class C {\n/**\n*/", "0'';", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    LineReader reader(&text);
    ClassDoc doc;
    doc.parse(reader);
    EXPECT_EQ(describe(doc), c.members) << c.text;
    EXPECT_EQ(reader.readLine(), c.next) << c.text;

    // Read line by line, as for an observer, the class is the same.
    std::string watchedText = c.text;
    QuietObserver observer;
    LineReader watchedReader(&watchedText, &observer);
    ClassDoc watched;
    watched.parse(watchedReader);
    EXPECT_EQ(describe(watched), c.members) << c.text;
    EXPECT_EQ(watchedReader.readLine(), c.next) << c.text;

    // Read as an outline, the class ends at the same line, with no members.
    std::string again = c.text;
    LineReader outlineReader(&again);
    ClassDoc outline;
    outline.parseOutline(outlineReader);
    EXPECT_EQ(outline.name, doc.name) << c.text;
    EXPECT_EQ(outline.baseNames.strings(), doc.baseNames.strings()) << c.text;
    EXPECT_TRUE(outline.members.empty()) << c.text;
    EXPECT_EQ(outlineReader.readLine(), c.next) << c.text;
  }
}

TEST(ClassParseTest, KeepsMemberComments) {
  std::string text = "class A {\n/**\n first\n  second  \n*/\nint a;\n};";
  LineReader reader(&text);
  ClassDoc doc;
  doc.parse(reader);
  ASSERT_EQ(doc.members.size(), 1u);
  EXPECT_EQ(shownLines((*doc.members.begin()).member().comment), "first\nsecond\n");
}

TEST(ClassParseTest, MillionNestedClassesNeedNoDeepRecursion) {
  constexpr int kDepth = 1000000;
  std::string text = "class C0 {\n";
  for (int i = 1; i < kDepth; ++i) text += "/**\n*/\nclass C" + std::to_string(i) + " {\n";
  LineReader reader(&text);
  auto doc = std::make_unique<ClassDoc>();
  doc->parse(reader);
  int depth = 1;
  for (const ClassDoc* current = doc.get(); !current->members.empty(); ++depth)
    current = (*current->members.begin()).nestedClass();
  EXPECT_EQ(depth, kDepth);
  doc.reset();  // freeing must not recurse either
}

}  // namespace
}  // namespace kalipto
