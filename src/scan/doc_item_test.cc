// The member list: entries come back in order, with the views they were
// given, across its blocks and whichever way each entry is kept.

#include "scan/doc_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalipto {
namespace {

// Joins the pieces as written and puts "?" for a decoded reference, so an unexpected reference
// would show in the comparisons below.
std::string declarationOf(const MemberDoc& member) {
  std::string text;
  member.forEachDeclarationPiece([&text](std::string_view code) { text += code; },
                                 [&text](std::uint32_t) { text += "?"; });
  return text;
}

TEST(MemberListTest, GivesBackEveryEntryInOrderAcrossBlocks) {
  // Views into the text, added as any member or as members known to lie in
  // it, views elsewhere and nested classes, mixed, over many blocks.
  const std::string text = "comment one\ndeclaration one;\n";
  const std::string elsewhere = "other comment\n";
  const std::string_view comment = std::string_view(text).substr(0, 12);
  const std::string_view declaration = std::string_view(text).substr(12, 16);
  MemberList members;
  constexpr int kCount = 20000;
  std::vector<ClassDoc*> nested;
  for (int i = 0; i < kCount; ++i) {
    const auto level = static_cast<Access>(i % 3);
    if (i % 7 == 3) {
      nested.push_back(members.addNestedClass(level));
    } else if (i % 7 == 5) {
      members.addMember(level, elsewhere, "", text);
    } else if (i % 7 == 1) {
      members.addMemberInText(level, i % 2 ? comment : comment.substr(0, 0),
                              declaration.substr(0, i % 2 ? declaration.size() : 0), text);
    } else {
      members.addMember(level, comment, i % 2 ? declaration : std::string_view(), text);
    }
  }
  ASSERT_EQ(members.size(), static_cast<std::size_t>(kCount));

  int i = 0;
  std::size_t nextNested = 0;
  for (auto it = members.begin(); it != members.end(); ++it, ++i) {
    const MemberList::Entry entry = *it;
    SCOPED_TRACE(i);
    ASSERT_EQ(it.access(), static_cast<Access>(i % 3));
    ASSERT_EQ(entry.access(), it.access());
    if (i % 7 == 3) {
      ASSERT_EQ(entry.nestedClass(), nested[nextNested++]);
      continue;
    }
    ASSERT_EQ(entry.nestedClass(), nullptr);
    const MemberDoc member = entry.member();
    if (i % 7 == 5) {
      ASSERT_EQ(member.comment.data(), elsewhere.data());
      ASSERT_EQ(declarationOf(member), "");
    } else if (i % 7 == 1) {
      ASSERT_EQ(member.comment, i % 2 ? comment : "");
      ASSERT_EQ(declarationOf(member), i % 2 ? "declaration one;" : "");
    } else {
      ASSERT_EQ(member.comment.data(), comment.data());
      ASSERT_EQ(member.comment.size(), comment.size());
      ASSERT_EQ(declarationOf(member), i % 2 ? "declaration one;" : "");
    }
  }
  EXPECT_EQ(i, kCount);

  MemberList moved = std::move(members);
  EXPECT_TRUE(members.empty());
  EXPECT_EQ(moved.size(), static_cast<std::size_t>(kCount));
}

TEST(MemberListTest, DeclarationsPastTheCompactSizeComeBackWhole) {
  // The compact form holds a declaration of up to 2^27 - 1 bytes; longer
  // ones are kept another way, and come back just as whole.
  constexpr std::size_t kCompactLimit = (std::size_t{1} << 27) - 1;
  const std::string text(kCompactLimit + 2, 'x');
  const std::size_t sizes[] = {kCompactLimit, kCompactLimit + 1, kCompactLimit + 2};
  MemberList members;
  for (std::size_t size : sizes) {
    const std::string_view declaration = std::string_view(text).substr(0, size);
    if (size == kCompactLimit + 1) {
      members.addMemberInText(Access::Public, declaration.substr(0, 0), declaration, text);
    } else {
      members.addMember(Access::Public, "", declaration, text);
    }
  }
  std::size_t i = 0;
  for (auto it = members.begin(); it != members.end(); ++it, ++i) {
    SCOPED_TRACE(sizes[i]);
    const char* first = nullptr;
    std::size_t size = 0;
    (*it).member().forEachDeclarationPiece(
        [&](std::string_view code) {
          if (first == nullptr) first = code.data();
          size += code.size();
        },
        [](std::uint32_t) { ADD_FAILURE() << "no reference was given"; });
    EXPECT_EQ(first, text.data());
    EXPECT_EQ(size, sizes[i]);
  }
  EXPECT_EQ(i, 3u);
}

// Lists in an arena, nested classes of some depth among them, let go of
// their entries, and the arena's room serves the next header's lists: the
// sanitizer build sees any room used after it was given back, or lost.
TEST(MemberArenaTest, ListsInAnArenaAreDroppedAndItsRoomUsedAgain) {
  const std::string text = "comment\nint f();\n";
  const std::string_view comment = std::string_view(text).substr(0, 8);
  const std::string_view declaration = std::string_view(text).substr(8, 8);
  MemberArena arena;
  for (int header = 0; header < 3; ++header) {
    std::vector<std::unique_ptr<ClassDoc>> classes;
    for (int c = 0; c < 40; ++c) {  // more stores than one block of room holds
      auto doc = std::make_unique<ClassDoc>();
      doc->members.allocateFrom(&arena);
      ClassDoc* owner = doc.get();
      for (int depth = 0; depth < 3; ++depth) {
        owner->members.addMember(Access::Public, comment, declaration, text);
        owner = owner->members.addNestedClass(Access::Private);
      }
      for (int i = 0; i < 100; ++i) owner->members.addMember(Access::Private, comment, "", text);
      classes.push_back(std::move(doc));
    }
    for (const auto& doc : classes) {
      ASSERT_EQ(doc->members.size(), 2u);
      const ClassDoc* nested = (*std::next(doc->members.begin())).nestedClass();
      ASSERT_NE(nested, nullptr);
      EXPECT_EQ(declarationOf((*nested->members.begin()).member()), "int f();");
    }
    // Half dropped, half destroyed with their details, before the reset.
    for (std::size_t c = 0; c < classes.size(); c += 2) classes[c]->dropDetails();
    classes.clear();
    arena.reset();
  }
}

// Records stay where they were made across blocks, truncation and moves;
// each one, nested classes and all, is freed once (the sanitizer build
// tells a leak or a second free).
TEST(ClassRecordsTest, RecordsStayInPlaceUntilTruncatedOrDestroyed) {
  ClassRecords records;
  std::vector<ClassDoc*> made;
  for (int i = 0; i < 200; ++i) {  // a few blocks' worth
    ClassDoc* doc = records.make();
    doc->name = "Class" + std::to_string(i) + std::string(20, 'x');  // too long to be kept inline
    doc->baseNames.push_back("Base" + std::to_string(i));
    doc->members.addNestedClass(Access::Public)->name = "Nested" + doc->name;
    made.push_back(doc);
  }
  records.truncate(70);
  EXPECT_EQ(records.size(), 70u);
  ClassDoc* again = records.make();
  EXPECT_EQ(again, made[70]);  // the room of the records taken back is used again
  EXPECT_TRUE(again->name.empty() && again->members.empty());
  ClassRecords moved(std::move(records));
  EXPECT_EQ(moved.size(), 71u);
  EXPECT_EQ(records.size(), 0u);  // NOLINT(bugprone-use-after-move): left empty
  for (std::size_t i = 0; i < 70; ++i)
    ASSERT_EQ(made[i]->name, "Class" + std::to_string(i) + std::string(20, 'x')) << i;
}

// Names of every size, the empty one too, come back in order as they were
// appended, across the room's doublings; lists are equal by their names.
TEST(BaseNameListTest, KeepsNamesInOrderAndComparesThem) {
  std::vector<std::string> names = {"", "A", std::string(300, 'b'), ""};
  for (int i = 0; i < 100; ++i) names.push_back("Base" + std::to_string(i));
  BaseNameList list;
  for (const std::string& name : names) list.push_back(name);
  EXPECT_EQ(list.size(), names.size());
  EXPECT_EQ(list.strings(), names);
  BaseNameList same;
  same.assign(names);
  EXPECT_TRUE(same == list);
  names.back() += "x";
  BaseNameList other;
  other.assign(names);
  EXPECT_TRUE(other != list);
  list.editEach([](char* first, char* last) { std::fill(first, last, 'z'); });
  EXPECT_EQ(*std::next(list.begin()), "z");
  BaseNameList taken(std::move(list));
  EXPECT_TRUE(list.empty() && list.begin() == list.end());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(taken.size(), same.size());
  // A list short enough to be kept in itself moves the same way.
  BaseNameList small;
  small.push_back("C0");
  BaseNameList movedSmall(std::move(small));
  small.push_back("D");  // NOLINT(bugprone-use-after-move): left empty, in use again
  EXPECT_EQ(movedSmall.strings(), std::vector<std::string>{"C0"});
  EXPECT_EQ(small.strings(), std::vector<std::string>{"D"});
}

}  // namespace
}  // namespace kalipto
