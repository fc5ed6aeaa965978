#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/page_file.h"
#include "platform/text_file.h"
#include "platform/text_input.h"
#include "test_util.h"

namespace kalipto {
namespace platform {
namespace {

using kalipto::testing::readFile;
using kalipto::testing::ScopedTempDir;
using kalipto::testing::writeFile;

TEST(ReadTextFileTest, AppliesTextRules) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\r\r\n", "a\rb\r\n"},  // only a CR right before a LF goes
      {"\r\r\n\r\n\ra\r", "\r\n\n\ra\r"},
      {"ab\x1a"
       "cd\nef",
       "ab"},  // byte 26 ends the input
      {std::string("a\0b\n", 4), std::string("a\0b\n", 4)},
      {"\x1a", ""},
      {"", ""},
  };
  ScopedTempDir dir;
  // One string for every case, as a caller reading file after file uses it:
  // nothing of a longer text read before may be left over.
  std::string text = "stale bytes, more of them than any case has";
  for (const Case& c : cases) {
    writeFile(dir.file("h"), c.bytes);
    ASSERT_TRUE(readTextFile(dir.file("h"), &text));
    EXPECT_EQ(text, c.text);
  }
}

TEST(ReadTextFileTest, ReadAgainWithItsStampGivesTheSameText) {
  // A stamp tells whether the bytes were the text as they stood: a read of
  // the same version again then takes them so, and otherwise applies the
  // rules again.
  struct Case {
    std::string bytes;
    bool bytesAreText;
  } cases[] = {
      {"a\nb\n", true},          {"a\r\nb\r\n", false}, {"a\rb\n", false},
      {"ab\x1a\r\ncd\n", false}, {"ab\x1a", false},     {std::string("a\0b", 3), true},
  };
  ScopedTempDir dir;
  ReadRoom room;
  for (const Case& c : cases) {
    writeFile(dir.file("h"), c.bytes);
    FileStamp stamp;
    ASSERT_TRUE(readTextFile(dir.file("h"), &room, &stamp));
    const std::string text(room.text());
    EXPECT_EQ(stamp.bytesAreText, c.bytesAreText) << c.bytes;
    room.bytes.assign(room.bytes.size(), 'x');  // nothing of the first read may stay
    ASSERT_TRUE(readStampedTextFile(dir.file("h"), stamp, &room));
    EXPECT_EQ(room.text(), text) << c.bytes;
  }
}

TEST(ReadTextFileTest, RoomGrowsOnlyForALargerFile) {
  ScopedTempDir dir;
  ReadRoom room;
  std::size_t largest = 0;
  for (const std::size_t size : {10u, 1000u, 50u, 999u, 3u}) {
    const std::string bytes(size, 'a');
    writeFile(dir.file("h"), bytes);
    ASSERT_TRUE(readTextFile(dir.file("h"), &room));
    EXPECT_EQ(room.text(), bytes);
    largest = std::max(largest, size);
    // What it takes to see the end of the largest file in one read, and no more.
    EXPECT_LE(room.bytes.size(), largest + 1);
  }
  EXPECT_EQ(room.bytes.size(), 1001u);
}

TEST(PlainPrefixTest, EndsAtTheFirstByteThatIsNotPlain) {
  // Several blocks of the quick look and a tail: every byte value at their
  // edges, and one that is not plain at every place.
  const std::string clean(1100, 'a');
  std::vector<char> notPlain;
  for (int value = 0; value < 256; ++value) {
    const bool plain = (value >= 8 && value <= 11) || (value >= 32 && value <= 127);
    if (!plain) notPlain.push_back(static_cast<char>(value));
    for (const std::size_t at : {0u, 1u, 511u, 512u, 1023u, 1024u, 1099u}) {
      std::string bytes = clean;
      bytes[at] = static_cast<char>(value);
      EXPECT_EQ(plainPrefix(bytes.data(), bytes.size()), plain ? bytes.size() : at)
          << value << " at " << at;
    }
  }
  for (std::size_t at = 0; at < clean.size(); ++at) {
    std::string bytes = clean;
    bytes[at] = notPlain[at % notPlain.size()];
    EXPECT_EQ(plainPrefix(bytes.data(), bytes.size()), at);
  }
}

TEST(PlainPrefixTest, TextRulesGiveTheSameTextPastAPlainPrefix) {
  const std::string run(700, 'x');
  const std::string cases[] = {
      "a\r\nb\r\n",         run + "a\r\nb\r\n",         run + "a\rb\r\r\n" + run,
      run + "ab\x1a\r\ncd", run + "\xE9\r\n" + run,     run + run + "\n\x1a",
      run + "\t\n\v\b",     std::string("a\0b\r\n", 5),
  };
  for (const std::string& bytes : cases) {
    std::string quick = bytes, slow = bytes;
    bool quickAsIs = false, slowAsIs = true;
    const std::size_t plain = plainPrefix(quick.data(), quick.size());
    quick.resize(applyTextReadingRules(quick.data(), quick.size(), plain, &quickAsIs));
    slow.resize(applyTextReadingRules(slow.data(), slow.size(), 0, &slowAsIs));
    EXPECT_EQ(quick, slow) << bytes;
    EXPECT_EQ(quickAsIs, slowAsIs) << bytes;
  }
}

TEST(ReadTextFileTest, MissingFilesAndDirectoriesFail) {
  ScopedTempDir dir;
  std::string text = "stale";
  EXPECT_FALSE(readTextFile(dir.file("missing"), &text));
  EXPECT_TRUE(text.empty());
  text = "stale";
  EXPECT_FALSE(readTextFile(dir.path(), &text));
  EXPECT_TRUE(text.empty());
}

TEST(ReadTextFileTest, ReadErrorFailsLikeAnOpenFailure) {
  // This process's memory opens, and reading it from address 0 fails.
  KALIPTO_SKIP_WITHOUT_POSIX("Files of /proc");
  const std::string unreadable = "/proc/self/mem";
  if (!kalipto::testing::fileExists(unreadable)) GTEST_SKIP() << "no " << unreadable;
  std::string text = "stale";
  FileStamp stamp;
  EXPECT_FALSE(readTextFile(unreadable, &text, &stamp));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(stamp.valid);
}

TEST(ReadTextFileTest, FifoWithoutWriterReadsAsEmpty) {
  KALIPTO_SKIP_WITHOUT_POSIX("FIFOs");
  ScopedTempDir dir;
  ASSERT_TRUE(kalipto::testing::makeFifo(dir.file("pipe")));
  std::string text = "stale";
  EXPECT_TRUE(readTextFile(dir.file("pipe"), &text));
  EXPECT_EQ(text, "");
}

// Pages are written in blocks of a megabyte: the long texts here span
// several.
constexpr std::size_t kLongText = 2500000;

TEST(TextFileTest, StoresBytesAsGivenAndReplacesOldContents) {
  ScopedTempDir dir;
  writeFile(dir.file("p"), std::string(100000, 'x'));
  TextFile file(dir.file("p"), nullptr);
  ASSERT_TRUE(file.good());
  std::string big(kLongText, 'y');
  big[5] = '\n';
  file.write("a\nb\r\n", 5);
  file.write(big.data(), big.size());
  EXPECT_TRUE(file.close());
  EXPECT_FALSE(file.good());
  EXPECT_TRUE(file.close());
  EXPECT_TRUE(readFile(dir.file("p")) == "a\nb\r\n" + big);
}

TEST(TextFileTest, RewritesAnExistingFileInPlace) {
  std::string big;
  while (big.size() < kLongText) big += "linha " + std::to_string(big.size()) + "\r\n";
  std::string changedLate = big;
  changedLate[kLongText - 1000] ^= 1;

  struct Case {
    const char* label;
    std::string old;   // the file's bytes before
    std::string text;  // what is written, and then stored
    std::size_t piece = 1000;
  } cases[] = {
      {"identical", "a\r\nb", "a\r\nb"},
      {"identical, several blocks", big, big},
      {"identical, several blocks in one piece", big, big, kLongText},
      {"old one longer", "a\r\nbcd\r\n", "a\r\nb"},
      {"old one a part of the new one", "a\r", "a\r\nb"},
      {"differs in the middle", "abXde", "abcde"},
      {"differs at the first byte", "Xbc", "abc"},
      {"empty before", "", "a\r\nb"},
      {"empty now", "abc", ""},
      {"differs late in a long page", changedLate, big},
      {"differs late in a long page written in one piece", changedLate, big, kLongText},
      {"old one longer by several blocks", big + big, big},
      {"old one a part of a long page", big.substr(0, 1100000), big},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.file("p");
    writeFile(path, c.old);
    ASSERT_TRUE(kalipto::testing::setOldModificationTime(path));

    TextFile file(path, nullptr);
    ASSERT_TRUE(file.good());
    // In pieces, as pages are written.
    for (std::size_t at = 0; at < c.text.size(); at += c.piece)
      file.write(c.text.data() + at, std::min(c.piece, c.text.size() - at));
    EXPECT_TRUE(file.close());

    EXPECT_TRUE(readFile(path) == c.text);
    EXPECT_EQ(kalipto::testing::hasOldModificationTime(path), c.old == c.text);
  }
}

TEST(PageListingTest, FindsEachPageEntryAddedInAnyOrder) {
  using page_file::Entry;
  page_file::Listing listing;
  const std::pair<std::string, Entry> entries[] = {
      {"b.html", Entry::File},        {".", Entry::Other},     {"a.html", Entry::Link},
      {"..", Entry::Other},           {"a", Entry::Other},     {"a.htm", Entry::File},
      {"\xC3\xA9.html", Entry::File}, {"Z.html", Entry::File}, {".html", Entry::Other},
      {"x.html.bak", Entry::File},
  };
  for (const auto& entry : entries) listing.add(entry.first, entry.second);
  listing.sort();
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.first);
    const std::string& name = entry.first;
    const bool page = name.size() >= 5 && name.compare(name.size() - 5, 5, ".html") == 0;
    EXPECT_EQ(listing.find(name), page ? entry.second : Entry::Unknown);
  }
  for (const std::string missing : {"", "b", "a.html2", "c.html", "\xC3.html", "z.html", "html"}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(listing.find(missing), Entry::Unknown);
  }
  listing.clear();
  EXPECT_TRUE(listing.empty());
  EXPECT_EQ(listing.find("b.html"), Entry::Unknown);
}

// A run's folder holds tens of thousands of pages, whose names fill many
// of the listing's blocks; names of every length up to the longest a file
// system takes.
TEST(PageListingTest, FindsEveryEntryOfALargeFolder) {
  using page_file::Entry;
  constexpr Entry kKinds[] = {Entry::File, Entry::Link, Entry::Other, Entry::Unknown};
  constexpr std::size_t kCount = 30000;
  const auto nameOf = [](std::size_t i) {
    return std::string(i % 251, 'n') + std::to_string(i * 7919 % kCount) + ".html";
  };
  page_file::Listing listing;
  for (std::size_t i = 0; i < kCount; ++i) listing.add(nameOf(i), kKinds[i % 4]);
  listing.sort();
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < kCount; ++i) wrong += listing.find(nameOf(i)) != kKinds[i % 4];
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(listing.find(std::to_string(kCount) + ".html"), Entry::Unknown);
}

TEST(TextFileTest, UncreatableFileFailsWithoutCreatingAnything) {
  ScopedTempDir dir;
  TextFile file(dir.file("missing/p"), nullptr);
  EXPECT_FALSE(file.good());
  file.write("x", 1);
  EXPECT_FALSE(file.close());
  EXPECT_FALSE(kalipto::testing::fileExists(dir.file("missing")));
}

TEST(PageNameTest, RefusalsComeInOrderAndDifferByBuild) {
  using R = PageNameRefusal;
  struct Case {
    std::string name;
    R posix;
    R windows;
  } cases[] = {
      {"", R::Empty, R::Empty},
      {"a/b", R::Separator, R::Separator},
      {"c\\d", R::Separator, R::Separator},
      {"a:b/CON", R::Separator, R::Separator},  // the separator before what Windows refuses
      {"index", R::Index, R::Index},
      {"INDEX", R::None, R::Index},
      {"Ind\xC9x", R::None, R::None},  // no letter folds to an ASCII one
      {"CON", R::None, R::Unholdable},
      {"List<int>", R::None, R::Unholdable},
      {"tab\t", R::None, R::Unholdable},
      {"indexes", R::None, R::None},
      {"\xC0\xDE\xFF", R::None, R::None},
  };
  const bool windows = kalipto::testing::thisBuild() == kalipto::testing::Build::Windows;
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.name + "]");
    EXPECT_EQ(refusalOfPageName(c.name), windows ? c.windows : c.posix);
  }
}

TEST(PageNameTest, ASeparatorAnywhereInANameOfAnyLengthIsRefused) {
  // Names are read a word at a time, in words that may overlap: a
  // separator in each place of each length, and bytes next to a
  // separator's in value, or a bit away from it, that are none.
  for (std::size_t length = 1; length <= 24; ++length) {
    const std::string plain(length, 'x');
    for (const char near : {'.', '0', '[', ']', '\xAF', '\xDC', '\0'}) {
      SCOPED_TRACE(length);
      std::string name = plain;
      name[length / 2] = near;
      EXPECT_NE(refusalOfPageName(name), PageNameRefusal::Separator);
    }
    for (std::size_t at = 0; at < length; ++at) {
      for (const char separator : {'/', '\\'}) {
        std::string name = plain;
        name[at] = separator;
        SCOPED_TRACE("[" + name + "]");
        EXPECT_EQ(refusalOfPageName(name), PageNameRefusal::Separator);
      }
    }
  }
}

TEST(PageNameTest, OnlyANameWithTheIndexKeyIsRefusedAsTheIndex) {
  // Each byte in each place of a name of the index's length: the refusal
  // agrees with the key, the quick test of the first byte included.
  for (std::size_t at = 0; at < 5; ++at) {
    for (int byte = 1; byte < 256; ++byte) {
      std::string name = "index";
      name[at] = static_cast<char>(byte);
      if (name.find_first_of("/\\") != std::string::npos) continue;
      SCOPED_TRACE("[" + name + "]");
      EXPECT_EQ(refusalOfPageName(name) == PageNameRefusal::Index, pageNameKey(name) == "index");
    }
  }
}

TEST(PageNameTest, KeysTellPagesApartAsTheFileSystemDoes) {
  // Every one-letter page the system holds, written in byte order: a page
  // whose key an earlier one has is that one's file, and holds the last text
  // written to either name.
  ScopedTempDir dir;
  std::vector<std::string> names;
  std::map<std::string, std::string> lastOfKey;
  for (int byte = 1; byte < 256; ++byte) {
    const std::string name(1, static_cast<char>(byte));
    if (refusalOfPageName(name) != PageNameRefusal::None) continue;
    writeFile(dir.file(kalipto::testing::pageFileName(name)), name);
    names.push_back(name);
    lastOfKey[pageNameKey(name)] = name;
  }
  for (const std::string& name : names)
    EXPECT_EQ(readFile(dir.file(kalipto::testing::pageFileName(name))),
              lastOfKey[pageNameKey(name)])
        << "byte " << static_cast<int>(static_cast<unsigned char>(name[0]));
  EXPECT_EQ(kalipto::testing::listFolder(dir.path()).size(), lastOfKey.size());
}

class FindEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.h", "a.h", "B.h", ".hidden.h", "c.hpp", "sub/x.h", "sub/y.h"}) {
      if (std::string(name).rfind("sub/", 0) == 0)
        kalipto::testing::makeDirectory(dir_.file("sub"));
      kalipto::testing::writeFile(dir_.file(name), "");
    }
    previous_ = kalipto::testing::currentDirectory();
    ASSERT_FALSE(previous_.empty());
    ASSERT_TRUE(kalipto::testing::changeDirectory(dir_.path()));
  }
  void TearDown() override { ASSERT_TRUE(kalipto::testing::changeDirectory(previous_)); }

  static std::vector<std::string> paths(const std::string& pattern) {
    std::vector<std::string> found;
    for (const FoundEntry& entry : findEntries(pattern).entries)
      found.push_back(entry.path + "|" + entry.name);
    return found;
  }

  ScopedTempDir dir_;
  std::string previous_;
};

TEST_F(FindEntriesTest, ExpandsPatternsInByteOrder) {
  using List = std::vector<std::string>;
  // Where the system matches without regard to case and "B.h" is "b.h",
  // the end-to-end tests state what a pattern gives.
  if (kalipto::testing::thisBuild() == kalipto::testing::Build::Posix) {
    EXPECT_EQ(paths("*.h"), (List{"B.h|B.h", "a.h|a.h", "b.h|b.h"}));
    EXPECT_EQ(paths("?.h"), (List{"B.h|B.h", "a.h|a.h", "b.h|b.h"}));
  }
  EXPECT_EQ(paths(".*.h"), (List{".hidden.h|.hidden.h"}));
  EXPECT_EQ(paths("sub/*.h"), (List{"sub/x.h|x.h", "sub/y.h|y.h"}));
  EXPECT_EQ(paths("sub/x.h"), (List{"sub/x.h|x.h"}));
  EXPECT_EQ(paths("a.h"), (List{"a.h|a.h"}));
  EXPECT_EQ(paths("sub"), (List{"sub|sub"}));
  EXPECT_EQ(paths(dir_.path() + "/a*"), (List{dir_.path() + "/a.h|a.h"}));
}

TEST_F(FindEntriesTest, NamesAreNeverReplacedByOthers) {
  // "\xE9.h" is a file's own bytes on POSIX; on Windows, where names are
  // UTF-8 and the file the tests made is "\xC3\xA9.h", it names no file and
  // is given as typed, so that it is reported: never read as that file.
  kalipto::testing::writeFile(dir_.file("\xE9.h"), "/**\n*/\nclass E {\n};\n");
  const bool posix = kalipto::testing::thisBuild() == kalipto::testing::Build::Posix;
  EXPECT_EQ(paths("\xE9.h"), std::vector<std::string>{"\xE9.h|\xE9.h"});
  std::string text;
  EXPECT_EQ(readTextFile("\xE9.h", &text), posix);
  EXPECT_EQ(paths("\xE9*"),
            (posix ? std::vector<std::string>{"\xE9.h|\xE9.h"} : std::vector<std::string>{}));
}

TEST_F(FindEntriesTest, FindsNothingForMissingOrEmptyPatterns) {
  std::vector<std::string> patterns{"",    "missing/*.h", "missing/a.h", "sub/",
                                    "*.x", "s*b/x.h",     "a.h/*.h",     "a.h/x.h"};
  // "A.h" is "a.h" where the system matches without regard to case.
  if (kalipto::testing::thisBuild() == kalipto::testing::Build::Posix) patterns.push_back("A.h");
  for (const std::string& pattern : patterns) {
    SearchResult result = findEntries(pattern);
    EXPECT_TRUE(result.entries.empty()) << pattern;
    EXPECT_FALSE(result.failed) << pattern;
  }
}

TEST_F(FindEntriesTest, FoldersOutOfReachFailAndTheirPlainNamesAreGiven) {
  // Looking up anything under "loop", a link to itself, fails with ELOOP;
  // under a folder name longer than any name can be, with ENAMETOOLONG.
  KALIPTO_SKIP_WITHOUT_POSIX("Symbolic links");
  ASSERT_TRUE(kalipto::testing::makeSymlink("loop", "loop"));
  for (const std::string& folder : {std::string("loop"), std::string(300, 'd')}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(paths(folder + "/a.h"), std::vector<std::string>{folder + "/a.h|a.h"});
    EXPECT_FALSE(findEntries(folder + "/a.h").failed);
    SearchResult pattern = findEntries(folder + "/*.h");
    EXPECT_TRUE(pattern.failed);
    EXPECT_TRUE(pattern.entries.empty());
  }
}

}  // namespace
}  // namespace platform
}  // namespace kalipto
