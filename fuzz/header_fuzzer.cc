// Coverage-guided fuzzing of the whole run: the input bytes are stored as a
// header file, loaded from it through the platform's text rules, linked,
// and written as pages into a scratch folder, just as the tool does. What
// follows the first byte 26, which the text rules hide, is stored as a
// second header and loaded after the first, so that runs over two headers
// are searched too. Besides the sanitizers' own reports, a run aborts when
//   - the text read differs from the bytes under the text rules (cut at the
//     first byte 26, a CR right before a LF dropped);
//   - a page is reported as failed although its name is one the file system
//     takes, or one whose name it does not take is not reported;
//   - a page that was written is not complete from head to foot;
//   - the pages differ by a byte from those of the same classes loaded from
//     memory, loaded whole, with their details never set aside.
//
// Inputs whose index tree would be huge are loaded and linked but not
// written: a stack of diamonds in a few hundred bytes lists each class under
// every path to it, which is the tree's rule, not a fault, and would only
// slow the search down.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "driver/add_files.h"
#include "driver/generate.h"
#include "driver/shelf.h"
#include "hierarchy/link_hierarchy.h"
#include "html/page_name.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "scan/doc_set.h"
#include "scan/findings.h"
#include "scan/loader.h"

namespace {

constexpr std::size_t kNameMax = 255;             // longest file name of the file system
constexpr std::size_t kTreeEntryLimit = 1 << 16;  // index tree entries worth writing

// A console that keeps only what the checks need.
class QuietConsole : public kalipto::Console {
 public:
  std::size_t writeFailures = 0;

 protected:
  void emit(kalipto::platform::ConsoleStream stream, std::string_view text) override {
    if (stream == kalipto::platform::ConsoleStream::Error &&
        text.substr(0, 29) == "Falha na gravacao do arquivo ")
      ++writeFailures;
  }
};

[[noreturn]] void fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "kalipto_fuzz: %s %s\n", what, detail.c_str());
  std::abort();
}

// The scratch folders of this process: the headers, and two page folders.
struct Scratch {
  std::string root;
  std::string headers[2];
  std::string pages;       // the run as the tool makes it
  std::string plainPages;  // the same run with every detail kept in memory

  Scratch() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kalipto-fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) fail("cannot create a scratch folder");
    root = buffer.data();
    headers[0] = root + "/first.h";
    headers[1] = root + "/second.h";
    pages = root + "/pages";
    plainPages = root + "/plain";
    if (::mkdir(pages.c_str(), 0700) != 0) fail("cannot create", pages);
    if (::mkdir(plainPages.c_str(), 0700) != 0) fail("cannot create", plainPages);
  }

  ~Scratch() {
    clearPages(pages);
    clearPages(plainPages);
    ::rmdir(pages.c_str());
    ::rmdir(plainPages.c_str());
    for (const std::string& header : headers) ::unlink(header.c_str());
    ::rmdir(root.c_str());
  }

  static std::vector<std::string> pageNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static void clearPages(const std::string& folder) {
    for (const std::string& name : pageNames(folder)) ::unlink((folder + "/" + name).c_str());
  }
};

Scratch& scratch() {
  static Scratch folders;
  return folders;
}

void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fail("cannot create", path);
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written <= 0) fail("cannot write", path);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  ::close(fd);
}

std::string readBytes(const std::string& path) {
  std::string bytes;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char block[1 << 14];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
    bytes.append(block, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

// The bytes as text: up to the first byte 26, each CR right before a LF
// dropped.
std::string asText(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(bytes[i]);
  }
  return text;
}

// The number of entries the index tree would have, or the limit when it
// would have more: every path down from a root, a child already on the
// path ending it.
std::size_t treeEntries(const kalipto::DocSet& docs) {
  std::unordered_map<const kalipto::ClassDoc*, bool> onPath;
  std::size_t entries = 0;
  struct Frame {
    const kalipto::ClassDoc* doc;
    std::size_t next;
  };
  for (const kalipto::ClassDoc* root : docs.classes) {
    if (!root->parents.empty()) continue;
    std::vector<Frame> path{{root, 0}};
    onPath[root] = true;
    ++entries;
    while (!path.empty()) {
      if (entries >= kTreeEntryLimit) return kTreeEntryLimit;
      Frame& frame = path.back();
      if (frame.next == frame.doc->children.size()) {
        onPath[frame.doc] = false;
        path.pop_back();
        continue;
      }
      const kalipto::ClassDoc* child = frame.doc->children[frame.next++];
      ++entries;
      if (!onPath[child]) {
        onPath[child] = true;
        path.push_back({child, 0});
      }
    }
  }
  return entries;
}

// The name of the page file for the class |name|: its bytes from 128 to 255
// in their UTF-8 form.
std::string pageFileName(const std::string& name) {
  std::string converted;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      converted += c;
    } else {
      converted += static_cast<char>(0xC0 | byte >> 6);
      converted += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return converted + ".html";
}

// Whether a page file named after |name| can exist: no separator, and short
// enough with its ".html".
bool takenByFileSystem(const std::string& name) {
  return kalipto::hasOwnPage(name) && pageFileName(name).size() <= kNameMax;
}

const char kFoot[] = "\">KALIPTO</A>.</FONT></DL></P></BODY></FONT></HTML>\r\n";
const char kHead[] = "<HTML><FONT FACE=\"Verdana\">\r\n";

void checkPage(const std::string& path) {
  const std::string page = readBytes(path);
  const std::size_t footSize = sizeof kFoot - 1;
  if (page.compare(0, sizeof kHead - 1, kHead) != 0 || page.size() < footSize ||
      page.compare(page.size() - footSize, footSize, kFoot) != 0)
    fail("incomplete page", path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scratch& folders = scratch();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t endOfText = std::min(input.find('\x1a'), input.size());
  const std::string_view bytes[2] = {input, input.substr(std::min(endOfText + 1, input.size()))};
  const char* names[2] = {"first.h", "second.h"};

  std::string texts[2];
  for (int i = 0; i < 2; ++i) {
    writeBytes(folders.headers[i], reinterpret_cast<const std::uint8_t*>(bytes[i].data()),
               bytes[i].size());
    if (!kalipto::platform::readTextFile(folders.headers[i], &texts[i]))
      fail("cannot read", folders.headers[i]);
    if (texts[i] != asText(bytes[i])) fail("text rules broken in", folders.headers[i]);
  }

  // generate() links the classes itself, so the size of the index tree is
  // measured on a load of its own.
  {
    kalipto::DocSet trial;
    for (int i = 0; i < 2; ++i) {
      std::string text = texts[i];
      kalipto::loadHeaderText(trial, &text, names[i], kalipto::Detail::Outline, nullptr);
      // The check reads the same classes, told of every head.
      kalipto::DocSet checked;
      kalipto::FindingsObserver observer;
      std::string again = texts[i];
      kalipto::loadHeaderText(checked, &again, names[i], kalipto::Detail::Outline, &observer);
      const std::size_t first = trial.classes.size() - checked.classes.size();
      if (checked.classes.size() > trial.classes.size() ||
          observer.takeFindings().headLines.size() != checked.classes.size())
        fail("the check reads other classes in", folders.headers[i]);
      for (std::size_t c = 0; c < checked.classes.size(); ++c)
        if (checked.classes[c]->name != trial.classes[first + c]->name ||
            checked.classes[c]->baseNames != trial.classes[first + c]->baseNames)
          fail("the check reads other classes in", folders.headers[i]);
    }
    kalipto::linkHierarchy(trial);
    if (treeEntries(trial) >= kTreeEntryLimit) return 0;
  }

  // Loaded from the files as the tool does, so that the classes' details
  // are set aside and read back from their header when their pages are
  // written.
  QuietConsole console;
  kalipto::DocSet docs;
  kalipto::Shelf shelf;
  kalipto::platform::ReadRoom scratch;
  std::size_t headersRead = 0;
  for (int i = 0; i < 2; ++i) {
    if (!kalipto::addFiles(docs, shelf, folders.headers[i], console, &scratch, &headersRead))
      fail("cannot load", folders.headers[i]);
  }
  std::unordered_set<std::string> expectedPages{"index.html"};
  std::size_t unwritable = 0;
  for (const auto& doc : docs.classes) {
    if (takenByFileSystem(doc->name))
      expectedPages.insert(pageFileName(doc->name));
    else if (!doc->name.empty())  // a class of no name is to have no page
      ++unwritable;
  }

  const bool allWritten = kalipto::generate(docs, shelf, folders.pages, console);
  if (allWritten != (unwritable == 0)) fail("wrong result of the run");
  if (console.writeFailures != unwritable) fail("wrong number of failures reported");
  const std::vector<std::string> written = Scratch::pageNames(folders.pages);
  if (written.size() != expectedPages.size()) fail("wrong number of page files");
  for (const std::string& name : written) {
    if (expectedPages.count(name) == 0) fail("unexpected page file", name);
    checkPage(folders.pages + "/" + name);
  }

  // Setting the details aside must not change a byte of the pages.
  {
    kalipto::DocSet plain;
    for (int i = 0; i < 2; ++i)
      kalipto::loadHeaderText(plain, &texts[i], names[i], kalipto::Detail::Whole, nullptr);
    QuietConsole quiet;
    kalipto::Shelf noShelf;
    kalipto::generate(plain, noShelf, folders.plainPages, quiet);
  }
  if (Scratch::pageNames(folders.plainPages) != written)
    fail("page files differ when not set aside");
  for (const std::string& name : written) {
    if (readBytes(folders.pages + "/" + name) != readBytes(folders.plainPages + "/" + name))
      fail("page differs when not set aside", name);
  }
  Scratch::clearPages(folders.pages);
  Scratch::clearPages(folders.plainPages);
  return 0;
}
