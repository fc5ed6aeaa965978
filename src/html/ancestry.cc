#include "html/ancestry.h"

#include <algorithm>

#include "html/html_page.h"
#include "html/page_name.h"

namespace kalipto {

Ancestry::Ancestry(const DocSet& docs) {
  classes_.reserve(docs.classes.size());
  for (const auto& doc : docs.classes) classes_.push_back(doc.get());
  std::sort(classes_.begin(), classes_.end());

  std::size_t nameBytes = 0;
  for (const ClassDoc* doc : classes_) nameBytes += doc->name.size();
  names_.reserve(nameBytes);
  entries_.reserve(classes_.size());
  for (const ClassDoc* doc : classes_) {
    names_ += doc->name;
    const Index firstParent = doc->parents.empty() ? kNone : indexOf(doc->parents.front());
    entries_.push_back({firstParent, names_.size()});
  }
}

Ancestry::Index Ancestry::indexOf(const ClassDoc* doc) const {
  const auto found = std::lower_bound(classes_.begin(), classes_.end(), doc);
  if (found == classes_.end() || *found != doc) return kNone;
  return static_cast<Index>(found - classes_.begin());
}

std::string_view Ancestry::nameOf(Index at) const {
  const std::size_t begin = at == 0 ? 0 : entries_[at - 1].nameEnd;
  return std::string_view(names_).substr(begin, entries_[at].nameEnd - begin);
}

// The number of classes on the line of first parents that starts at
// |first|: up to the first class without parents or, where the line runs
// into a cycle, up to before the first class it comes back to. Brent's
// cycle detection finds it in a few passes along the line, with no marks.
std::size_t Ancestry::lineLength(Index first) const {
  // |hare| runs ahead one class at a time; |tortoise| jumps to it after
  // 1, 2, 4, ... steps, so the hare meets it once both are in the cycle.
  auto firstParent = [this](Index at) { return entries_[at].firstParent; };
  Index tortoise = first;
  Index hare = firstParent(first);
  std::size_t length = 1;  // the classes before |hare|
  std::size_t sinceJump = 1;
  std::size_t nextJump = 1;
  while (hare != kNone && hare != tortoise) {
    if (sinceJump == nextJump) {
      tortoise = hare;
      nextJump *= 2;
      sinceJump = 0;
    }
    hare = firstParent(hare);
    ++sinceJump;
    ++length;
  }
  if (hare == kNone) return length;

  // |sinceJump| is the cycle's length. Two walkers that far apart from
  // |first| meet where the cycle starts.
  const std::size_t cycle = sinceJump;
  Index behind = first;
  Index ahead = first;
  for (std::size_t i = 0; i < cycle; ++i) ahead = firstParent(ahead);
  std::size_t beforeCycle = 0;
  while (behind != ahead) {
    behind = firstParent(behind);
    ahead = firstParent(ahead);
    ++beforeCycle;
  }
  return beforeCycle + cycle;
}

// "é " and the class at |first| followed by its line of first parents.
void Ancestry::writeLine(HtmlPage& page, Index first) const {
  page.text("\xE9 ");
  writeClassName(page, nameOf(first));
  Index current = first;
  for (std::size_t left = lineLength(first) - 1; left > 0 && page.good(); --left) {
    current = entries_[current].firstParent;
    page.text(", ");
    writeClassName(page, nameOf(current));
  }
  page.emptyList();
}

void Ancestry::write(HtmlPage& page, const ClassDoc& doc) const {
  for (const ClassDoc* parent : doc.parents) {
    const Index first = indexOf(parent);
    if (first != kNone) writeLine(page, first);
  }
}

}  // namespace kalipto
