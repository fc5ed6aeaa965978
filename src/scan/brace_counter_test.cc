#include "scan/brace_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalipto {
namespace {

// The depth after each line of |lines|.
std::vector<int> depths(const std::vector<std::string>& lines) {
  BraceCounter counter;
  std::vector<int> result;
  for (const std::string& line : lines) {
    counter.countLine(line);
    result.push_back(counter.depth());
  }
  return result;
}

TEST(BraceCounterTest, CountsOnlyTheBracesOfCode) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<int> expected;
  } cases[] = {
      {{"class A {", "enum E {", "};", "};"}, {1, 2, 1, 0}},
      {{"char c = '}';", "char o = '{'; {"}, {0, 1}},
      {{"const char* s = \"}\\\"}\";", "{ \"{\""}, {0, 1}},
      {{"int x; // }", "{ /* } */ {", "/* {", "} */ {"}, {0, 2, 2, 3}},
      {{"auto s = R\"({)\";", "auto t = R\"x(", ")\" {", ")x\" }", "u8R\"(})\" LR\"(})\""},
       {0, 0, 0, -1, -1}},
      // A quote after R that ends a longer word opens a plain string.
      {{"FOOR\"}\" {"}, {1}},
      {{"int n = 1'000'000; {", "long m = 0x1'F'; }", "char c = u8'{';", "int k = 1'000; {"},
       {1, 0, 0, 1}},
      // The first branch of a conditional alone counts.
      {{"#if A", "class A : public B {", "#elif C", "class A : public C {", "#else", "class A {",
        "#endif", "};"},
       {0, 1, 1, 1, 1, 1, 1, 0}},
      {{"#ifdef A", "#ifndef B", "{", "#else", "{", "#endif", "{", "#else", "{", "#endif"},
       {0, 0, 1, 1, 1, 1, 2, 2, 2, 2}},
      // An "#else" whose "#if" came before.
      {{"#else", "{", "#endif", "{"}, {0, 0, 0, 1}},
      // Preprocessor lines count nothing, continued or not.
      {{"#define OPEN {", "#define BODY \\", "  { \\", "  }", "{"}, {0, 0, 0, 0, 1}},
      // Lines of code of sixteen bytes or more, looked at a block at a time:
      // a brace in the bytes that two blocks share counts once.
      {{"void f() { g(); } void h() { {", "{234567890123456}", "int abcdefghijk{",
        std::string(300, 'x') + "{" + std::string(17, 'y') + "}}", "int a = 1; int b = 2; // {"},
       {2, 2, 3, 2, 2}},
      // A "#" that is not at the start of a line of code.
      {{"/*", "#if", "*/ {", "#endif {"}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    EXPECT_EQ(depths(c.lines), c.expected);
  }
}

TEST(BraceCounterTest, LinesOfEveryLengthCountAsByteByByte) {
  // Short lines, lines counted in blocks and long lines are counted at
  // once where they hold no comment or literal; with a "//" they go byte by
  // byte. Both must give the braces before the comment.
  for (std::size_t size = 1; size <= 300; ++size) {
    std::string line(size, 'a');
    int expected = 0;
    for (std::size_t i = 0; i < size; ++i) {
      if (i % 5 == 0) line[i] = '{';
      if (i % 7 == 3) line[i] = '}';
      expected += (line[i] == '{') - (line[i] == '}');
    }
    SCOPED_TRACE(line);
    EXPECT_EQ(depths({line}), std::vector<int>{expected});
    const std::size_t half = size / 2;
    int before = 0;
    for (std::size_t i = 0; i < half; ++i) before += (line[i] == '{') - (line[i] == '}');
    EXPECT_EQ(depths({line.substr(0, half) + "//" + line.substr(half)}), std::vector<int>{before});
    // Nothing but braces: every count at its most.
    EXPECT_EQ(depths({std::string(size, '{')}), std::vector<int>{static_cast<int>(size)});
    EXPECT_EQ(depths({std::string(size, '}')}), std::vector<int>{-static_cast<int>(size)});
  }
}

TEST(BraceCounterTest, ALineThatCountsNothingEndsAContinuedDirectiveAlone) {
  BraceCounter counter;
  counter.countLine("#define OPEN \\");
  counter.countPlainLine();
  counter.countLine("{");
  EXPECT_EQ(counter.depth(), 1);
  counter.countLine("/* {");
  counter.countPlainLine();
  counter.countLine("} */ {");
  EXPECT_EQ(counter.depth(), 2);
}

TEST(BraceCounterTest, OpensTheBraceWhereAHeadIsCut) {
  BraceCounter counter;
  counter.count("class A /* x", true);
  counter.openBrace();
  counter.count(" int x; }; {", false);
  counter.endLine();
  EXPECT_EQ(counter.depth(), 1);
  counter.reset();
  counter.countLine("/* {");
  EXPECT_EQ(counter.depth(), 0);
  counter.reset();
  counter.countLine("{");
  EXPECT_EQ(counter.depth(), 1);
}

}  // namespace
}  // namespace kalipto
