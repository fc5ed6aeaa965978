// Runs of the real executable against faults: pages that cannot be written,
// hostile inputs, class names that point outside the working folder, and
// console streams that are closed, full or read by no one. Every run is
// checked on its console bytes, its exit status and the files it leaves
// behind: whatever it meets, the tool finishes, writes every page it can,
// reports what it could not do and writes nowhere but the working folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console_texts.h"
#include "platform/platform.h"
#include "test_util.h"

namespace kalipto {
namespace testing {
namespace {

// ---------------------------------------------------------------------------
// What a run should have written.

const std::string kHeadOpening =
    "<HTML><FONT FACE=\"Verdana\">\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"
    "<META NAME=\"Author\" CONTENT=\"Orvandel\">"
    "<META NAME=\"GENERATOR\" CONTENT=\"Mozilla/4.03 [pt] (WinNT; I) [Netscape]\">"
    "<HEAD><TITLE>";
const std::string kHeadClosing = "</TITLE></HEAD><BODY BACKGROUND=\"fundo.jpg\">";
const std::string kFoot =
    "<P><DL><HR WIDTH=\"100%\"><FONT SIZE=-2>Esta documenta&ccedil;&atilde;o foi gerada "
    "automaticamente com a ferramenta <A HREF=\"" KALIPTO_HOME_PAGE
    "\">KALIPTO</A>.</FONT></DL></P></BODY></FONT></HTML>\n";
const std::string kIndexLink = "<A class=\"normal\" href=\"index.html\">\xCDndice</A>";
const std::string kIndexTitle = "\xCDndice";

// The console bytes of a run: each file's announcement, ended by a line
// feed when it was read, then the generation's report.
std::string announce(const std::string& path, bool opened) {
  return texts::kLoading + path + (opened ? " \n" : " ");
}
std::string report(std::size_t pages) {
  return "Gerando..." + std::to_string(pages) + " paginas.\nPara ver o resultado abra index.html";
}
const std::string kOpenFailure = texts::kOpenFailure + "\n";
// After the failures of a run that read no header: nothing was written.
const std::string kNothingRead = texts::kNothingRead + "\n";
std::string writeFailure(const std::string& pagePath) {
  return texts::kWriteFailure + pagePath + "\n";
}
// |name| in the working folder, as the tool spells a page path.
std::string inWorkFolder(const std::string& name) {
  return std::string(".") + platform::kPathSeparator + name;
}

// One documented class with an empty body.
std::string documented(const std::string& head, const std::string& comment = "") {
  return "/**\n" + comment + "*/\n" + head + " {\n};\n";
}

// ---------------------------------------------------------------------------
// Looking at files without reading big ones whole.

// How often |needle| occurs in |text|.
std::size_t countIn(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size()))
    ++count;
  return count;
}

// How often |needle| occurs in the file, read in blocks.
std::size_t countInFile(const std::string& path, const std::string& needle) {
  std::size_t count = 0;
  std::string window;
  const std::size_t block = 1 << 20;
  for (std::uint64_t offset = 0;; offset += block) {
    std::string bytes = readRange(path, offset, block);
    if (bytes.empty()) break;
    window += bytes;
    count += countIn(window, needle);
    // Keep the tail that could begin a match across the block boundary.
    std::size_t keep = std::min(window.size(), needle.size() - 1);
    window.erase(0, window.size() - keep);
  }
  return count;
}

// Whether the page at |path| was written from head to foot: the head with
// |title| first, and last, for a class page, the link back to the index
// before the foot.
::testing::AssertionResult isCompletePage(const std::string& path, const std::string& title,
                                          bool classPage = true) {
  const long long size = fileSize(path);
  if (size < 0) return ::testing::AssertionFailure() << path << " is missing";
  const std::string head = crlf(kHeadOpening + title + kHeadClosing);
  const std::string foot = crlf((classPage ? kIndexLink : "") + kFoot);
  if (readRange(path, 0, head.size()) != head)
    return ::testing::AssertionFailure() << path << " does not start with the head of " << title;
  const long long footAt = size - static_cast<long long>(foot.size());
  if (footAt < static_cast<long long>(head.size()) ||
      readRange(path, static_cast<std::uint64_t>(footAt), foot.size()) != foot)
    return ::testing::AssertionFailure() << path << " does not end with the foot";
  return ::testing::AssertionSuccess();
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// ---------------------------------------------------------------------------
// Looking at a tree.

// Every entry below |root| but those below |skip|, with its type and size.
void listTree(const std::string& root, const std::string& skip, std::vector<std::string>* out) {
  for (const std::string& name : listFolder(root)) {
    const std::string path = root + platform::kPathSeparator + name;
    if (path == skip) continue;
    const bool folder = isDirectory(path);
    out->push_back(path + (folder ? "/" : " " + std::to_string(fileSize(path))));
    if (folder) listTree(path, skip, out);
  }
}

// ---------------------------------------------------------------------------
// Running the tool.

// How the tool is run: limits that end a hang on processor time (or, for a
// run blocked without using the processor, at twice that time) rather than
// on the test's timeout, and a runaway page on the file size. Where a test
// lowers the file-size limit, that limit is the fault under test (and the
// test needs a POSIX system); elsewhere it is a guard only.
RunOptions limited(std::uint64_t fileSize = kRunFileSizeCap, unsigned cpuSeconds = 120) {
  RunOptions options;
  options.fileSizeLimit = fileSize;
  options.cpuSeconds = cpuSeconds;
  return options;
}

// Equal bytes; on a difference, where it starts, without printing
// megabytes of console output.
::testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  return ::testing::AssertionFailure()
         << "sizes " << expected.size() << " and " << actual.size() << ", first difference at "
         << at << "\n  expected: ...\"" << expected.substr(from, 120) << "\"\n    actual: ...\""
         << actual.substr(from, 120) << "\"";
}

void expectRun(const RunResult& run, const std::string& out, const std::string& err, int status) {
  EXPECT_EQ(0, run.signal);
  EXPECT_EQ(status, run.status);
  EXPECT_TRUE(sameBytes(crlf(out), run.out)) << "standard output";
  EXPECT_TRUE(sameBytes(crlf(err), run.err)) << "standard error";
}

// ---------------------------------------------------------------------------
// Pages that cannot be written.

// Three classes in one header; the middle one's page is the one that fails.
const std::string kThreeClasses = documented("class Alpha", "Primeira.\n") +
                                  documented("class Beta", "Segunda.\n") +
                                  documented("class Gamma", "Terceira.\n");

TEST(PageFaultTest, DirectoryWherePageGoes) {
  struct Case {
    const char* blocked;  // page name whose path is a directory
  };
  for (const Case& c : {Case{"Beta"}, Case{"index"}}) {
    SCOPED_TRACE(c.blocked);
    ScopedTempDir dir;
    writeFile(dir.file("classes.h"), kThreeClasses);
    const std::string blocked = dir.file(std::string(c.blocked) + ".html");
    ASSERT_TRUE(makeDirectory(blocked));
    writeFile(blocked + "/keep", "kept");

    RunResult run = runTool(dir.path(), {"classes.h"}, limited());

    expectRun(run, announce("classes.h", true) + report(4),
              writeFailure(inWorkFolder(std::string(c.blocked) + ".html")), 2);
    EXPECT_EQ(sorted({"Alpha.html", "Beta.html", "Gamma.html", "classes.h", "index.html"}),
              listFolder(dir.path()));
    EXPECT_TRUE(isDirectory(blocked));
    EXPECT_EQ("kept", readFile(blocked + "/keep"));
    for (const char* page : {"Alpha", "Beta", "Gamma", "index"}) {
      if (page == std::string(c.blocked)) continue;
      const bool classPage = page != std::string("index");
      EXPECT_TRUE(
          isCompletePage(dir.file(page) + ".html", classPage ? page : kIndexTitle, classPage));
    }
  }
}

TEST(PageFaultTest, NameLongerThanTheFileSystemAllows) {
  // Windows limits whole paths (MAX_PATH) before names, and so this
  // test's own folder decides what fits there.
  KALIPTO_SKIP_WITHOUT_POSIX("Limits on the length of a name alone");
  // ".html" makes 255 bytes of the longest name a page file can have.
  const std::string longest(250, 'L');
  const std::string tooLong(251, 'T');
  ScopedTempDir dir;
  writeFile(dir.file("long.h"), documented("class Alpha") + documented("class " + longest) +
                                    documented("class " + tooLong) + documented("class Zeta"));

  RunResult run = runTool(dir.path(), {"long.h"}, limited());

  expectRun(run, announce("long.h", true) + report(5),
            writeFailure(inWorkFolder(tooLong + ".html")), 2);
  EXPECT_EQ(sorted({"Alpha.html", longest + ".html", "Zeta.html", "index.html", "long.h"}),
            listFolder(dir.path()));
  for (const std::string& page : {std::string("Alpha"), longest, std::string("Zeta")})
    EXPECT_TRUE(isCompletePage(dir.file(page) + ".html", page));
  EXPECT_TRUE(isCompletePage(dir.file("index.html"), kIndexTitle, false));
}

TEST(PageFaultTest, PathLongerThanMaxPath) {
  // A page whose full path is longer than the 260 characters of Windows's
  // old limit: the longest name a file can have, in a folder of its own.
  ScopedTempDir dir;
  const std::string name(250, 'L');
  ASSERT_GT(dir.path().size() + 1 + name.size() + 5, 260u);
  writeFile(dir.file("long.h"), documented("class " + name) + documented("class Zeta"));

  RunResult run = runTool(dir.path(), {"long.h"}, limited());

  expectRun(run, announce("long.h", true) + report(3), "", 0);
  EXPECT_EQ(sorted({name + ".html", "Zeta.html", "index.html", "long.h"}), listFolder(dir.path()));
  // The test's own file calls on Windows stop at the old limit.
  if (thisBuild() == Build::Posix) {
    EXPECT_TRUE(isCompletePage(dir.file(name) + ".html", name));
  }
}

TEST(PageFaultTest, DiskFullInTheMiddleOfAPage) {
  KALIPTO_SKIP_WITHOUT_POSIX("File-size limits");
  // Beta's page is big and the others small, so that a file-size limit
  // below Beta's size hits inside Beta's page alone.
  ScopedTempDir dir;
  const std::string bigComment(200000, 'b');
  writeFile(dir.file("big.h"), documented("class Alpha") +
                                   documented("class Beta", bigComment + "\n") +
                                   documented("class Gamma"));
  RunResult full = runTool(dir.path(), {"big.h"}, limited());
  ASSERT_EQ(0, full.status);
  const long long pageSize = fileSize(dir.file("Beta.html"));
  ASSERT_GT(pageSize, 200000);
  const std::string fullPage = readFile(dir.file("Beta.html"));

  struct Case {
    const char* label;
    long long limit;
  };
  // Half the page and one byte short fail; the page's own size still fits.
  // Each runs over a fresh folder and over an old, longer Beta page that
  // differs early, which is then rewritten in place up to the limit.
  for (const Case& c : {Case{"half", pageSize / 2}, Case{"one byte short", pageSize - 1},
                        Case{"exact fit", pageSize}}) {
    for (const bool oldPage : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (oldPage ? ", old page" : ""));
      for (const std::string& name : listFolder(dir.path())) {
        if (name == "big.h") continue;
        ASSERT_TRUE(removeFile(dir.file(name)));
      }
      if (oldPage) {
        std::string stale = fullPage + std::string(1000, 's');
        stale[200] ^= 1;
        writeFile(dir.file("Beta.html"), stale);
      }

      RunResult run = runTool(dir.path(), {"big.h"}, limited(static_cast<std::uint64_t>(c.limit)));

      const bool fits = c.limit >= pageSize;
      expectRun(run, announce("big.h", true) + report(4),
                fits ? "" : writeFailure(inWorkFolder("Beta.html")), fits ? 0 : 2);
      EXPECT_EQ(sorted({"Alpha.html", "Beta.html", "Gamma.html", "big.h", "index.html"}),
                listFolder(dir.path()));
      EXPECT_TRUE(isCompletePage(dir.file("Alpha.html"), "Alpha"));
      EXPECT_TRUE(isCompletePage(dir.file("Gamma.html"), "Gamma"));
      EXPECT_TRUE(isCompletePage(dir.file("index.html"), kIndexTitle, false));
      // What reached the disk is the page's beginning, up to the limit.
      const std::string written = readFile(dir.file("Beta.html"));
      EXPECT_EQ(fullPage.substr(0, static_cast<std::size_t>(c.limit)), written);
    }
  }
}

TEST(PageFaultTest, SpecialFilesWherePagesGoBecomePages) {
  KALIPTO_SKIP_WITHOUT_POSIX("FIFOs, sockets and devices");
  // Nothing is written into a FIFO, a socket or a device in a page's place
  // (a FIFO nobody reads would take the page, a device swallow it): the
  // entry goes and the page takes its place as a file of its own.
  const struct {
    const char* label;
    std::function<bool(const std::string&)> make;
  } cases[] = {{"a FIFO", makeFifo}, {"a socket", makeSocket}, {"a device", makeDevice}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.label);
    ScopedTempDir dir;
    writeFile(dir.file("classes.h"), kThreeClasses);
    if (!entry.make(dir.file("Beta.html"))) {
      std::printf("skipped %s: the system refused to make one here\n", entry.label);
      continue;
    }
    RunResult run = runTool(dir.path(), {"classes.h"}, limited());
    expectRun(run, announce("classes.h", true) + report(4), "", 0);
    EXPECT_TRUE(isPlainFile(dir.file("Beta.html")));
    for (const char* page : {"Alpha", "Beta", "Gamma"})
      EXPECT_TRUE(isCompletePage(dir.file(page) + ".html", page));
  }
}

TEST(PageFaultTest, LinksWherePagesGoAreReplaced) {
  // Beta's page name is planted as a link to something outside the working
  // folder. The link goes and the page takes its place as a file of its
  // own; what the link led to keeps its bytes.
  struct Case {
    const char* label;
    bool symbolic;  // a symbolic link; otherwise a second name of the victim
    std::function<bool(const std::string& victim, const std::string& page)> plant;
  };
  const auto symlink = [](const std::string& victim, const std::string& page) {
    return makeSymlink(victim, page);
  };
  const Case cases[] = {
      {"a link to a file", true,
       [&](const std::string& victim, const std::string& page) {
         writeFile(victim, "victim's bytes, longer than nothing" + std::string(5000, 'v'));
         return symlink(victim, page);
       }},
      {"a dangling link", true, symlink},
      {"a link to a folder", true,
       [&](const std::string& victim, const std::string& page) {
         return makeDirectory(victim) && symlink(victim, page);
       }},
      {"a link to a full device", true,
       [&](const std::string&, const std::string& page) { return symlink("/dev/full", page); }},
      {"a second name of a file", false,
       [](const std::string& victim, const std::string& page) {
         writeFile(victim, "victim's bytes");
         return makeHardLink(victim, page);
       }},
  };
  const bool posix = thisBuild() == Build::Posix;
  for (const Case& c : cases) {
    if (c.symbolic && !posix) continue;  // planted from here, no link is a reparse point
    SCOPED_TRACE(c.label);
    ScopedTempDir root;
    const std::string work = root.file("work");
    const std::string victim = root.file("victim");
    ASSERT_TRUE(makeDirectory(work));
    writeFile(work + platform::kPathSeparator + "classes.h", kThreeClasses);
    const std::string page = work + platform::kPathSeparator + "Beta.html";
    ASSERT_TRUE(c.plant(victim, page));
    std::vector<std::string> before;
    listTree(root.path(), work, &before);
    const std::string victimBytes =
        fileExists(victim) && !isDirectory(victim) ? readFile(victim) : "";

    RunResult run = runTool(work, {"classes.h"}, limited());

    expectRun(run, announce("classes.h", true) + report(4), "", 0);
    std::vector<std::string> after;
    listTree(root.path(), work, &after);
    EXPECT_EQ(before, after);
    if (fileExists(victim) && !isDirectory(victim)) {
      EXPECT_EQ(victimBytes, readFile(victim));
    }
    EXPECT_FALSE(isSymlinkOrFifo(page));
    for (const char* name : {"Alpha", "Beta", "Gamma"})
      EXPECT_TRUE(isCompletePage(work + platform::kPathSeparator + name + ".html", name));
  }
}

TEST(PageFaultTest, SecondNameOfAnIdenticalPageIsReplaced) {
  // A page that is already as the run makes it, but has a second name
  // outside the working folder: the page's own name becomes a file of its
  // own, so that a change through the other name no longer reaches it.
  ScopedTempDir root;
  const std::string work = root.file("work");
  ASSERT_TRUE(makeDirectory(work));
  writeFile(work + platform::kPathSeparator + "classes.h", kThreeClasses);
  ASSERT_EQ(0, runTool(work, {"classes.h"}, limited()).status);
  const std::string page = work + platform::kPathSeparator + "Beta.html";
  const std::string other = root.file("other");
  ASSERT_TRUE(makeHardLink(page, other));

  RunResult run = runTool(work, {"classes.h"}, limited());

  expectRun(run, announce("classes.h", true) + report(4), "", 0);
  writeFile(other, "changed through the other name");
  EXPECT_TRUE(isCompletePage(page, "Beta"));
}

// ---------------------------------------------------------------------------
// Inputs.

// Bytes of every value but the line feed, byte 26 and '/', from a fixed
// seed: binary data that reads to its end and holds no comment opener.
std::string garbage(std::size_t size) {
  std::string bytes;
  bytes.reserve(size);
  std::uint32_t state = 12345;
  while (bytes.size() < size) {
    state = state * 1103515245u + 12345u;
    char c = static_cast<char>(state >> 23);
    if (c == '\n' || c == 26 || c == '/') continue;
    bytes.push_back(c);
    if (bytes.size() % 97 == 0) bytes.push_back('\n');
  }
  return bytes;
}

struct InputCase {
  const char* label;
  std::function<void(const ScopedTempDir&)> make;  // writes the inputs
  std::vector<std::string> args;
  std::string out;  // console bytes, before crlf
  std::string err;
  int status;
  std::vector<std::string> pages;     // class page titles (page files are title + ".html")
  std::vector<std::string> leftOver;  // other entries of the folder besides index.html
};

void runInputCase(const InputCase& c) {
  SCOPED_TRACE(c.label);
  ScopedTempDir dir;
  c.make(dir);
  RunResult run = runTool(dir.path(), c.args, limited(kRunFileSizeCap, 20));
  expectRun(run, c.out, c.err, c.status);
  std::vector<std::string> expected = c.leftOver;
  expected.push_back("index.html");
  for (const std::string& page : c.pages) expected.push_back(page + ".html");
  EXPECT_EQ(sorted(expected), listFolder(dir.path()));
  EXPECT_TRUE(isCompletePage(dir.file("index.html"), kIndexTitle, false));
  for (const std::string& page : c.pages)
    EXPECT_TRUE(isCompletePage(dir.file(page + ".html"), page));
}

std::function<void(const ScopedTempDir&)> header(const std::string& name, const std::string& text) {
  return [name, text](const ScopedTempDir& dir) { writeFile(dir.file(name), text); };
}

TEST(InputFaultTest, DirectoryMatchedByAPattern) {
  runInputCase({"a directory matched by a pattern",
                [](const ScopedTempDir& dir) {
                  ASSERT_TRUE(makeDirectory(dir.file("dir.h")));
                  writeFile(dir.file("ok.h"), documented("class Ok"));
                },
                {"*.h"},
                announce("dir.h", false) + announce("ok.h", true) + report(2),
                kOpenFailure,
                2,
                {"Ok"},
                {"dir.h", "ok.h"}});
}

TEST(InputFaultTest, EntriesThatCannotBeRead) {
  KALIPTO_SKIP_WITHOUT_POSIX("Symbolic links, FIFOs and /proc");
  const std::string longFolder(300, 'd');
  const InputCase cases[] = {
      // The search finds the entry, which is gone by the time it is opened.
      {"an entry that vanished after the search",
       [](const ScopedTempDir& dir) {
         ASSERT_TRUE(makeSymlink("vanished.h", dir.file("gone.h")));
         writeFile(dir.file("ok.h"), documented("class Ok"));
       },
       {"*.h"},
       announce("gone.h", false) + announce("ok.h", true) + report(2),
       kOpenFailure,
       2,
       {"Ok"},
       {"gone.h", "ok.h"}},
      {"a symbolic link to itself",
       [](const ScopedTempDir& dir) {
         ASSERT_TRUE(makeSymlink("loop.h", dir.file("loop.h")));
         writeFile(dir.file("ok.h"), documented("class Ok"));
       },
       {"loop.h", "ok.h"},
       announce("loop.h", false) + announce("ok.h", true) + report(2),
       kOpenFailure,
       2,
       {"Ok"},
       {"loop.h", "ok.h"}},
      // This process's memory opens, and reading it from address 0 fails:
      // the header is reported, not taken as empty.
      {"a header whose read fails",
       [](const ScopedTempDir& dir) { writeFile(dir.file("ok.h"), documented("class Ok")); },
       {"/proc/self/mem", "ok.h"},
       announce("/proc/self/mem", false) + announce("ok.h", true) + report(2),
       kOpenFailure,
       2,
       {"Ok"},
       {"ok.h"}},
      // Nothing under "loop", a link to itself, can be looked up (ELOOP):
      // the plain name is passed on and fails to open, the pattern's folder
      // cannot be listed; both are reported.
      {"a folder in a loop of links",
       [](const ScopedTempDir& dir) {
         ASSERT_TRUE(makeSymlink("loop", dir.file("loop")));
         writeFile(dir.file("ok.h"), documented("class Ok"));
       },
       {"loop/a.h", "loop/*.h", "ok.h"},
       announce("loop/a.h", false) + announce("loop/*.h", false) + announce("ok.h", true) +
           report(2),
       kOpenFailure + kOpenFailure,
       2,
       {"Ok"},
       {"loop", "ok.h"}},
      {"a folder name longer than a name can be",
       header("ok.h", documented("class Ok")),
       {longFolder + "/a.h", longFolder + "/*.h", "ok.h"},
       announce(longFolder + "/a.h", false) + announce(longFolder + "/*.h", false) +
           announce("ok.h", true) + report(2),
       kOpenFailure + kOpenFailure,
       2,
       {"Ok"},
       {"ok.h"}},
      // Opening it must not wait for a writer, and reading it ends at once.
      {"a FIFO nobody writes to",
       [](const ScopedTempDir& dir) { ASSERT_TRUE(makeFifo(dir.file("pipe.h"))); },
       {"pipe.h"},
       announce("pipe.h", true) + report(1),
       "",
       0,
       {},
       {"pipe.h"}},
  };
  for (const InputCase& c : cases) runInputCase(c);
}

TEST(InputFaultTest, HeadersTooLargeForMemory) {
  // Under a limit on its address space the tool cannot hold an endless
  // device, nor a sparse file of several gigabytes: each is reported like a
  // header that cannot be read, and the headers around them are documented.
  KALIPTO_SKIP_WITHOUT_POSIX("Address-space limits");
  if (!canLimitAddressSpace()) GTEST_SKIP() << "this build reserves address space past any limit";
  if (!fileExists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  ScopedTempDir dir;
  writeFile(dir.file("a.h"), documented("class Alpha", "Primeira.\n"));
  ASSERT_TRUE(makeSparseFile(dir.file("huge.h"), std::uint64_t{6} << 30));
  writeFile(dir.file("z.h"), documented("class Zeta : public Alpha", "\xDAltima.\n"));
  RunOptions options = limited(kRunFileSizeCap, 20);
  options.addressSpaceLimit = std::uint64_t{256} << 20;

  RunResult run = runTool(dir.path(), {"a.h", "/dev/zero", "huge.h", "z.h"}, options);

  expectRun(run,
            announce("a.h", true) + announce("/dev/zero", false) + announce("huge.h", false) +
                announce("z.h", true) + report(3),
            kOpenFailure + kOpenFailure, 2);
  EXPECT_EQ(sorted({"Alpha.html", "Zeta.html", "a.h", "huge.h", "index.html", "z.h"}),
            listFolder(dir.path()));
  EXPECT_TRUE(isCompletePage(dir.file("index.html"), kIndexTitle, false));
  EXPECT_TRUE(isCompletePage(dir.file("Alpha.html"), "Alpha"));
  EXPECT_TRUE(isCompletePage(dir.file("Zeta.html"), "Zeta"));
  EXPECT_NE(std::string::npos, readFile(dir.file("Alpha.html")).find("Primeira."));
  EXPECT_NE(std::string::npos, readFile(dir.file("Zeta.html")).find("\xDAltima."));
}

TEST(InputFaultTest, EveryPageNotWrittenForWantOfMemoryIsSaid) {
  // A header of many classes under address-space limits from where the
  // header cannot be held to where every page fits. Each run is complete,
  // or names every page it did not write, or reports the header it could
  // not hold and writes no class page: never a page missing unsaid.
  KALIPTO_SKIP_WITHOUT_POSIX("Address-space limits");
  if (!canLimitAddressSpace()) GTEST_SKIP() << "this build reserves address space past any limit";
  constexpr int kClasses = 100000;
  std::string header;
  const auto className = [](int i) {
    std::string digits = std::to_string(i);
    return "Classe" + std::string(5 - digits.size(), '0') + digits;
  };
  for (int i = 0; i < kClasses; ++i) header += documented("class " + className(i), "Uma.\n");
  ScopedTempDir reference;
  writeFile(reference.file("big.h"), header);
  const RunResult whole = runTool(reference.path(), {"big.h"}, limited());
  ASSERT_EQ(0, whole.status) << whole.err;
  const long long indexSize = fileSize(reference.file("index.html"));
  const long long classSize = fileSize(reference.file(className(0) + ".html"));

  // A hundred thousand pages a run are made and removed fastest in memory.
  const std::string inMemory = isDirectory("/dev/shm") ? "/dev/shm" : "";
  std::printf("address space  outcome\n");
  for (unsigned megabytes = 32; megabytes <= 96; ++megabytes) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    ScopedTempDir dir(inMemory);
    writeFile(dir.file("big.h"), header);
    RunOptions options = limited();
    options.addressSpaceLimit = std::uint64_t{megabytes} << 20;
    const RunResult run = runTool(dir.path(), {"big.h"}, options);

    std::set<std::string> reported;
    bool headerFailed = false;
    std::istringstream lines(run.err);
    const std::string failure = texts::kWriteFailure + "./";
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(failure, 0) == 0)
        reported.insert(line.substr(failure.size()));
      else if (line + "\n" == kOpenFailure)
        headerFailed = true;
      else if (line + "\n" == kNothingRead && headerFailed)
        continue;  // the header was all there was, so nothing is written
      else
        ADD_FAILURE() << "not a failure message: " << line;
    }
    EXPECT_EQ(0, run.signal);
    EXPECT_EQ(run.err.empty() ? 0 : 2, run.status) << run.err.substr(0, 200);
    std::size_t missing = 0;
    for (int i = -1; i < kClasses; ++i) {
      const std::string page = i < 0 ? "index.html" : className(i) + ".html";
      const long long size = fileSize(dir.file(page));
      if (headerFailed) {
        if (i >= 0 && size >= 0) ++missing;  // a class page of a header not held
      } else if (reported.count(page) == 0 && size != (i < 0 ? indexSize : classSize)) {
        ++missing;
      }
    }
    EXPECT_EQ(0u, missing) << "pages not written, or written when the header was not held";
    std::printf("%9u MB  %s\n", megabytes,
                run.status == 0 ? "complete"
                : headerFailed  ? "header not held"
                                : (std::to_string(reported.size()) + " pages named").c_str());
  }
}

TEST(InputFaultTest, HeaderChangedBeforeItsPagesAreWritten) {
  KALIPTO_SKIP_WITHOUT_POSIX("FIFOs");
  // Class pages are written from the headers as loaded. When a header is
  // gone or different by the time its pages are written, its pages are
  // reported as failed; the pages of the other headers are written whole.
  struct Case {
    const char* label;
    std::function<void(const std::string&)> change;  // given the header's path
  };
  const Case cases[] = {
      {"removed", [](const std::string& path) { removeFile(path); }},
      {"rewritten",
       [](const std::string& path) {
         writeFile(path, documented("class Alpha", "Outra.\n") + documented("class Beta"));
       }},
      // As sync tools and "touch -r" leave it: only the change time, which
      // no program can set, shows the rewrite.
      {"rewritten at the same size, its modification time put back",
       [](const std::string& path) {
         writeFile(path, documented("class Alpha", "Outra....\n") + documented("class Beta"));
         ASSERT_TRUE(setOldModificationTime(path));
       }},
      // Neither is read: its stamp is compared before a byte is.
      {"replaced by a FIFO",
       [](const std::string& path) {
         removeFile(path);
         ASSERT_TRUE(makeFifo(path));
       }},
      {"replaced by a link to an endless device",
       [](const std::string& path) {
         removeFile(path);
         ASSERT_TRUE(makeSymlink("/dev/zero", path));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedTempDir dir;
    const std::string changed = dir.file("changed.h");
    writeFile(changed, documented("class Alpha", "Primeira.\n") + documented("class Beta"));
    ASSERT_TRUE(setOldModificationTime(changed));
    writeFile(dir.file("kept.h"), documented("class Gamma", "Terceira.\n"));
    ASSERT_TRUE(makeFifo(dir.file("wait.h")));
    // The tool's read of the FIFO waits until the header has changed: by
    // then it has loaded every header before it.
    RunOptions options = limited(kRunFileSizeCap, 20);
    options.heldFifo = dir.file("wait.h");
    options.releaseAfter = "Carregando wait.h ";
    options.beforeRelease = [&c, changed] { c.change(changed); };

    RunResult run = runTool(dir.path(), {"changed.h", "kept.h", "wait.h"}, options);

    expectRun(run,
              announce("changed.h", true) + announce("kept.h", true) + announce("wait.h", true) +
                  report(4),
              writeFailure(inWorkFolder("Alpha.html")) + writeFailure(inWorkFolder("Beta.html")),
              2);
    std::vector<std::string> files{"Alpha.html", "Beta.html", "Gamma.html",
                                   "index.html", "kept.h",    "wait.h"};
    if (fileExists(changed)) files.push_back("changed.h");
    EXPECT_EQ(sorted(files), listFolder(dir.path()));
    EXPECT_TRUE(isCompletePage(dir.file("Gamma.html"), "Gamma"));
    EXPECT_NE(std::string::npos, readFile(dir.file("Gamma.html")).find("Terceira."));
    // Neither the old comment nor the new one reaches Alpha's page.
    const std::string alpha = readFile(dir.file("Alpha.html"));
    EXPECT_EQ(std::string::npos, alpha.find("Primeira."));
    EXPECT_EQ(std::string::npos, alpha.find("Outra."));
    EXPECT_TRUE(isCompletePage(dir.file("index.html"), kIndexTitle, false));
  }
}

TEST(InputFaultTest, HeadersThatArePagesOfTheRun) {
  // Each header here is a file that a page of the run replaces: by its own
  // name (a class zz beside the header zz.html, the header index.html) or
  // through a link. Their classes' details are read before any page is
  // written, and their pages are whole.
  struct Case {
    const char* label;
    bool linked;  // the header zz.html is named through the link alias.h
  };
  for (const Case& c : {Case{"by name", false}, Case{"through a link", true}}) {
    SCOPED_TRACE(c.label);
    if (c.linked && thisBuild() != Build::Posix) continue;  // a POSIX fixture
    ScopedTempDir dir;
    writeFile(dir.file("zz.html"), documented("class zz", "Coment\xE1rio de zz.\n"));
    writeFile(dir.file("index.html"), documented("class Outra : public zz", "De index.\n"));
    if (c.linked) {
      ASSERT_TRUE(makeSymlink("zz.html", dir.file("alias.h")));
    }
    const std::string zz = c.linked ? "alias.h" : "zz.html";

    RunResult run = runTool(dir.path(), {zz, "index.html"}, limited());

    expectRun(run, announce(zz, true) + announce("index.html", true) + report(3), "", 0);
    EXPECT_TRUE(isCompletePage(dir.file("zz.html"), "zz"));
    EXPECT_TRUE(isCompletePage(dir.file("Outra.html"), "Outra"));
    EXPECT_TRUE(isCompletePage(dir.file("index.html"), kIndexTitle, false));
    EXPECT_NE(std::string::npos, readFile(dir.file("zz.html")).find("Coment\xE1rio de zz."));
    EXPECT_NE(std::string::npos, readFile(dir.file("Outra.html")).find("De index."));
  }
}

TEST(InputFaultTest, HeaderNamedThroughALinkInAPagesPlace) {
  KALIPTO_SKIP_WITHOUT_POSIX("Symbolic links");
  // The header is named by the link that stands where the index page goes:
  // the index replaces the link, and the header's details were read first.
  ScopedTempDir dir;
  ASSERT_TRUE(makeDirectory(dir.file("in")));
  ASSERT_TRUE(makeDirectory(dir.file("work")));
  const std::string header = documented("class Q", "Coment\xE1rio de Q.\n");
  writeFile(dir.file("in") + "/q.h", header);
  ASSERT_TRUE(makeSymlink("../in/q.h", dir.file("work") + "/index.html"));

  RunResult run = runTool(dir.file("work"), {"index.html"}, limited());

  expectRun(run, announce("index.html", true) + report(2), "", 0);
  EXPECT_TRUE(isPlainFile(dir.file("work") + "/index.html"));
  EXPECT_TRUE(isCompletePage(dir.file("work") + "/index.html", kIndexTitle, false));
  EXPECT_NE(std::string::npos, readFile(dir.file("work") + "/Q.html").find("Coment\xE1rio de Q."));
  EXPECT_EQ(header, readFile(dir.file("in") + "/q.h"));
}

TEST(InputFaultTest, NamesNoWindowsFileCanHoldNameNothing) {
  // "<", ">" and '"' are in no Windows file name, and the system's own
  // search would take them for wildcards: "a.hpp>" would find the backup
  // "a.hpp~". Typed, listed in a response file or checked, such a name is
  // one that is not there, with wildcards or without.
  ScopedTempDir dir;
  writeFile(dir.file("ok.h"), documented("class Ok"));
  writeFile(dir.file("a.hpp~"), documented("class Backup"));
  writeFile(dir.file("list"), "a.hpp<\n");
  for (const std::string name : {"a.hpp>", "a.hp<", "\"a.hpp\"", "a*>", "@list"}) {
    SCOPED_TRACE(name);
    // Elsewhere such names can be, and a pattern that matches nothing is no failure.
    if (name == "a*>" && thisBuild() != Build::Windows) continue;
    const std::string shown = name == "@list" ? "a.hpp<" : name;
    RunResult run = runTool(dir.path(), {"ok.h", name}, limited());
    expectRun(run, announce("ok.h", true) + announce(shown, false) + report(2), kOpenFailure, 2);
    EXPECT_FALSE(fileExists(dir.file("Backup.html")));
    RunResult check = runTool(dir.path(), {"--check", "ok.h", name}, limited());
    EXPECT_EQ(2, check.status);
    EXPECT_NE(std::string::npos, check.err.find(crlf(shown + ": " + kOpenFailure)));
    EXPECT_EQ(std::string::npos, check.out.find("Backup"));
  }
}

TEST(InputFaultTest, MalformedAndHostileText) {
  const std::string noise = garbage(1 << 20);
  std::string openers;
  for (int i = 0; i < 100000; ++i) openers += "/**\n";
  const std::string nul("\0", 1);

  const InputCase cases[] = {
      {"binary garbage around and inside a class",
       header("noise.h", noise + "\n/**\n" + noise + "\n*/\nclass Noise {\n" + noise + "\n};\n"),
       {"noise.h"},
       announce("noise.h", true) + report(2),
       "",
       0,
       {"Noise"},
       {"noise.h"}},
      // A zero byte ends its line's text: the opener and closer stand, and
      // the name is cut before the zero.
      {"zero bytes",
       header("zero.h", std::string(4096, '\0') + "\n/**" + nul + "tail\nDoc" + nul + "\n*/" + nul +
                            "\nclass Zero" + nul + "Hidden\n{\n};\n" + nul),
       {"zero.h"},
       announce("zero.h", true) + report(2),
       "",
       0,
       {"Zero"},
       {"zero.h"}},
      // The first opener's comment runs to the end of the file, and the
      // class head after it is empty: a class without a name.
      {"nothing but comment openers",
       header("openers.h", openers),
       {"openers.h"},
       announce("openers.h", true) + report(2),
       "",
       0,
       {},
       {"openers.h"}},
      {"no final line feed",
       header("last.h", "/**\n*/\nclass Last {\n};"),
       {"last.h"},
       announce("last.h", true) + report(2),
       "",
       0,
       {"Last"},
       {"last.h"}},
      {"an unclosed comment at the end",
       header("open.h", documented("class Closed") + "/**\nNever closed.\n"),
       {"open.h"},
       announce("open.h", true) + report(3),
       "",
       0,
       {"Closed"},
       {"open.h"}},
  };
  for (const InputCase& c : cases) runInputCase(c);
}

TEST(InputFaultTest, LongLinesStayWhole) {
  ScopedTempDir dir;
  const std::string longLine = "<I>" + std::string(10 << 20, 'x') + "</I>";
  writeFile(dir.file("long.h"), documented("class Long", longLine + "\n"));
  RunResult run = runTool(dir.path(), {"long.h"}, limited());
  expectRun(run, announce("long.h", true) + report(2), "", 0);
  EXPECT_EQ(sorted({"Long.html", "index.html", "long.h"}), listFolder(dir.path()));
  EXPECT_TRUE(isCompletePage(dir.file("Long.html"), "Long"));
  EXPECT_EQ(1u, countInFile(dir.file("Long.html"), longLine + "\r\n"));
}

TEST(InputFaultTest, MillionNestedClasses) {
  const int depth = 1000000;
  ScopedTempDir dir;
  std::string text = "/**\n*/\nclass Top {\n";
  for (int i = 0; i < depth; ++i) text += "/**\n*/\nclass N {\n";
  for (int i = 0; i <= depth; ++i) text += "};\n";
  writeFile(dir.file("deep.h"), text);
  text.clear();

  RunResult run = runTool(dir.path(), {"deep.h"}, limited());

  expectRun(run, announce("deep.h", true) + report(2), "", 0);
  EXPECT_EQ(sorted({"Top.html", "deep.h", "index.html"}), listFolder(dir.path()));
  EXPECT_TRUE(isCompletePage(dir.file("Top.html"), "Top"));
  EXPECT_EQ(static_cast<std::size_t>(depth),
            countInFile(dir.file("Top.html"), "<H1 CLASS=\"h1\">N</H1>"));
}

TEST(InputFaultTest, HierarchyMillionLevelsDeep) {
  // A chain L/0000000 <- L/0000001 <- ... where each class also names A,
  // which names itself: A sorts first, so each chain class's first parent
  // is A and its ancestry line stays short, and A, on its own cycle, is no
  // root and lists the chain only once, under L/0000000. The chain's names
  // hold a '/', so they get no page files: the index is what is under test,
  // and a million page files would cost minutes of disk work.
  const int depth = 1000000;
  auto chainName = [](int i) {
    char name[16];
    std::snprintf(name, sizeof name, "L/%07d", i);
    return std::string(name);
  };
  ScopedTempDir dir;
  std::string text = documented("class A : public A") + documented("class " + chainName(0));
  std::string failures;
  for (int i = 1; i < depth; ++i)
    text += documented("class " + chainName(i) + " : public A, public " + chainName(i - 1));
  for (int i = 0; i < depth; ++i) failures += writeFailure(inWorkFolder(chainName(i) + ".html"));
  writeFile(dir.file("chain.h"), text);
  text.clear();

  RunResult run = runTool(dir.path(), {"chain.h"}, limited());

  expectRun(run, announce("chain.h", true) + report(depth + 2), failures, 2);
  EXPECT_EQ(sorted({"A.html", "chain.h", "index.html"}), listFolder(dir.path()));
  EXPECT_TRUE(isCompletePage(dir.file("A.html"), "A"));
  ASSERT_TRUE(isCompletePage(dir.file("index.html"), kIndexTitle, false));
  const std::string index = readRange(dir.file("index.html"), 0,
                                      static_cast<std::size_t>(fileSize(dir.file("index.html"))));
  // Each chain class once in the tree and once in the alphabetical list,
  // by its name alone, as it has no page.
  EXPECT_EQ(2u * depth, countIn(index, "L/"));
  EXPECT_EQ(std::string::npos, index.find("href=\"L/"));
  // The deepest class closes every level of the tree, down from the top.
  const std::string deepest = chainName(depth - 1);
  std::size_t at = index.find(deepest);
  ASSERT_NE(std::string::npos, at);
  at += deepest.size();
  std::string closes;
  for (int i = 0; i < depth; ++i) closes += "</DIR>";
  closes += "<P CLASS=\"t\">Lista";
  EXPECT_EQ(0, index.compare(at, closes.size(), closes));
}

TEST(InputFaultTest, CyclesReachableFromARoot) {
  // Root is a root; Self names itself and Root; One and Two name each
  // other, One also Root; Far and Near form a cycle no root reaches.
  ScopedTempDir dir;
  writeFile(dir.file("cycles.h"),
            documented("class Root") + documented("class Self : public Root, public Self") +
                documented("class One : public Root, public Two") +
                documented("class Two : public One") + documented("class Far : public Near") +
                documented("class Near : public Far"));

  // A cycle that did not end would run into these limits at once.
  RunResult run = runTool(dir.path(), {"cycles.h"}, limited(std::uint64_t{1} << 20, 20));

  expectRun(run, announce("cycles.h", true) + report(7), "", 0);
  const char* pages[] = {"Far", "Near", "One", "Root", "Self", "Two"};
  std::vector<std::string> files{"cycles.h", "index.html"};
  for (const char* page : pages) files.push_back(std::string(page) + ".html");
  EXPECT_EQ(sorted(files), listFolder(dir.path()));
  EXPECT_TRUE(isCompletePage(dir.file("index.html"), kIndexTitle, false));
  for (const char* page : pages) {
    EXPECT_TRUE(isCompletePage(dir.file(page) + ".html", page));
    EXPECT_LT(fileSize(dir.file(page) + ".html"), 2048) << page;
  }
  EXPECT_LT(fileSize(dir.file("index.html")), 4096);
}

TEST(InputFaultTest, StackedDiamondsEndAtTheFileSizeLimit) {
  KALIPTO_SKIP_WITHOUT_POSIX("File-size limits");
  // A0 and B0 are roots; A(i) and B(i) both name A(i-1) and B(i-1). The tree
  // writes a class under every path to it, so each level doubles the index
  // page: a header of 3.6 KB asks for many terabytes. The run must still end
  // once the page can take no more, report it, and write every class page.
  const int levels = 40;
  ScopedTempDir dir;
  std::string text = documented("class A0") + documented("class B0");
  std::vector<std::string> pages{"A0", "B0"};
  for (int i = 1; i < levels; ++i) {
    const std::string bases =
        " : public A" + std::to_string(i - 1) + ", public B" + std::to_string(i - 1);
    for (const char* side : {"A", "B"}) {
      const std::string name = side + std::to_string(i);
      text += documented("class " + name + bases);
      pages.push_back(name);
    }
  }
  writeFile(dir.file("diamonds.h"), text);

  RunResult run = runTool(dir.path(), {"diamonds.h"}, limited(std::uint64_t{64} << 20, 30));

  ASSERT_EQ(0, run.signal) << "the run did not end in 30 s of processor time";
  expectRun(run, announce("diamonds.h", true) + report(pages.size() + 1),
            writeFailure(inWorkFolder("index.html")), 2);
  EXPECT_EQ(fileSize(dir.file("index.html")), 64 << 20);
  for (const std::string& page : pages) EXPECT_TRUE(isCompletePage(dir.file(page + ".html"), page));
}

// ---------------------------------------------------------------------------
// Runs into one folder at once.

using Files = std::map<std::string, std::string>;

Files filesIn(const std::string& dir) {
  Files files;
  for (const std::string& name : listFolder(dir))
    files[name] = readFile(dir + platform::kPathSeparator + name);
  return files;
}

// The folder that holds |first|, once |second| is written into it.
Files oneAfterTheOther(const Files& first, const Files& second) {
  Files folder = first;
  for (const auto& file : second) folder[file.first] = file.second;
  return folder;
}

// A header of |count| classes named as those of every other such header,
// with comments of their own, and one class of its own, |own|.
std::string sharedNames(int count, const std::string& comment, const std::string& own) {
  std::string text = documented("class " + own, comment);
  for (int i = 0; i < count; ++i)
    text += documented("class Comum" + std::to_string(i) + " : public " + own, comment);
  return text;
}

const std::string kWaiting = texts::kWaiting + "\n";

// Two runs with different headers, started at once into one empty folder,
// leave it as one run after the other would: every page that of one run,
// the index and the pages it links to from the same one. The runs' pages
// share their names and differ in their bytes, so that pages written
// through each other would show. A run that waits says so, once.
void expectRunsTakeTurns(unsigned folderMode) {
  constexpr int kTrials = 10;
  ScopedTempDir root;
  ASSERT_TRUE(makeDirectory(root.file("in")));
  writeFile(root.file("in") + platform::kPathSeparator + "a.h",
            sharedNames(300, "Da primeira execu\xE7\xE3o.\n", "SoPrimeira"));
  writeFile(root.file("in") + platform::kPathSeparator + "b.h",
            sharedNames(300, "Da segunda, com um coment\xE1rio mais longo que o da primeira.\n",
                        "SoSegunda"));
  const std::vector<std::vector<std::string>> runs = {{"../in/a.h"}, {"../in/b.h"}};
  std::vector<RunResult> alone;
  std::vector<Files> pages;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string folder = root.file("alone" + std::to_string(i));
    ASSERT_TRUE(makeDirectory(folder));
    alone.push_back(runTool(folder, runs[i], limited()));
    ASSERT_EQ(0, alone.back().status) << alone.back().err;
    pages.push_back(filesIn(folder));
  }
  const Files firstThenSecond = oneAfterTheOther(pages[0], pages[1]);
  const Files secondThenFirst = oneAfterTheOther(pages[1], pages[0]);

  int endedFirstThenSecond = 0, endedSecondThenFirst = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const std::string folder = root.file("together" + std::to_string(trial));
    ASSERT_TRUE(makeDirectory(folder));
    if (folderMode != 0) {
      ASSERT_TRUE(setMode(folder, folderMode));
    }

    const std::vector<RunResult> together = runToolsTogether(folder, runs, limited());

    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(0, together[i].status) << together[i].err;
      EXPECT_EQ(alone[i].out, together[i].out);
      if (!together[i].err.empty()) {
        EXPECT_EQ(crlf(kWaiting), together[i].err);
      }
    }
    if (folderMode != 0) {
      ASSERT_TRUE(setMode(folder, 0700));
    }
    const Files left = filesIn(folder);
    if (left == firstThenSecond) {
      ++endedFirstThenSecond;
    } else if (left == secondThenFirst) {
      ++endedSecondThenFirst;
    } else {
      std::size_t mixed = 0;
      for (const auto& file : left)
        if (file.second != pages[0][file.first] && file.second != pages[1][file.first]) ++mixed;
      ADD_FAILURE() << "the folder is as neither run after the other left it: " << left.size()
                    << " files, " << mixed << " of them pages of neither run";
    }
  }
  std::printf(
      "%d trials: %d ended as the second run after the first, %d as the first after the "
      "second\n",
      kTrials, endedFirstThenSecond, endedSecondThenFirst);
}

TEST(ConcurrentRunTest, RunsIntoOneFolderTakeTurns) { expectRunsTakeTurns(0); }

TEST(ConcurrentRunTest, RunsIntoAFolderThatCannotBeReadTakeTurns) {
  KALIPTO_SKIP_WITHOUT_POSIX("Folder modes");
  expectRunsTakeTurns(0333);
}

TEST(ConcurrentRunTest, ARunThatWaitsSaysSoOnce) {
  KALIPTO_SKIP_WITHOUT_POSIX("Held FIFOs");
  // This test holds the folder's lock as another run would, and lets it go
  // once the tool has said that it waits.
  ScopedTempDir dir;
  writeFile(dir.file("classes.h"), kThreeClasses);
  ASSERT_TRUE(makeFifo(dir.file("held")));
  auto lock = std::make_unique<platform::FolderLock>(dir.path(), [] {});
  ASSERT_TRUE(lock->held());
  RunOptions options = limited();
  options.errorIntoOutput = true;
  options.heldFifo = dir.file("held");
  options.releaseAfter = crlf(kWaiting);
  bool waitedFor = false;
  options.beforeRelease = [&] {
    waitedFor = true;
    lock.reset();
  };

  const RunResult run = runTool(dir.path(), {"classes.h"}, options);

  EXPECT_TRUE(waitedFor);
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(crlf(announce("classes.h", true) + kWaiting + report(4)), run.out);
}

// ---------------------------------------------------------------------------
// Path safety.

TEST(PathSafetyTest, ClassNamesStayInTheWorkingFolder) {
  // The working folder, with a subfolder "a" that would take "a/b", sits
  // in a scratch folder beside "outside", the target of an absolute name.
  ScopedTempDir root;
  const std::string work = root.file("work");
  const std::string outside = root.file("outside");
  ASSERT_TRUE(makeDirectory(work));
  ASSERT_TRUE(makeDirectory(outside));
  ASSERT_TRUE(makeDirectory(work + "/a"));
  writeFile(outside + "/x.html", "untouched");
  const std::string absolute = outside + "/x";
  writeFile(work + "/names.h", documented("class ../x") + documented("class " + absolute) +
                                   documented("class a/b") + documented("class ..\\x") +
                                   documented("class") + documented("class .") +
                                   documented("class Ok"));
  std::vector<std::string> before;
  listTree(root.path(), work, &before);

  RunResult run = runTool(work, {"names.h"}, limited());

  // Page order is name order: "", ".", "../x", "..\x", the absolute name,
  // "Ok", "a/b".
  expectRun(run, announce("names.h", true) + report(8),
            writeFailure(inWorkFolder("../x.html")) + writeFailure(inWorkFolder("..\\x.html")) +
                writeFailure(inWorkFolder(absolute + ".html")) +
                writeFailure(inWorkFolder("a/b.html")),
            2);
  std::vector<std::string> after;
  listTree(root.path(), work, &after);
  EXPECT_EQ(before, after);
  EXPECT_EQ("untouched", readFile(outside + "/x.html"));
  EXPECT_EQ(sorted({"..html", "Ok.html", "a", "index.html", "names.h"}), listFolder(work));
  EXPECT_EQ(std::vector<std::string>{}, listFolder(work + "/a"));
  EXPECT_TRUE(isCompletePage(work + "/..html", "."));
  EXPECT_TRUE(isCompletePage(work + "/Ok.html", "Ok"));
}

// ---------------------------------------------------------------------------
// Console streams.

TEST(ConsoleFaultTest, ClosedOrFullStreams) {
  enum Fault { Closed, Full, ReaderGone };
  struct Case {
    const char* label;
    std::vector<int> fds;
    Fault fault;
  };
  const Case cases[] = {
      {"stdin closed", {0}, Closed},
      {"stdout closed", {1}, Closed},
      {"stderr closed", {2}, Closed},
      {"all closed", {0, 1, 2}, Closed},
      {"stdout full", {1}, Full},
      {"stderr full", {2}, Full},
      {"stdout and stderr full", {1, 2}, Full},
      {"stdout on a pipe whose reader has gone", {1}, ReaderGone},
      {"stderr on a pipe whose reader has gone", {2}, ReaderGone},
  };
  KALIPTO_SKIP_WITHOUT_POSIX("Closed and full console streams");
  if (!fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedTempDir dir;
    writeFile(dir.file("a.h"), documented("class Alpha") + documented("class Beta"));
    ASSERT_TRUE(makeSymlink("vanished.h", dir.file("gone.h")));
    RunOptions options = limited();
    (c.fault == Closed ? options.closedStreams
     : c.fault == Full ? options.fullStreams
                       : options.readerlessStreams) = c.fds;

    RunResult run = runTool(dir.path(), {"a.h", "gone.h"}, options);

    const bool outLost = std::count(c.fds.begin(), c.fds.end(), 1) > 0;
    const bool errLost = std::count(c.fds.begin(), c.fds.end(), 2) > 0;
    EXPECT_EQ(0, run.signal);
    EXPECT_EQ(2, run.status);
    EXPECT_TRUE(sameBytes(
        outLost ? "" : crlf(announce("a.h", true) + announce("gone.h", false) + report(3)),
        run.out));
    EXPECT_TRUE(sameBytes(errLost ? "" : crlf(kOpenFailure), run.err));
    EXPECT_EQ(sorted({"Alpha.html", "Beta.html", "a.h", "gone.h", "index.html"}),
              listFolder(dir.path()));
    EXPECT_TRUE(isCompletePage(dir.file("Alpha.html"), "Alpha"));
    EXPECT_TRUE(isCompletePage(dir.file("Beta.html"), "Beta"));
    EXPECT_TRUE(isCompletePage(dir.file("index.html"), kIndexTitle, false));
  }
}

}  // namespace
}  // namespace testing
}  // namespace kalipto
