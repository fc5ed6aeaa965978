#include "driver/check.h"

#include <algorithm>
#include <cstring>
#include <memory_resource>
#include <unordered_map>
#include <utility>

#include "driver/add_files.h"
#include "driver/response_file.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "scan/findings.h"
#include "scan/loader.h"

namespace kalipto {

namespace {

// Where a class stands: the header, by its place in the order read, and
// the line.
struct Place {
  std::size_t header;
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
  Checker(const IgnoredKinds& ignored, Console& console) : ignored_(ignored), console_(console) {
    for (std::size_t kind = 0; kind < kFindingKinds; ++kind)
      kindEndings_[kind] = " [" + std::string(kindName(static_cast<FindingKind>(kind))) + "]" +
                           std::string(console_.lineEnd());
  }

  bool checkHeader(const platform::FoundEntry& entry) {
    DocSet docs;
    FindingsObserver observer;
    if (!loadOutlines(docs, entry.path, entry.name, &text_, &observer)) return false;
    ++headers_;
    checked_.push_back({entry.path, {}, {}});
    HeaderFindings found = observer.takeFindings();
    addRunFindings(docs, checked_.size() - 1, &found);
    // Kept to the end of the run: no more room than they take.
    found.findings.shrink_to_fit();
    checked_.back().findings = std::move(found.findings);
    checked_.back().qualifiedBases = std::move(found.qualifiedBases);
    return true;
  }

  // The findings of every header, their tallies and the summary.
  void writeReport() {
    for (Checked& header : checked_) addQualifiedBaseFindings(&header);
    std::size_t tally[kFindingKinds] = {};
    std::size_t total = 0;
    for (const Checked& header : checked_) {
      total += writeFindings(header, tally);
      console_.flushOut();
    }
    writeTallies(tally);
    console_.out(std::to_string(total) + " aviso(s) em " + std::to_string(headers_) +
                 " arquivo(s)\n");
    console_.flushOut();
    findings_ = total;
  }

  bool clean() const { return findings_ == 0; }

 private:
  struct Checked {
    std::string path;
    std::vector<Finding> findings;
    std::vector<QualifiedBase> qualifiedBases;
  };

  // Bases written so that they do not link to the documented class of
  // their last name: known once every header is read.
  void addQualifiedBaseFindings(Checked* header) {
    if (header->qualifiedBases.empty()) return;
    for (const QualifiedBase& base : header->qualifiedBases) {
      const auto documented = documented_.find(base.lastName);
      if (documented == documented_.end() || documented_.count(base.base) != 0) continue;
      const bool templated = base.base.find('<') != std::string::npos;
      header->findings.push_back(Finding::quoting(
          base.headLine, FindingKind::QualifiedBase,
          "a base " + base.base + " nao se liga a classe documentada " + base.lastName + " (" +
              platform::consoleName(checked_[documented->second.header].path) + ":" +
              std::to_string(documented->second.line) +
              "), pois a ferramenta compara os nomes inteiros" +
              (templated ? "; com argumentos de modelo nao ha como liga-la"
                         : "; escreva so " + base.lastName +
                               ", onde o nome a alcanca (no namespace dela, ou depois de um "
                               "using)")));
    }
    std::stable_sort(header->findings.begin(), header->findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
  }

  // The findings that depend on the whole run: a name an earlier class
  // already has, and a name that gets no page.
  void addRunFindings(const DocSet& docs, std::size_t header, HeaderFindings* found) {
    std::vector<Finding> more;
    for (std::size_t i = 0; i < docs.classes.size(); ++i) {
      const std::string& name = docs.classes[i]->name;
      // The observer was told the head of every class the loader made.
      const std::size_t line = found->headLines[i];
      const platform::PageNameRefusal refusal = platform::refusalOfPageName(name);
      // A class of no name (a comment at the end of a header, an anonymous
      // type) gets no page, and the observer said why.
      if (refusal == platform::PageNameRefusal::Empty) continue;
      if (refusal != platform::PageNameRefusal::None) {
        more.push_back(Finding::quoting(line, FindingKind::NoPage,
                                        "a classe " + name + " nao ganha pagina propria (" +
                                            refusalText(refusal) +
                                            "); as outras paginas a citam sem link"));
        continue;
      }
      // A name that is no name is reported as such; fixed, it needs no more.
      if (!found->headNamed[i]) continue;
      documented_.try_emplace(name, Place{header, line});
      auto first = pages_.try_emplace(platform::pageNameKey(name), Place{header, line});
      if (!first.second && !found->insideEndedClass[i])
        more.push_back(
            Finding::quoting(line, FindingKind::SameName,
                             "a pagina de " + name + " substitui a da classe de mesmo nome em " +
                                 platform::consoleName(checked_[first.first->second.header].path) +
                                 ":" + std::to_string(first.first->second.line)));
    }
    if (more.empty()) return;
    std::vector<Finding>& all = found->findings;
    const auto middle = static_cast<std::ptrdiff_t>(all.size());
    all.insert(all.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
    std::inplace_merge(all.begin(), all.begin() + middle, all.end(),
                       [](const Finding& a, const Finding& b) { return a.line < b.line; });
  }

  // The findings of |header| that are not ignored, counted in |tally|;
  // returns how many. Each line is written as its number and what follows
  // it, with the place of the next line already after it: most lines cost
  // one number and one copy.
  std::size_t writeFindings(const Checked& header, std::size_t (&tally)[kFindingKinds]) {
    place_ = console_.composed(platform::consoleName(header.path) + ":");
    for (Rest& rest : rests_) rest.valid = false;  // they end with the last header's place
    const std::vector<Finding>& findings = header.findings;
    std::size_t last = findings.size();
    while (last > 0 && ignored_[static_cast<std::size_t>(findings[last - 1].kind)]) --last;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < last; ++i) {
      const Finding& finding = findings[i];
      const auto kind = static_cast<std::size_t>(finding.kind);
      if (ignored_[kind]) continue;
      ++tally[kind];
      if (shown++ == 0) writePiece(place_);
      const std::string_view rest = restOf(finding);
      writeLine(finding.line, i + 1 == last ? rest.substr(0, rest.size() - place_.size()) : rest);
    }
    handOver();
    return shown;
  }

  // The lines gather in |room_|, composed with the console's line ending,
  // and go to it a room at a time: copies of that size cost little.
  // Room is made for the longest number a line can have.
  void writeLine(std::size_t line, std::string_view rest) {
    constexpr std::size_t kMostDigits = 20;
    const std::size_t most = kMostDigits + rest.size();
    if (used_ + most > kRoom) handOver();
    if (most > kRoom) {
      console_.outLines(std::to_string(line));
      console_.outLines(rest);
      return;
    }
    used_ += putNumber(room_ + used_, line);
    std::memcpy(room_ + used_, rest.data(), rest.size());
    used_ += rest.size();
  }

  void writePiece(std::string_view piece) {
    if (used_ + piece.size() > kRoom) handOver();
    if (piece.size() > kRoom) {
      console_.outLines(piece);
      return;
    }
    std::memcpy(room_ + used_, piece.data(), piece.size());
    used_ += piece.size();
  }

  // What follows the line number of |finding|, and the header's place for
  // the next line. Most findings are of a few kinds with a fixed text, each
  // put together once a header.
  std::string_view restOf(const Finding& finding) {
    Rest& rest = rests_[static_cast<std::size_t>(finding.kind)];
    const bool fixed = finding.text == nullptr;
    if (fixed && rest.valid && finding.fixedText.data() == rest.fixedText) return rest.text;
    rest.text.assign(kSeverity);
    if (fixed) {
      rest.text.append(finding.fixedText);
    } else if (finding.text->find('\n') == std::string::npos) {
      rest.text.append(*finding.text);
    } else {
      // The names of other headers may hold line feeds.
      rest.text.append(console_.composed(*finding.text));
    }
    rest.text.append(kindEndings_[static_cast<std::size_t>(finding.kind)]);
    rest.text.append(place_);
    rest.valid = fixed;
    rest.fixedText = finding.fixedText.data();
    return rest.text;
  }

  void handOver() {
    console_.outLines(std::string_view(room_, used_));
    used_ = 0;
  }

  static constexpr std::string_view kSeverity = ": aviso: ";

  // Writes |number| at |out| and returns how many digits it has: up to
  // four, as most line numbers have, at once; more two at a time, from the
  // last.
  static std::size_t putNumber(char* out, std::size_t number) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    if (number < 10) {
      *out = static_cast<char>('0' + number);
      return 1;
    }
    if (number < 100) {
      std::memcpy(out, kPairs + 2 * number, 2);
      return 2;
    }
    if (number < 1000) {
      *out = static_cast<char>('0' + number / 100);
      std::memcpy(out + 1, kPairs + 2 * (number % 100), 2);
      return 3;
    }
    if (number < 10000) {
      std::memcpy(out, kPairs + 2 * (number / 100), 2);
      std::memcpy(out + 2, kPairs + 2 * (number % 100), 2);
      return 4;
    }
    std::size_t digits = 5;
    for (std::size_t rest = number / 100000; rest > 0; rest /= 10) ++digits;
    char* at = out + digits;
    for (; number >= 10; number /= 100) {
      at -= 2;
      std::memcpy(at, kPairs + 2 * (number % 100), 2);
    }
    if (at != out) *--at = static_cast<char>('0' + number);
    return digits;
  }

  // The last text written after the line number of a finding of one kind,
  // and the fixed text it was made of, if any: valid for a fixed text, in
  // the header being written.
  struct Rest {
    std::string text;
    bool valid = false;
    const char* fixedText = nullptr;
  };

  // "N [KIND]" for each kind found, most frequent first, ties in kind order.
  void writeTallies(const std::size_t (&tally)[kFindingKinds]) {
    std::vector<std::size_t> kinds;
    for (std::size_t kind = 0; kind < kFindingKinds; ++kind)
      if (tally[kind] > 0) kinds.push_back(kind);
    std::stable_sort(kinds.begin(), kinds.end(),
                     [&tally](std::size_t a, std::size_t b) { return tally[a] > tally[b]; });
    for (std::size_t kind : kinds)
      console_.out(std::to_string(tally[kind]) + " [" +
                   std::string(kindName(static_cast<FindingKind>(kind))) + "]\n");
  }

  const IgnoredKinds& ignored_;
  Console& console_;
  std::string kindEndings_[kFindingKinds];  // " [KIND]" and a line feed
  Rest rests_[kFindingKinds];
  static constexpr std::size_t kRoom = 2048;
  char room_[kRoom];  // finding lines not yet handed to the console
  std::size_t used_ = 0;
  std::string place_;        // the header being written, as the console shows it, and ":"
  platform::ReadRoom text_;  // each header's text, read over the last one's
  // The entries of the two maps below, kept to the end of the run: taken
  // from one growing store rather than one allocation each.
  std::pmr::monotonic_buffer_resource entries_;
  std::pmr::unordered_map<std::string, Place> pages_{&entries_};
  // The first class of each name.
  std::pmr::unordered_map<std::string, Place> documented_{&entries_};
  std::vector<Checked> checked_;
  std::size_t headers_ = 0;
  std::size_t findings_ = 0;
};

}  // namespace

bool addIgnoredKinds(std::string_view list, IgnoredKinds* ignored, std::string* unknown) {
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string_view name = list.substr(at, comma - at);
    at = comma + 1;
    if (name.empty()) continue;
    FindingKind kind;
    if (!kindNamed(name, &kind)) {
      unknown->assign(name);
      return false;
    }
    ignored->set(static_cast<std::size_t>(kind));
  }
  return true;
}

bool checkHeaders(const std::vector<std::string>& arguments, const IgnoredKinds& ignored,
                  Console& console) {
  Checker checker(ignored, console);
  bool allRead = true;
  const bool filesRead =
      forEachPattern(arguments, console, LoadReporting::Quiet, [&](const std::string& pattern) {
        if (!expandPattern(
                pattern, console, LoadReporting::Quiet,
                [&](const platform::FoundEntry& entry) { return checker.checkHeader(entry); }))
          allRead = false;
      });
  checker.writeReport();
  return filesRead && allRead && checker.clean();
}

}  // namespace kalipto
