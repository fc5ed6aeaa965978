// Runs of the real kalipto executable in a scratch folder: console bytes on
// each stream, exit status and the page files.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console_texts.h"
#include "platform/platform.h"
#include "platform/wildcard.h"
#include "scan/findings.h"
#include "test_util.h"

namespace kalipto {
namespace {

using kalipto::testing::Build;
using kalipto::testing::crlf;
using kalipto::testing::fileExists;
using kalipto::testing::hasOldModificationTime;
using kalipto::testing::listFolder;
using kalipto::testing::makeDirectory;
using kalipto::testing::makeSymlink;
using kalipto::testing::readFile;
using kalipto::testing::RunOptions;
using kalipto::testing::RunResult;
using kalipto::testing::runTool;
using kalipto::testing::ScopedTempDir;
using kalipto::testing::setOldModificationTime;
using kalipto::testing::sourcePath;
using kalipto::testing::thisBuild;
using kalipto::testing::toolPath;
using kalipto::testing::writeFile;

using Names = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Everything the builds may do differently, in one place. Every other
// expectation of these tests holds for both, byte for byte.
//
// - Page paths in messages join the folder and the name with the system's
//   separator: "./Name.html" and ".\Name.html" (see inWorkFolder).
// - Both match patterns with the tool's own wildcards against each entry's
//   own (long) name, never "." or "..", and load the matches in the byte
//   order of their UTF-8 names. Windows compares names as its file system
//   does, without regard to case, lets '*' and '?' match a leading dot and
//   '?' one character, takes '\' for a separator too, and announces a name
//   without wildcards as the system spells it. The POSIX build compares
//   bytes, case-sensitively, '?' one byte, and a wildcard never matches a
//   leading dot.
// - Windows files are named without regard to case, so fixtures whose
//   names differ only in case are one file there.
// - Names on the console: the POSIX build writes a name's bytes as the
//   system gave them; Windows names files in UTF-16 and writes each
//   character that ISO-8859-1 has as that byte, any other as '?'.
// - Headers named like a device (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM
//   and LPT with a digit 1-9 or a superscript 1-3; alone or before a dot,
//   in any case) are never opened on Windows and are reported like a file
//   that cannot be opened; elsewhere they are files like any other.
// - A page the file system cannot hold as a file of its own gets none and
//   is reported: everywhere the index page's own name; on Windows in any
//   letter case, and also the device names above and names holding one of
//   <>:"|?* or a byte below 32. A class without a page of its own is named
//   by a plain label where the pages would link to it, so on Windows for
//   these names too.
// - Page files of names with bytes 128-255 are stored under the UTF-8 form
//   of the name on POSIX and under its characters on Windows; the tests'
//   file calls read both as pageFileName() says.
struct BuildDifference {
  std::string key;  // the pattern run, or the class name a page is named after
  Names posix;      // what the POSIX build loads, or the page it writes
  Names windows;    // the same for the Windows build
};

// Files loaded for a pattern, over the fixture of
// PatternsMatchStarAndQuestionMarkInByteOrder, then over that of
// DotEntriesAreNeverMatched.
const BuildDifference kPatternDifferences[] = {
    {"*.h",
     {"B.h", "[ab].h", "_.h", "a.h", "ab.h", "b.h", "\xE9.h"},
     {".hidden.h", "[ab].h", "_.h", "a.h", "ab.h", "b.h", "\xE9.h"}},
    {"?.h", {"B.h", "_.h", "a.h", "b.h", "\xE9.h"}, {"_.h", "a.h", "b.h", "\xE9.h"}},
    {"*.H", {"A.H"}, {".hidden.h", "[ab].h", "_.h", "a.h", "ab.h", "b.h", "\xE9.h"}},
    {"A.h", {}, {"a.h"}},
    {"\xC9.h", {}, {"\xE9.h"}},
    {"sub\\*.h", {}, {"sub\\a.h", "sub\\z.h"}},
    {"*", {"a.h"}, {".b.h", "a.h"}},
    {"*.*", {"a.h"}, {".b.h", "a.h"}},
};

// The page written for a class of that name, none where it is refused: one
// kind of name a row, with near misses that get a page on both.
const BuildDifference kPageNameDifferences[] = {
    {"index", {}, {}},
    {"Index", {"Index"}, {}},
    {"CON", {"CON"}, {}},
    {"nul", {"nul"}, {}},
    {"Aux.h", {"Aux.h"}, {}},
    {"prn", {"prn"}, {}},
    {"COM1", {"COM1"}, {}},
    {"lpt9.x", {"lpt9.x"}, {}},
    {"COM\xB9", {"COM\xB9"}, {}},
    {"lpt\xB3.h", {"lpt\xB3.h"}, {}},
    {"CONIN$", {"CONIN$"}, {}},
    {"conout$.x", {"conout$.x"}, {}},
    {"List<int>", {"List<int>"}, {}},
    {"a:b", {"a:b"}, {}},
    {"say\"hi\"", {"say\"hi\""}, {}},
    {"a|b", {"a|b"}, {}},
    {"why?", {"why?"}, {}},
    {"a*b", {"a*b"}, {}},
    {"bell\x07", {"bell\x07"}, {}},
    // Near misses, pages on both.
    {"COM0", {"COM0"}, {"COM0"}},
    {"COM\xB4", {"COM\xB4"}, {"COM\xB4"}},
    {"CONSOLE", {"CONSOLE"}, {"CONSOLE"}},
    {"indexes", {"indexes"}, {"indexes"}},
};

const Names& onThisBuild(const BuildDifference& difference) {
  return thisBuild() == Build::Windows ? difference.windows : difference.posix;
}

// This build's files for the pattern |key|.
Names onThisBuild(const std::string& key) {
  for (const BuildDifference& difference : kPatternDifferences)
    if (difference.key == key) return onThisBuild(difference);
  ADD_FAILURE() << "no build difference for " << key;
  return {};
}

// |name| in the working folder, as the tool spells a page path.
std::string inWorkFolder(const std::string& name) {
  return std::string(".") + platform::kPathSeparator + name;
}

const std::string kOpenFailure = testing::texts::kOpenFailure + "\r\n";
const std::string kNothingRead = testing::texts::kNothingRead + "\r\n";

// What the standard output shows for these loaded files and page count.
std::string loading(const Names& files) {
  std::string out;
  for (const std::string& file : files) out += testing::texts::kLoading + file + " \r\n";
  return out;
}

std::string report(std::size_t pages) {
  return "Gerando..." + std::to_string(pages) + " paginas.\r\nPara ver o resultado abra index.html";
}

std::string link(const std::string& name) {
  return "<A class=\"normal\" href=\"" + name + ".html\">" + name + "</A>";
}

std::string include(const std::string& header) {
  return "<B><P CLASS=\"t\">#include \"" + header + "\"</P></B>";
}

// A header documenting one empty class.
std::string header(const std::string& className, const std::string& comment = "Uma classe.") {
  return "/**\n" + comment + "\n*/\nclass " + className + " {\n};\n";
}

const char kSolids[] =
    "// S\xF3lidos.\n"
    "#include <vector>\n"
    "\n"
    "/**\n"
    "A forma de tudo.\n"
    "*/\n"
    "class Shape {\n"
    "};\n"
    "\n"
    "/**\n"
    "Tudo que tem nome.\n"
    "*/\n"
    "class Named {\n"
    "};\n"
    "\n"
    "/**\n"
    "Uma forma com volume.\n"
    "*/\n"
    "class Solid : public Shape {\n"
    "};\n"
    "\n"
    "/**\n"
    "    Um s\xF3lido de seis faces <I>iguais</I>.\n"
    "    Veja as arestas & faces.\n"
    "*/\n"
    "class Cube : public Solid, public Named {\n"
    "public:\n"
    "    /**\n"
    "    As faces, na ordem <B>habitual</B>.\n"
    "    */\n"
    "    std::vector<Face> faces() const { return faces_; }\n"
    "private:\n"
    "    /**\n"
    "    Medida da aresta.\n"
    "    */\n"
    "    double edge_;\n"
    "    std::vector<Face> faces_;\n"
    "};\n"
    "\n"
    "/**\n"
    "Um cubo em quatro dimens\xF5"
    "es.\n"
    "*/\n"
    "class Tesseract : public Cube {\n"
    "};\n"
    "\n"
    "/**\n"
    "Um dado.\n"
    "*/\n"
    "class Dice : public Cube {\n"
    "};\n";

// Checks |text| is the usage text: the tool's line, then the fixed lines.
void expectUsage(const std::string& text) {
  const std::string rest =
      "\r\n\r\nGera paginas de documentacao a partir de dados extraidos dos fontes C++.\r\n"
      "\r\nUso:\r\n\t" +
      toolPath() +
      " arquivo.ext [arquivo.ext ...]\r\n\r\nObs.: gera as paginas no diretorio local.\r\n";
  ASSERT_GT(text.size(), rest.size());
  const std::string firstLine = text.substr(0, text.size() - rest.size());
  EXPECT_EQ(firstLine.compare(0, 7, "KALIPTO"), 0) << firstLine;
  EXPECT_EQ(firstLine.find_first_of("\r\n"), std::string::npos) << firstLine;
  EXPECT_EQ(text.substr(firstLine.size()), rest);
}

// Checks |text| is the help: the usage text, then lines on the arguments,
// the options and the manual.
void expectHelp(const std::string& text) {
  const std::string usageEnd = "diretorio local.\r\n";
  const std::size_t at = text.find(usageEnd);
  ASSERT_NE(at, std::string::npos) << text;
  expectUsage(text.substr(0, at + usageEnd.size()));
  const std::string more = text.substr(at + usageEnd.size());
  for (const char* mentioned : {"\r\n\r\n", "@lista", "--check", "--ignore=", "--version", "--help",
                                "man kalipto", "README"})
    EXPECT_NE(more.find(mentioned), std::string::npos) << mentioned;
  for (std::size_t kind = 0; kind < kFindingKinds; ++kind) {
    const std::string listed =
        "\r\n  " + std::string(kindName(static_cast<FindingKind>(kind))) + " ";
    EXPECT_NE(more.find(listed), std::string::npos) << listed;
  }
  EXPECT_EQ(
      more.find_first_not_of("\t\r\n\x20!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                             "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"),
      std::string::npos)
      << "plain ASCII";
  EXPECT_EQ(more.substr(more.size() - 2), "\r\n");
}

TEST(ToolTest, WithoutArgumentsPrintsUsage) {
  ScopedTempDir dir;
  RunResult run = runTool(dir.path(), {});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  expectUsage(run.err);
  EXPECT_TRUE(listFolder(dir.path()).empty());
}

TEST(ToolTest, HelpAndVersionAloneAreOptionsOtherwisePatterns) {
  const std::string oldIndex = "uma p\xE1gina anterior";
  const std::string notThere = kOpenFailure;
  struct Case {
    Names args;
    std::string out;  // empty: the usage text
    std::string err;
    int status;
    bool indexKept;
  } cases[] = {
      {{"--help"}, "", "", 0, true},
      {{"--version"}, "kalipto " KALIPTO_VERSION "\r\n", "", 0, true},
      {{"--help", "--version"},
       "Carregando --help Carregando --version ",
       notThere + notThere + kNothingRead,
       2,
       true},
      {{"--version", "a.h"},
       "Carregando --version " + loading({"a.h"}) + report(2),
       notThere,
       2,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " (" + std::to_string(c.args.size()) + " arguments)");
    ScopedTempDir dir;
    writeFile(dir.file("index.html"), oldIndex);
    writeFile(dir.file("a.h"), header("A"));
    RunResult run = runTool(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (c.out.empty()) {
      expectHelp(run.out);
    } else {
      EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(readFile(dir.file("index.html")) == oldIndex, c.indexKept);
    EXPECT_EQ(fileExists(dir.file("A.html")), c.args.size() > 1 && c.args[1] == "a.h");
  }
}

TEST(ToolTest, ANamedFileThatIsNotThereIsAnOpenFailure) {
  // Misspelt options and names are never a silent success: each is
  // announced and reported like a file that cannot be opened, and the
  // headers that were read are documented as in every run.
  for (const std::string name :
       {"-h", "--HELP", "--help=", "--hlep", "formas.hh", "", "sub/x.h", "nosuch/x.h"}) {
    SCOPED_TRACE("[" + name + "]");
    ScopedTempDir dir;
    ASSERT_TRUE(makeDirectory(dir.file("sub")));
    writeFile(dir.file("a.h"), header("A"));
    RunResult run = runTool(dir.path(), {name, "a.h"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "Carregando " + name + " " + loading({"a.h"}) + report(2));
    EXPECT_EQ(run.err, kOpenFailure);
  }
  // Wildcards that match nothing stay silent, in a folder that is there or
  // not, and wherever in the pattern they stand.
  ScopedTempDir dir;
  writeFile(dir.file("a.h"), header("A"));
  RunResult run = runTool(dir.path(), {"*.hpp", "nosuch/*.h", "nosuch*/a.h", "a.h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, loading({"a.h"}) + report(2));
  EXPECT_EQ(run.err, "");
}

TEST(ToolTest, ARunThatReadNothingAndFailedWritesNothing) {
  // A mistyped option, a folder, a name that is not there or a response
  // file that cannot be read, with no header read: the pages of the last
  // run stay as they were, dates included.
  ScopedTempDir dir;
  ASSERT_TRUE(makeDirectory(dir.file("sub")));
  writeFile(dir.file("a.h"), header("A"));
  ASSERT_EQ(runTool(dir.path(), {"a.h"}).status, 0);
  const Names before = listFolder(dir.path());
  const std::string index = readFile(dir.file("index.html"));
  struct Case {
    Names args;
    std::string out;
    std::string err;
  } cases[] = {
      {{"-h"}, "Carregando -h ", kOpenFailure},
      {{"--hlep", "*.hpp"}, "Carregando --hlep ", kOpenFailure},
      {{"sub", "gone.h"}, "Carregando sub Carregando gone.h ", kOpenFailure + kOpenFailure},
      {{"@gone.txt"}, "Carregando @gone.txt ", kOpenFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    // The pages, and the folders where the system lets their dates be set.
    ASSERT_TRUE(setOldModificationTime(dir.file("index.html")));
    ASSERT_TRUE(setOldModificationTime(dir.file("A.html")));
    Names dated;
    for (const std::string& path : {dir.path(), dir.file("a.h"), dir.file("sub")})
      if (setOldModificationTime(path)) dated.push_back(path);
    RunResult run = runTool(dir.path(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err + kNothingRead);
    EXPECT_EQ(listFolder(dir.path()), before);
    EXPECT_TRUE(hasOldModificationTime(dir.file("index.html")));
    EXPECT_TRUE(hasOldModificationTime(dir.file("A.html")));
    for (const std::string& path : dated) EXPECT_TRUE(hasOldModificationTime(path)) << path;
    EXPECT_EQ(readFile(dir.file("index.html")), index);
  }
}

TEST(ToolTest, CheckListsWhatReadsOtherwiseAndWritesNothing) {
  ScopedTempDir dir;
  writeFile(dir.file("a.h"),
            "/**\n * B.\n*/\nclass Same {\n};\n"
            "/**\nA.\n*/\nclass LIB_EXPORT Exception : public std::exception {\n"
            "};  // class Exception\n");
  writeFile(dir.file("b.h"), header("Same") + header("a/b"));
  writeFile(dir.file("ok.h"), header("Ok"));
  ASSERT_TRUE(makeDirectory(dir.file("sub")));
  RunResult run = runTool(dir.path(), {"--check", "*.h", "sub", "gone.h"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out,
            "a.h:2: aviso: a linha do comentario comeca com *, que aparece na pagina; escreva as "
            "linhas sem o * [estrela]\r\n"
            "a.h:9: aviso: o corpo da classe vai ate o fim do arquivo: nenhuma linha }; sozinha "
            "o termina [fim]\r\n"
            "a.h:10: aviso: esta linha nao termina a classe, pois nao e }; sozinho: a classe "
            "continua depois dela; escreva o comentario em outra linha [fim]\r\n"
            "b.h:4: aviso: a pagina de Same substitui a da classe de mesmo nome em a.h:4 "
            "[mesmo-nome]\r\n"
            "b.h:9: aviso: le o nome da classe como 'a/b', que nao e um nome C++ [nome]\r\n"
            "b.h:9: aviso: a classe a/b nao ganha pagina propria (o nome tem / ou \\, e a pagina "
            "iria para fora da pasta); as outras paginas a citam sem link [sem-pagina]\r\n"
            "2 [fim]\r\n1 [nome]\r\n1 [estrela]\r\n1 [mesmo-nome]\r\n1 [sem-pagina]\r\n"
            "6 aviso(s) em 3 arquivo(s)\r\n");
  EXPECT_EQ(run.err,
            "sub: Falha na abertura do arquivo\r\ngone.h: Falha na abertura do arquivo\r\n");
  EXPECT_EQ(listFolder(dir.path()), (Names{"a.h", "b.h", "ok.h", "sub"}));
}

TEST(ToolTest, CheckIsAnOptionFirstOnlyAndWantsPatterns) {
  ScopedTempDir dir;
  writeFile(dir.file("ok.h"), header("Ok"));
  RunResult alone = runTool(dir.path(), {"--check"});
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(alone.out, "");
  expectUsage(alone.err);

  RunResult clean = runTool(dir.path(), {"--check", "ok.h", "*.hpp"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "0 aviso(s) em 1 arquivo(s)\r\n");
  EXPECT_EQ(clean.err, "");
  EXPECT_EQ(listFolder(dir.path()), Names{"ok.h"});

  // Anywhere else it is a name like any other, and names nothing.
  RunResult later = runTool(dir.path(), {"ok.h", "--check"});
  EXPECT_EQ(later.status, 2);
  EXPECT_EQ(later.out, loading({"ok.h"}) + "Carregando --check " + report(2));
}

TEST(ToolTest, CheckLeavesOutTheKindsIgnoredRightAfterIt) {
  ScopedTempDir dir;
  // Two findings of kind fim, one of estrela.
  writeFile(dir.file("a.h"), "/**\n * A.\n*/\nclass A {\n};  // A\n");
  writeFile(dir.file("ok.h"), header("Ok"));
  const std::string star =
      "a.h:2: aviso: a linha do comentario comeca com *, que aparece na pagina; escreva as "
      "linhas sem o * [estrela]\r\n";
  const std::string unended =
      "a.h:4: aviso: o corpo da classe vai ate o fim do arquivo: nenhuma linha }; sozinha o "
      "termina [fim]\r\n"
      "a.h:5: aviso: esta linha nao termina a classe, pois nao e }; sozinho: a classe "
      "continua depois dela; escreva o comentario em outra linha [fim]\r\n";
  const std::string everything =
      star + unended + "2 [fim]\r\n1 [estrela]\r\n3 aviso(s) em 2 arquivo(s)\r\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--check", "--ignore=fim", "a.h", "ok.h"},
       2,
       star + "1 [estrela]\r\n1 aviso(s) em 2 arquivo(s)\r\n",
       ""},
      // Empty items and repeats are allowed; nothing left is a clean check.
      {{"--check", "--ignore=,estrela,,fim,estrela,", "a.h", "ok.h"},
       0,
       "0 aviso(s) em 2 arquivo(s)\r\n",
       ""},
      {{"--check", "--ignore=", "a.h", "ok.h"}, 2, everything, ""},
      // A second one, or one elsewhere, is a pattern.
      {{"--check", "--ignore=fim,estrela", "--ignore=nome", "a.h"},
       2,
       "0 aviso(s) em 1 arquivo(s)\r\n",
       "--ignore=nome: " + kOpenFailure},
      {{"--check", "a.h", "ok.h", "--ignore=fim"}, 2, everything, "--ignore=fim: " + kOpenFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    RunResult run = runTool(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }

  RunResult noPattern = runTool(dir.path(), {"--check", "--ignore=fim"});
  EXPECT_EQ(noPattern.status, 1);
  EXPECT_EQ(noPattern.out, "");
  expectUsage(noPattern.err);
  // Names are case-sensitive.
  for (const auto& [list, name] : {std::pair<std::string, std::string>{"--ignore=Fim", "Fim"},
                                   {"--ignore=fim,,nao lido", "nao lido"}}) {
    RunResult unknown = runTool(dir.path(), {"--check", list, "a.h"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    const std::string message = "Tipo de aviso desconhecido: " + name + "\r\n";
    ASSERT_EQ(unknown.err.substr(0, message.size()), message);
    expectUsage(unknown.err.substr(message.size()));
  }
  // Without --check it is a pattern like any other.
  RunResult run = runTool(dir.path(), {"--ignore=fim", "ok.h"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "Carregando --ignore=fim " + loading({"ok.h"}) + report(2));
  EXPECT_EQ(listFolder(dir.path()), (Names{"Ok.html", "a.h", "index.html", "ok.h"}));
}

// A finding line longer than the lines around it by far, between two
// others, comes out whole and in its place.
TEST(ToolTest, CheckWritesLongFindingLinesWhole) {
  ScopedTempDir dir;
  const std::string name(3000, 'N');
  writeFile(dir.file("a.h"), "/**\n * a\n*/\nclass " + name +
                                 " {\n};\n/**\n*/\nclass B : public ns::" + name +
                                 " {\n};\n/**\n * c\n*/\nclass C {\n};\n");
  RunResult run = runTool(dir.path(), {"--check", "a.h"});
  EXPECT_EQ(run.status, 2);
  const std::string star =
      ": aviso: a linha do comentario comeca com *, que aparece na pagina; escreva as linhas sem "
      "o * [estrela]\r\n";
  EXPECT_EQ(run.out, "a.h:2" + star + "a.h:8: aviso: a base ns::" + name +
                         " nao se liga a classe documentada " + name +
                         " (a.h:4), pois a ferramenta compara os nomes inteiros; escreva so " +
                         name +
                         ", onde o nome a alcanca (no namespace dela, ou depois de um using) "
                         "[base-qualificada]\r\n" +
                         "a.h:11" + star + "2 [estrela]\r\n1 [base-qualificada]\r\n" +
                         "3 aviso(s) em 1 arquivo(s)\r\n");
}

// Line numbers of every width are written whole.
TEST(ToolTest, CheckWritesLineNumbersOfEveryWidth) {
  ScopedTempDir dir;
  const std::vector<std::size_t> stars = {2, 12, 102, 1002, 10002};
  std::string text = "/**\n * s\n*/\nclass A {\n";
  std::size_t line = 5;  // the next line's number
  for (std::size_t star : stars) {
    if (star < line) continue;
    for (; line < star - 1; ++line) text += "int x;\n";
    text += "/**\n * s\n*/\nint m;\n";
    line += 4;
  }
  writeFile(dir.file("a.h"), text + "};\n");
  RunResult run = runTool(dir.path(), {"--check", "a.h"});
  EXPECT_EQ(run.status, 2);
  std::string expected;
  for (std::size_t star : stars)
    expected += "a.h:" + std::to_string(star) +
                ": aviso: a linha do comentario comeca com *, que aparece na pagina; escreva as "
                "linhas sem o * [estrela]\r\n";
  EXPECT_EQ(run.out, expected + "5 [estrela]\r\n5 aviso(s) em 1 arquivo(s)\r\n");
}

TEST(ToolTest, CheckComparesBasesWithTheClassesOfEveryHeader) {
  ScopedTempDir dir;
  // A base qualified in an earlier header than its class, and bases
  // written every way in a later one; the class inside a class ended early
  // gets no finding of its own for its name.
  writeFile(dir.file("a.h"),
            "/**\n*/\nclass A : public ns::Late {\n};\n/**\n*/\nclass Base {\n};\n"
            "/**\n*/\nclass Cut {\nenum E {\n};\n/**\n*/\nclass Base {\n};\n};\n");
  writeFile(dir.file("b.h"),
            "/**\n*/\nclass Late : public ::Base, public Base<int>, public ns::Other, "
            "public Base, public ns::Base::In {\n};\n");
  RunResult run = runTool(dir.path(), {"--check", "--ignore=aninhado", "a.h", "b.h"});
  EXPECT_EQ(run.status, 2);
  const std::string because = ", pois a ferramenta compara os nomes inteiros";
  const std::string writeIt = ", onde o nome a alcanca (no namespace dela, ou depois de um using)";
  EXPECT_EQ(run.out,
            "a.h:3: aviso: a base ns::Late nao se liga a classe documentada Late (b.h:3)" +
                because + "; escreva so Late" + writeIt +
                " [base-qualificada]\r\n"
                "b.h:3: aviso: a base ::Base nao se liga a classe documentada Base (a.h:7)" +
                because + "; escreva so Base" + writeIt +
                " [base-qualificada]\r\n"
                "b.h:3: aviso: a base Base<int> nao se liga a classe documentada Base (a.h:7)" +
                because +
                "; com argumentos de modelo nao ha como liga-la [base-qualificada]\r\n"
                "3 [base-qualificada]\r\n3 aviso(s) em 2 arquivo(s)\r\n");
}

TEST(ToolTest, CheckSaysOnceWhyTheEmptyNameGetsNoPage) {
  ScopedTempDir dir;
  writeFile(dir.file("e.h"), "/**\n*/\nenum {\nA\n};\n/**\nLast.\n*/\n");
  RunResult run = runTool(dir.path(), {"--check", "e.h"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out,
            "e.h:3: aviso: o comentario documenta um tipo anonimo (enum sem nome), que nao "
            "ganha pagina [nome]\r\n"
            "e.h:8: aviso: o comentario nao documenta nada: nenhuma linha vem depois dele no "
            "arquivo; escreva-o com /* em vez de /** [nome]\r\n"
            "2 [nome]\r\n2 aviso(s) em 1 arquivo(s)\r\n");
}

TEST(ToolTest, CheckComparesPageNamesAsTheFileSystemDoes) {
  // Windows keeps one file for names that differ in letter case only.
  ScopedTempDir dir;
  writeFile(dir.file("c.h"), header("Shape") + header("SHAPE"));
  RunResult run = runTool(dir.path(), {"--check", "c.h"});
  if (thisBuild() == Build::Windows) {
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
              "c.h:9: aviso: a pagina de SHAPE substitui a da classe de mesmo nome em c.h:4 "
              "[mesmo-nome]\r\n1 [mesmo-nome]\r\n1 aviso(s) em 1 arquivo(s)\r\n");
  } else {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0 aviso(s) em 1 arquivo(s)\r\n");
  }
}

TEST(ToolTest, CheckFindsNothingInTheExamples) {
  ScopedTempDir dir;
  RunResult run = runTool(dir.path(), {"--check", sourcePath("examples") + "/*.h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0 aviso(s) em 4 arquivo(s)\r\n");
  EXPECT_EQ(run.err, "");
}

TEST(ToolTest, ResponseFilesStandForTheirPatterns) {
  // As many headers as a build tool might list, more than a command line
  // holds on some systems.
  const int count = 2000;
  ScopedTempDir dir;
  ASSERT_TRUE(makeDirectory(dir.file("inc")));
  std::string list = "\xEF\xBB\xBF";
  std::string announced;
  for (int i = 0; i < count; ++i) {
    const std::string name =
        "inc" + std::string(1, platform::kPathSeparator) + "h" + std::to_string(i) + ".h";
    writeFile(dir.file(name), header("C" + std::to_string(i)));
    list += name + (i % 2 ? "\r\n" : "\n\n");
    announced += loading({name});
  }
  writeFile(dir.file("headers.txt"), list);

  RunResult run = runTool(dir.path(), {"@headers.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, announced + report(count + 1));
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fileExists(dir.file("C1999.html")));

  RunResult check = runTool(dir.path(), {"--check", "@headers.txt"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, "0 aviso(s) em " + std::to_string(count) + " arquivo(s)\r\n");

  // A response file that cannot be read is reported like a header.
  const std::string first = "inc" + std::string(1, platform::kPathSeparator) + "h0.h";
  RunResult missing = runTool(dir.path(), {"@gone.txt", first});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "Carregando @gone.txt " + loading({first}) + report(2));
  EXPECT_EQ(missing.err, kOpenFailure);
  RunResult checkMissing = runTool(dir.path(), {"--check", "@gone.txt"});
  EXPECT_EQ(checkMissing.status, 2);
  EXPECT_EQ(checkMissing.out, "0 aviso(s) em 0 arquivo(s)\r\n");
  EXPECT_EQ(checkMissing.err, "@gone.txt: " + kOpenFailure);
}

// |text| with its CR LF line ends written as LF, as the README shows them.
std::string withLineFeeds(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  return text;
}

TEST(ToolTest, TheReadmeShowsWhatTheCheckSaysOfItsHeader) {
  // On Windows the template's name holds a character no file name may, so
  // its check has one line more than the README's run shows.
  if (thisBuild() == Build::Windows) GTEST_SKIP() << "the README shows a POSIX run";
  const std::string readme = readFile(sourcePath("README.md"));
  ScopedTempDir dir;
  for (const std::string name : {"formas.h", "formas_reescrito.h"}) {
    const std::string text = readFile(sourcePath("tests/readme/" + name));
    EXPECT_NE(readme.find("```cpp\n" + text + "```\n"), std::string::npos) << name;
    writeFile(dir.file(name), text);
  }
  const std::string command = "$ kalipto --check formas.h\n";
  const std::size_t shown = readme.find(command);
  ASSERT_NE(shown, std::string::npos);
  const std::size_t from = shown + command.size();
  const std::string expected = readme.substr(from, readme.find("```", from) - from);

  RunResult run = runTool(dir.path(), {"--check", "formas.h"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(withLineFeeds(run.out), expected);
  const std::string rewrittenCommand = "`kalipto --check --ignore=base-qualificada formas.h`";
  EXPECT_NE(readme.find(rewrittenCommand), std::string::npos);
  RunResult rewritten =
      runTool(dir.path(), {"--check", "--ignore=base-qualificada", "formas_reescrito.h"});
  EXPECT_EQ(rewritten.status, 0);
  EXPECT_EQ(rewritten.out, "0 aviso(s) em 1 arquivo(s)\r\n");
}

TEST(ToolTest, DocumentsAHeader) {
  ScopedTempDir dir;
  writeFile(dir.file("solids.h"), kSolids);
  RunResult run = runTool(dir.path(), {"solids.h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, loading({"solids.h"}) + report(7));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(listFolder(dir.path()),
            (Names{"Cube.html", "Dice.html", "Named.html", "Shape.html", "Solid.html",
                   "Tesseract.html", "index.html", "solids.h"}));

  std::string golden = readFile(sourcePath("tests/golden/cube_page.html"));
  const std::string placeholder = "@HOME_PAGE@";
  ASSERT_NE(golden.find(placeholder), std::string::npos);
  golden.replace(golden.find(placeholder), placeholder.size(), KALIPTO_HOME_PAGE);
  EXPECT_EQ(readFile(dir.file("Cube.html")), golden);

  // Below each base the derived classes stand in load order.
  const std::string cubeTree =
      link("Cube") + "<DIR>" + link("Tesseract") + "</DIR><DIR>" + link("Dice") + "</DIR>";
  EXPECT_NE(readFile(dir.file("index.html"))
                .find("<P CLASS=\"t\">Hierarquia:</P><DIR><DIR></DIR>" + link("Named") + "<DIR>" +
                      cubeTree + "</DIR><DIR></DIR>" + link("Shape") + "<DIR>" + link("Solid") +
                      "<DIR>" + cubeTree + "</DIR></DIR></DIR><P CLASS=\"t\">Lista"),
            std::string::npos);
}

TEST(ToolTest, RerunsRewriteOnlyThePagesThatChanged) {
  ScopedTempDir dir;
  ScopedTempDir fresh;
  writeFile(dir.file("solids.h"), kSolids);
  ASSERT_EQ(runTool(dir.path(), {"solids.h"}).status, 0);
  const Names pages = {"Cube.html",  "Dice.html",      "Named.html", "Shape.html",
                       "Solid.html", "Tesseract.html", "index.html"};

  // Pages with their first run's text, then the same after a change of
  // Shape's comment (a shorter page), then after one back (a longer page).
  std::string shorter = kSolids;
  shorter.replace(shorter.find("A forma de tudo."), 16, "Forma.");
  struct Step {
    const char* label;
    std::string header;
    Names changed;
  } steps[] = {
      {"same header", kSolids, {}},
      {"shorter comment", shorter, {"Shape.html"}},
      {"longer comment", kSolids, {"Shape.html"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    writeFile(dir.file("solids.h"), step.header);
    writeFile(fresh.file("solids.h"), step.header);
    for (const std::string& page : pages) ASSERT_TRUE(setOldModificationTime(dir.file(page)));

    RunResult run = runTool(dir.path(), {"solids.h"});
    ASSERT_EQ(runTool(fresh.path(), {"solids.h"}).status, 0);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, loading({"solids.h"}) + report(7));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(listFolder(dir.path()), listFolder(fresh.path()));
    for (const std::string& page : pages) {
      EXPECT_EQ(readFile(dir.file(page)), readFile(fresh.file(page))) << page;
      const bool changed =
          std::find(step.changed.begin(), step.changed.end(), page) != step.changed.end();
      EXPECT_EQ(hasOldModificationTime(dir.file(page)), !changed) << page;
    }
  }
}

TEST(ToolTest, LoadsArgumentsInOrderAndTheSameFileTwice) {
  ScopedTempDir dir;
  writeFile(dir.file("b.h"), header("Bee"));
  writeFile(dir.file("a.h"), header("Ant"));
  writeFile(dir.file("empty.h"), "");
  RunResult run = runTool(dir.path(), {"b.h", "empty.h", "*.h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, loading({"b.h", "empty.h", "a.h", "b.h", "empty.h"}) + report(4));
  EXPECT_EQ(run.err, "");
  EXPECT_NE(readFile(dir.file("index.html"))
                .find("<DIR>" + link("Ant") + "<DIR></DIR>" + link("Bee") + "<DIR></DIR>" +
                      link("Bee") + "<DIR></DIR></DIR>"),
            std::string::npos);
}

TEST(ToolTest, EntriesThatCannotBeOpenedAreReported) {
  ScopedTempDir dir;
  writeFile(dir.file("ok.h"), header("Ok"));
  ASSERT_TRUE(makeDirectory(dir.file("sub")));
  // A dangling link is found but does not open; where there is none to
  // offer, the name names nothing, which is reported the same way.
  if (thisBuild() == Build::Posix) {
    ASSERT_TRUE(makeSymlink("nowhere.h", dir.file("gone.h")));
  }
  const Names args{"missing.h", "gone.h", "sub", "ok.h"};

  RunResult run = runTool(dir.path(), args);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "Carregando missing.h Carregando gone.h Carregando sub " + loading({"ok.h"}) +
                         report(2));
  EXPECT_EQ(run.err, kOpenFailure + kOpenFailure + kOpenFailure);
  EXPECT_TRUE(fileExists(dir.file("Ok.html")));

  // Both streams on one file: each message follows its announcement.
  RunOptions merged;
  merged.errorIntoOutput = true;
  RunResult both = runTool(dir.path(), args, merged);
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.out, "Carregando missing.h " + kOpenFailure + "Carregando gone.h " + kOpenFailure +
                          "Carregando sub " + kOpenFailure + loading({"ok.h"}) + report(2));
}

TEST(ToolTest, PatternsMatchStarAndQuestionMarkInByteOrder) {
  ScopedTempDir dir;
  for (const std::string name : {"b.h", "a.h", "B.h", "ab.h", ".hidden.h", "A.H", "a.hpp", "[ab].h",
                                 "_.h", "\xE9.h", "sub/z.h", "sub/a.h"}) {
    if (name == "sub/z.h") {
      ASSERT_TRUE(makeDirectory(dir.file("sub")));
    }
    writeFile(dir.file(name), "");
  }
  struct Case {
    std::string pattern;
    Names loaded;
  } cases[] = {
      {"*.h", onThisBuild("*.h")},
      {"?.h", onThisBuild("?.h")},
      {"a*", {"a.h", "a.hpp", "ab.h"}},
      {"*b*.h", {"[ab].h", "ab.h", "b.h"}},
      {"*.H", onThisBuild("*.H")},
      {".*.h", {".hidden.h"}},
      {"[ab].h", {"[ab].h"}},
      {"a.h", {"a.h"}},
      {"A.h", onThisBuild("A.h")},
      {"sub/*.h", {"sub/a.h", "sub/z.h"}},
      {"sub\\*.h", onThisBuild("sub\\*.h")},
      {"sub/?.h", {"sub/a.h", "sub/z.h"}},
      {"nosuch/*.h", {}},
      {"su?/*.h", {}},  // wildcards in the last component only
      {"*.x", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    RunResult run = runTool(dir.path(), {c.pattern});
    // A name without wildcards that finds nothing is reported.
    const bool missing = c.loaded.empty() && !platform::hasWildcard(c.pattern);
    EXPECT_EQ(run.out, missing ? "Carregando " + c.pattern + " " : loading(c.loaded) + report(1));
    EXPECT_EQ(run.err, missing ? kOpenFailure + kNothingRead : "");
    EXPECT_EQ(run.status, missing ? 2 : 0);
  }
}

TEST(ToolTest, DotEntriesAreNeverMatched) {
  struct Case {
    std::string pattern;
    Names loaded;
  } cases[] = {
      {"*", onThisBuild("*")}, {"*.*", onThisBuild("*.*")}, {".*", {".b.h"}}, {".?", {}}, {"?", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    ScopedTempDir dir;
    writeFile(dir.file("a.h"), header("A"));
    writeFile(dir.file(".b.h"), "");
    const bool classFound = std::find(c.loaded.begin(), c.loaded.end(), "a.h") != c.loaded.end();
    RunResult run = runTool(dir.path(), {c.pattern});
    EXPECT_EQ(run.out, loading(c.loaded) + report(classFound ? 2 : 1));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(ToolTest, PatternsMatchWholeLongNamesOnly) {
  ScopedTempDir dir;
  for (const std::string name : {"a.hpp", "a.hpp~", "x.hppx", "LongFileName.hpp", "noext"})
    writeFile(dir.file(name), "");
  // The tool's wildcards alone: no short name is matched ("LONGFI~1.HPP"),
  // and '<', '>' and '"' are plain characters, with wildcards or without;
  // on Windows, where no file name holds them, a name that is not there.
  struct Case {
    std::string pattern;
    Names loaded;
  } cases[] = {
      {"*.hpp", {"LongFileName.hpp", "a.hpp"}},
      {"*~", {"a.hpp~"}},
      {"LONGFI~?.*", {}},
      {"*.hp<", {}},
      {"a\"hp?", {}},
      {"*.hp>", {}},
      {"*.", {}},
      {"a.hp<", {"a.hp<"}},  // a name typed: not there, so reported
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const bool named =
        !platform::hasWildcard(c.pattern) ||
        (thisBuild() == Build::Windows && c.pattern.find_first_of("<>\"") != std::string::npos);
    RunResult run = runTool(dir.path(), {c.pattern});
    EXPECT_EQ(run.out, named ? "Carregando " + c.pattern + " " : loading(c.loaded) + report(1));
    EXPECT_EQ(run.err, named ? kOpenFailure + kNothingRead : "");
    EXPECT_EQ(run.status, named ? 2 : 0);
  }
}

TEST(ToolTest, NamesAreOpenedAsTyped) {
  // Each header documents a class of its own, so the page written shows
  // which file was read. The console shows a name as the table of
  // differences says; the include line shows it as its text on both.
  struct Case {
    std::string file;  // UTF-8
    std::string className;
    std::string posixShown;
    std::string windowsShown;
    std::string included;
  } cases[] = {
      {"\xC4\x89.h", "Circ", "\xC4\x89.h", "?.h", "&#265;.h"},
      {"\xCE\xB1\xCE\xB2.h", "AlfaBeta", "\xCE\xB1\xCE\xB2.h", "??.h", "&#945;&#946;.h"},
      {"\xE4\xB8\xAD.h", "Zhong", "\xE4\xB8\xAD.h", "?.h", "&#20013;.h"},
      {"a\xC3\xA7\xC3\xA3o.h", "Acao", "a\xC3\xA7\xC3\xA3o.h", "a\xE7\xE3o.h", "a\xE7\xE3o.h"},
      {"\xF0\x9F\x93\x90.h", "Esquadro", "\xF0\x9F\x93\x90.h", "?.h", "&#128208;.h"},
      // Quoted on the command line, for its blank.
      {"com espa\xC3\xA7o.h", "Espaco", "com espa\xC3\xA7o.h", "com espa\xE7o.h",
       "com espa\xE7o.h"},
  };
  ScopedTempDir dir;
  // The look-alikes a code page would turn the names into.
  writeFile(dir.file("c.h"), header("C"));
  writeFile(dir.file("a.h"), header("A"));
  writeFile(dir.file("acao.h"), header("Ascii"));
  for (const Case& c : cases) writeFile(dir.file(c.file), header(c.className));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    const std::string& shown = thisBuild() == Build::Windows ? c.windowsShown : c.posixShown;
    for (const std::string& pattern : {c.file, c.file.substr(0, c.file.size() - 1) + "*"}) {
      ScopedTempDir out;
      RunResult run = runTool(out.path(), {dir.file(pattern)});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, loading({dir.file(shown)}) + report(2));
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(listFolder(out.path()), (Names{c.className + ".html", "index.html"}));
      EXPECT_NE(readFile(out.file(c.className + ".html")).find(include(c.included)),
                std::string::npos);
    }
  }
}

TEST(ToolTest, HeadersNamedLikeADeviceAreNeverOpened) {
  const Names devices = {"COM1",    "aux.h",  "Con.txt", "lpt\xC2\xB9.h",
                         "CONOUT$", "nul .h", "sub/PRN"};
  const std::string superscriptShown = "lpt\xB9.h";  // as Windows shows it
  const bool windows = thisBuild() == Build::Windows;
  ScopedTempDir dir;
  ASSERT_TRUE(makeDirectory(dir.file("sub")));
  // Elsewhere these are plain files. On Windows nothing is made: a test
  // that opened one would wait on the device, and the time limit ends it.
  if (!windows)
    for (const std::string& name : devices) writeFile(dir.file(name), header("Dispositivo"));
  for (const std::string& name : devices) {
    SCOPED_TRACE(name);
    RunOptions limited;
    limited.cpuSeconds = 20;
    RunResult run = runTool(dir.path(), {name}, limited);
    EXPECT_EQ(run.signal, 0);
    if (windows) {
      EXPECT_EQ(run.status, 2);
      const std::string shown = name == devices[3] ? superscriptShown : name;
      EXPECT_EQ(run.out, "Carregando " + shown + " ");
      EXPECT_EQ(run.err, kOpenFailure + kNothingRead);
    } else {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, loading({name}) + report(2));
    }
  }
}

TEST(ToolTest, HeadersOnPathsPastTheUsualLimitAreRead) {
  ScopedTempDir dir;
  // Over 260 characters from the folder on, more from the root.
  std::string folder;
  for (const char part : {'a', 'b', 'c'}) {
    folder += (folder.empty() ? "" : "/") + std::string(90, part);
    ASSERT_TRUE(makeDirectory(dir.file(folder)));
  }
  const std::string path = folder + "/longo.h";
  ASSERT_GT(path.size(), 260u);
  writeFile(dir.file(path), header("Longo"));
  for (const std::string& pattern : {path, folder + "/*.h"}) {
    SCOPED_TRACE(pattern);
    RunResult run = runTool(dir.path(), {pattern});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, loading({path}) + report(2));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fileExists(dir.file("Longo.html")));
  }
}

TEST(ToolTest, EntryFoundInADirectoryIsOpenedThere) {
  for (const std::string pattern : {"sub/*.h", "sub/a.h"}) {
    SCOPED_TRACE(pattern);
    ScopedTempDir dir;
    ASSERT_TRUE(makeDirectory(dir.file("sub")));
    writeFile(dir.file("a.h"), header("Top"));
    writeFile(dir.file("sub/a.h"), header("Sub"));
    RunResult run = runTool(dir.path(), {pattern});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, loading({"sub/a.h"}) + report(2));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(listFolder(dir.path()), (Names{"Sub.html", "a.h", "index.html", "sub"}));
    EXPECT_NE(readFile(dir.file("Sub.html")).find(include("a.h")), std::string::npos);
  }
}

TEST(ToolTest, NothingMatchedStillWritesTheIndex) {
  ScopedTempDir dir;
  RunResult run = runTool(dir.path(), {"*.h", "nosuch/*.h", "*.hpp"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, report(1));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(listFolder(dir.path()), Names{"index.html"});
  EXPECT_NE(readFile(dir.file("index.html"))
                .find("<P CLASS=\"t\">Hierarquia:</P><DIR></DIR>"
                      "<P CLASS=\"t\">Lista em ordem alfab\xE9tica:</P><DIR></DIR><P><DL>"),
            std::string::npos);
}

TEST(ToolTest, ReadsCrLfLinesAndStopsAtByte26) {
  ScopedTempDir dir;
  writeFile(dir.file("dos.h"),
            crlf("/**\nPrimeira linha.\n  Segunda.  \n*/\nclass Dos {\npublic:\n/**\nMembro.\n*/\n"
                 "int x;\n};\n") +
                "\x1a" + header("Hidden"));
  RunResult run = runTool(dir.path(), {"dos.h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, loading({"dos.h"}) + report(2));
  EXPECT_EQ(listFolder(dir.path()), (Names{"Dos.html", "dos.h", "index.html"}));
  const std::string page = readFile(dir.file("Dos.html"));
  EXPECT_NE(page.find(include("dos.h") + "<P CLASS=\"t\">Primeira linha.\r\nSegunda.\r\n</P>"
                                         "<P CLASS=\"t\">Membros p\xFA"
                                         "blicos:</P><DIR><B><P CLASS=\"t\">int x;</P></B>"
                                         "<DIR><P CLASS=\"t\">Membro.\r\n</P></DIR></DIR>"),
            std::string::npos);
  EXPECT_EQ(page.find("\r\r"), std::string::npos);
}

TEST(ToolTest, LongLinesArriveWhole) {
  ScopedTempDir dir;
  std::string words;
  while (words.size() < 5000) words += "palavra ";
  words.resize(5000);
  words.back() = 'z';
  const std::string declaration = "int " + std::string(5000, 'v') + ";";
  writeFile(dir.file("long.h"), "/**\n" + words + "\n*/\nclass Long {\npublic:\n/**\n" + words +
                                    "\n*/\n" + declaration + "\n};\n");
  RunResult run = runTool(dir.path(), {"long.h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, loading({"long.h"}) + report(2));
  const std::string page = readFile(dir.file("Long.html"));
  EXPECT_NE(
      page.find(include("long.h") + "<P CLASS=\"t\">" + words + "\r\n</P><P CLASS=\"t\">Membros"),
      std::string::npos);
  EXPECT_NE(page.find("<B><P CLASS=\"t\">" + declaration + "</P></B><DIR><P CLASS=\"t\">" + words +
                      "\r\n</P></DIR>"),
            std::string::npos);
}

TEST(ToolTest, PagesThatCannotBeWrittenAreReported) {
  ScopedTempDir dir;
  ASSERT_TRUE(makeDirectory(dir.file("Busy.html")));
  ASSERT_TRUE(makeDirectory(dir.file("a")));
  writeFile(dir.file("w.h"), header("a/b") + header("Busy") + header("Fine"));
  RunResult run = runTool(dir.path(), {"w.h"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, loading({"w.h"}) + report(4));
  EXPECT_EQ(run.err, testing::texts::kWriteFailure + inWorkFolder("Busy.html") + "\r\n" +
                         testing::texts::kWriteFailure + inWorkFolder("a/b.html") + "\r\n");
  EXPECT_EQ(listFolder(dir.path()), (Names{"Busy.html", "Fine.html", "a", "index.html", "w.h"}));
  EXPECT_TRUE(listFolder(dir.file("a")).empty());
  EXPECT_NE(readFile(dir.file("index.html")).find("<DIR></DIR>a/b<DIR></DIR>"), std::string::npos);
}

TEST(ToolTest, PagesTheFileSystemCannotHoldAreReported) {
  for (const BuildDifference& kind : kPageNameDifferences) {
    const std::string& name = kind.key;
    SCOPED_TRACE(name);
    const bool written = !onThisBuild(kind).empty();
    ScopedTempDir dir;
    writeFile(dir.file("n.h"), header(name) + header("Ok"));
    RunResult run = runTool(dir.path(), {"n.h"});
    EXPECT_EQ(run.status, written ? 0 : 2);
    EXPECT_EQ(run.out, loading({"n.h"}) + report(3));
    EXPECT_EQ(run.err,
              written ? "" : testing::texts::kWriteFailure + inWorkFolder(name + ".html") + "\r\n");
    Names files{"Ok.html", "index.html", "n.h"};
    if (written) files.push_back(kalipto::testing::pageFileName(name));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(listFolder(dir.path()), files);
    // The index is still the index, and lists the class.
    const std::string index = readFile(dir.file("index.html"));
    EXPECT_NE(index.find("<P CLASS=\"t\">Hierarquia:</P>"), std::string::npos);
    EXPECT_NE(index.find(written ? link(name) : "<DIR></DIR>" + name + "<DIR>"), std::string::npos);
  }
}

TEST(ToolTest, ClassesOfNoNameGetNoPageAndNothingIsSaid) {
  // A comment at the end of a header and a documented anonymous type each
  // make a class of no name, which ordinary C headers have: no fault.
  const std::string enumHead = "/**\nCores.\n*/\nenum {\n  Red\n};\n";
  for (const std::string& text : {header("A") + "/**\nFim.\n", enumHead + header("A")}) {
    SCOPED_TRACE(text);
    ScopedTempDir dir;
    writeFile(dir.file("n.h"), text);
    RunOptions limited;
    limited.cpuSeconds = 20;
    limited.fileSizeLimit = 1 << 20;
    RunResult run = runTool(dir.path(), {"n.h"}, limited);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, loading({"n.h"}) + report(3));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(listFolder(dir.path()), (Names{"A.html", "index.html", "n.h"}));
    // The index names it by its label, the empty text, first of all.
    const std::string index = readFile(dir.file("index.html"));
    EXPECT_NE(index.find("Hierarquia:</P><DIR><DIR></DIR><DIR></DIR>" + link("A") + "</DIR>"),
              std::string::npos);
    EXPECT_EQ(index.find("href=\".html\""), std::string::npos);

    RunResult check = runTool(dir.path(), {"--check", "n.h"}, limited);
    EXPECT_EQ(check.out.find("[sem-pagina]"), std::string::npos) << check.out;
  }
}

TEST(ToolTest, ClassesWithoutAPageAreNamedWithoutALink) {
  ScopedTempDir dir;
  writeFile(dir.file("n.h"), header("Base") + header("index : public Base") +
                                 header("a/b : public index") + header("Leaf : public a/b"));
  RunResult run = runTool(dir.path(), {"n.h"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(listFolder(dir.path()), (Names{"Base.html", "Leaf.html", "index.html", "n.h"}));
  const std::string index = readFile(dir.file("index.html"));
  EXPECT_NE(index.find("Hierarquia:</P><DIR><DIR></DIR>" + link("Base") +
                       "<DIR>index<DIR>a/b<DIR>" + link("Leaf") + "</DIR></DIR></DIR></DIR>"),
            std::string::npos);
  EXPECT_NE(index.find("<DIR>" + link("Base") + "<DIR></DIR>" + link("Leaf") +
                       "<DIR></DIR>a/b<DIR></DIR>index<DIR></DIR></DIR>"),
            std::string::npos);
  EXPECT_NE(readFile(dir.file("Leaf.html")).find("<DIR>\xE9 a/b, index, " + link("Base") + "<DIR>"),
            std::string::npos);
  EXPECT_NE(readFile(dir.file("Base.html")).find("Veja tamb\xE9m: index</P>"), std::string::npos);
}

TEST(ToolTest, IncludeLinesShowUtf8FileNamesAsTheirText) {
  KALIPTO_SKIP_WITHOUT_POSIX("UTF-8 file names");
  struct Case {
    std::string file;
    std::string shown;
  } cases[] = {
      {"cole\xC3\xA7\xC3\xA3o.h", "cole\xE7\xE3o.h"},  // UTF-8: its ISO-8859-1 bytes
      {"\xE2\x82\xAC.h", "&#8364;.h"},                 // a character ISO-8859-1 lacks
      {"caf\xE9.h", "caf\xE9.h"},                      // not UTF-8: as it is
      {"plain.h", "plain.h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedTempDir dir;
    writeFile(dir.file(c.file), header("A"));
    RunResult run = runTool(dir.path(), {c.file});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, loading({c.file}) + report(2));  // the console keeps the name's bytes
    EXPECT_NE(readFile(dir.file("A.html")).find(include(c.shown)), std::string::npos);
  }
}

// A page's file name is its class's name in UTF-8 wherever in the path its
// high bytes stand: alone, in the first bytes, the middle or the last.
TEST(ToolTest, PagesOfNamesWithHighBytesAreStoredInUtf8) {
  KALIPTO_SKIP_WITHOUT_POSIX("UTF-8 file names");
  ScopedTempDir dir;
  writeFile(dir.file("h.h"), header("\xE9") +
                                 header("\xC7"
                                        "abcdefghijklmnopq") +
                                 header("abcdefghij\xE7klmnopq") + header("abcdefghijklmnopq\xE3") +
                                 header("abcdefghijklmnopq"));
  RunResult run = runTool(dir.path(), {"h.h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(listFolder(dir.path()),
            (Names{"abcdefghijklmnopq.html", "abcdefghijklmnopq\xC3\xA3.html",
                   "abcdefghij\xC3\xA7klmnopq.html", "h.h", "index.html",
                   "\xC3\x87"
                   "abcdefghijklmnopq.html",
                   "\xC3\xA9.html"}));
}
}  // namespace
}  // namespace kalipto
