/*
 * Checks how header text becomes classes in a DocSet, and how outlines later get their comments
 * and members back. Each test writes its header inline and loads it through loadHeaderText or
 * loadFile, then compares names, comments or members. The restore tests load an outline from one
 * string and pass restoreDetails a second one, as an edited or freshly read file would be. Loading
 * and restoring may decode a string in place and leave details viewing it, so a string stays alive
 * while its details are checked.
 */
#include "scan/loader.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "test_util.h"

namespace kalipto {
namespace {

// The lines of |comment| as the pages show them, each followed by "\n".
std::string shownLines(std::string_view comment) {
  std::string shown;
  forEachCommentLine(comment,
                     [&shown](std::string_view line) { shown.append(line).push_back('\n'); });
  return shown;
}

// One comparison of this list covers the count, order, names and headers of the classes; a class
// without a name shows as "@h.h".
std::vector<std::string> namesOf(const DocSet& docs) {
  std::vector<std::string> names;
  for (const auto& doc : docs.classes) names.push_back(doc->name + "@" + doc->header);
  return names;
}

TEST(LoadHeaderTextTest, MakesOneClassPerFileLevelComment) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* text;
    Names classes;
  } cases[] = {
      {"", {}},
      {"int x;\n/** not alone\n/***\n /**/\n", {}},
      {"/**\nA.\n*/\nclass A {\n};\n\n \t/** \t\n*/\nclass B : public A {\n};\n",
       {"A@h.h", "B@h.h"}},
      // a comment before something that is not a class still makes one
      {"/**\n*/\nvoid f();\n", {"f();@h.h"}},
      // a blank line after the comment: the first word is empty
      {"/**\n*/\n\nclass A {\n};", {"class@h.h"}},
      // an unclosed comment at the end of the file
      {"/**\nopen", {"@h.h"}},
      // comments inside a class body belong to the class
      {"/**\n*/\nclass A {\n/**\n*/\nclass B {\n};\n/**\n*/\nint x;\n};\n/**\n*/\nclass C {",
       {"A@h.h", "C@h.h"}},
  };
  for (const Case& c : cases) {
    // A whole load parses each class body and an outline load passes over it, yet both have to
    // stop at the same place. In the last case, leaving A's body too early would list B as a class
    // of its own.
    for (Detail detail : {Detail::Whole, Detail::Outline}) {
      DocSet docs;
      std::string text = c.text;
      loadHeaderText(docs, &text, "h.h", detail, nullptr);
      EXPECT_EQ(namesOf(docs), c.classes) << c.text;
    }
  }
}

TEST(LoadHeaderTextTest, KeepsTheCommentOfAWholeClassOnly) {
  const std::string header = "/**\n  Uma <B>classe</B> \xE9 isto.  \n\n*/\nclass A {\n};";
  DocSet docs;
  std::string text = header;
  loadHeaderText(docs, &text, "a.h", Detail::Whole, nullptr);
  // The lone \xE9 byte is not valid UTF-8, so nothing is decoded and the outline load has to leave
  // this string as it was.
  std::string outlineText = header;
  loadHeaderText(docs, &outlineText, "a.h", Detail::Outline, nullptr);
  ASSERT_EQ(docs.classes.size(), 2u);
  EXPECT_EQ(shownLines(docs.classes[0]->comment), "Uma <B>classe</B> \xE9 isto.\n\n");
  EXPECT_EQ(docs.classes[1]->comment, "");
  EXPECT_EQ(outlineText, header);
}

TEST(LoadFileTest, LoadsWhatOpensAndNothingOfWhatDoesNot) {
  kalipto::testing::ScopedTempDir dir;
  kalipto::testing::writeFile(dir.file("a.h"), "/**\n*/\nclass A {\n};\n");
  DocSet docs;
  platform::ReadRoom scratch;
  // The whole load moves the text into |docs| and resets the room, which the next calls then use
  // again.
  EXPECT_TRUE(loadFile(docs, dir.file("a.h"), "a.h", Detail::Whole, nullptr, &scratch));
  EXPECT_FALSE(loadFile(docs, dir.file("gone.h"), "gone.h", Detail::Whole, nullptr, &scratch));
  EXPECT_FALSE(loadFile(docs, dir.path(), "dir", Detail::Outline, nullptr, &scratch));
  EXPECT_EQ(namesOf(docs), (std::vector<std::string>{"A@a.h"}));
}

TEST(RestoreDetailsTest, GivesOutlinesTheirDetailsOnlyFromTheSameHeads) {
  const std::string header =
      "/**\nA.\n*/\nclass A : public X {\n/**\nm.\n*/\nint m;\n};\n"
      "/**\nB.\n*/\nclass B : public A, public Y {\n/**\n*/\nclass N {\n};\n};\n";
  // Replaces the first occurrence of |from|, which must be in the header: otherwise find gives
  // npos and replace throws.
  const auto edited = [&header](const char* from, const char* to) {
    std::string text = header;
    text.replace(text.find(from), std::string(from).size(), to);
    return text;
  };
  struct Case {
    const char* label;
    std::string text;
    bool restored;
  } cases[] = {
      {"the same text", header, true},
      {"the same heads, other bodies", edited("int m;", "int n;"), true},
      {"a class more", header + "/**\n*/\nclass C {\n};\n", false},
      {"a class fewer", header.substr(0, header.find("/**\nB.")), false},
      {"another name", edited("class B", "class C"), false},
      {"another base", edited("public Y", "public Z"), false},
      {"a base fewer", edited(", public Y", ""), false},
      {"a base more", edited("public X", "public X, public W"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DocSet docs;
    std::string outlineText = header;
    loadHeaderText(docs, &outlineText, "h.h", Detail::Outline, nullptr);
    // restoreDetails pairs outlines with comments by position, so these stay in load order.
    std::vector<ClassDoc*> classes{docs.classes[0], docs.classes[1]};
    std::string text = c.text;
    EXPECT_EQ(restoreDetails(&text, classes), c.restored);
    if (c.restored) {
      EXPECT_EQ(classes[0]->comment, "A.\n");
      EXPECT_EQ(classes[0]->members.size(), 1u);
      EXPECT_EQ(classes[1]->comment, "B.\n");
      ASSERT_EQ(classes[1]->members.size(), 1u);
      EXPECT_EQ((*classes[1]->members.begin()).nestedClass()->header, "B");
    } else {
      // A failure can come after details were already filled in: with "a class more", A and B are
      // both restored before the third comment is met. Both must end up empty again.
      for (const ClassDoc* doc : classes) {
        EXPECT_EQ(doc->comment, "");
        EXPECT_TRUE(doc->members.empty());
      }
    }
  }
}

TEST(RestoreDetailsTest, SettlesTheReferencesOfADecodedHeader) {
  // "\u20AC" (the euro sign) has no ISO-8859-1 byte: decoding makes it a reference.
  const std::string header = "/**\nCusta 1 \xE2\x82\xAC.\n*/\nclass A\xE2\x82\xAC {\n};\n";
  DocSet docs;
  std::string outlineText = header;
  loadHeaderText(docs, &outlineText, "h.h", Detail::Outline, nullptr);
  ASSERT_EQ(docs.classes.size(), 1u);
  EXPECT_EQ(docs.classes[0]->name, "A&#8364;");
  // Starts from the undecoded bytes again, as the outline load decoded its own string in place.
  std::string text = header;
  // References send this through a separate whole load, settled before its names are compared: the
  // outline already holds the settled name, with 0x20AC written as 8364.
  EXPECT_TRUE(restoreDetails(&text, {docs.classes[0]}));
  EXPECT_EQ(docs.classes[0]->comment, "Custa 1 &#8364;.\n");
}

}  // namespace
}  // namespace kalipto
