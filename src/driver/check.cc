#include "driver/check.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "driver/add_files.h"
#include "driver/response_file.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "scan/class_head.h"
#include "scan/findings.h"
#include "scan/loader.h"

namespace kalipto {

namespace {

struct Place {
  std::string path;
  std::size_t line;
};

// Why the file system refuses a page, in the finding's words.
std::string refusalText(platform::PageNameRefusal refusal) {
  switch (refusal) {
    case platform::PageNameRefusal::Separator:
      return "o nome tem / ou \\, e a pagina iria para fora da pasta";
    case platform::PageNameRefusal::Index:
      return "a pagina seria o proprio indice";
    case platform::PageNameRefusal::Unholdable:
      return "o sistema nao aceita esse nome de arquivo";
    case platform::PageNameRefusal::None:
    case platform::PageNameRefusal::Empty:
      break;
  }
  return "";
}

class Checker {
 public:
  explicit Checker(Console& console) : console_(console) {}

  bool checkHeader(const platform::FoundEntry& entry) {
    DocSet docs;
    FindingsObserver observer;
    if (!loadOutlines(docs, entry.path, entry.name, &text_, &observer)) return false;
    ++headers_;
    HeaderFindings found = observer.takeFindings();
    addRunFindings(docs, entry.path, &found);
    for (const Finding& finding : found.findings) write(entry.path, finding);
    findings_ += found.findings.size();
    console_.flushOut();
    return true;
  }

  void writeSummary() {
    console_.out(std::to_string(findings_) + " aviso(s) em " + std::to_string(headers_) +
                 " arquivo(s)\n");
    console_.flushOut();
  }

  bool clean() const { return findings_ == 0; }

 private:
  // The findings that depend on the whole run: a name an earlier class
  // already has, and a name that gets no page.
  void addRunFindings(const DocSet& docs, const std::string& path, HeaderFindings* found) {
    std::vector<Finding> more;
    for (std::size_t i = 0; i < docs.classes.size(); ++i) {
      const std::string& name = docs.classes[i]->name;
      // The observer was told the head of every class the loader made.
      const std::size_t line = found->headLines[i];
      const platform::PageNameRefusal refusal = platform::refusalOfPageName(name);
      // A class of no name (a comment at the end of a header, an anonymous
      // type) gets no page, and that is no fault of the header.
      if (refusal == platform::PageNameRefusal::Empty) continue;
      if (refusal != platform::PageNameRefusal::None) {
        more.push_back({line, FindingKind::NoPage,
                        "a classe " + name + " nao ganha pagina propria (" + refusalText(refusal) +
                            "); as outras paginas a citam sem link"});
        continue;
      }
      // A name that is no name is reported as such; fixed, it needs no more.
      if (!isName(name)) continue;
      auto first = pages_.emplace(platform::pageNameKey(name), Place{path, line});
      if (!first.second)
        more.push_back({line, FindingKind::SameName,
                        "a pagina de " + name + " substitui a da classe de mesmo nome em " +
                            platform::consoleName(first.first->second.path) + ":" +
                            std::to_string(first.first->second.line)});
    }
    std::vector<Finding>& all = found->findings;
    all.insert(all.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
    std::stable_sort(all.begin(), all.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
  }

  void write(const std::string& path, const Finding& finding) {
    std::string line = platform::consoleName(path) + ":" + std::to_string(finding.line) +
                       ": aviso: " + finding.text + "\n";
    console_.out(line);
  }

  Console& console_;
  std::string text_;  // each header's text, read over the last one's
  std::unordered_map<std::string, Place> pages_;
  std::size_t headers_ = 0;
  std::size_t findings_ = 0;
};

}  // namespace

bool checkHeaders(const std::vector<std::string>& arguments, Console& console) {
  Checker checker(console);
  bool allRead = true;
  const bool filesRead =
      forEachPattern(arguments, console, LoadReporting::Quiet, [&](const std::string& pattern) {
        if (!expandPattern(
                pattern, console, LoadReporting::Quiet,
                [&](const platform::FoundEntry& entry) { return checker.checkHeader(entry); }))
          allRead = false;
      });
  checker.writeSummary();
  return filesRead && allRead && checker.clean();
}

}  // namespace kalipto
