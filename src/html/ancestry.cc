#include "html/ancestry.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "html/html_page.h"
#include "html/markup.h"
#include "html/page_name.h"

namespace kalipto {

// The lines are read from a compact table made once after linking: a large
// run's records lie scattered over tens of megabytes, and following the lines
// through them cost a cache and address-translation miss for every class on
// every line; the table keeps the walks within a couple of megabytes. Its
// entries stand in load order, the order the pages are written in, and a
// class's entry is found through an open-addressing table of addresses.
Ancestry::Ancestry(const DocSet& docs) {
  const std::size_t count = docs.classes.size();
  std::size_t nameBytes = 0;
  for (const auto& doc : docs.classes) nameBytes += doc->name.size();
  // No run comes near either; one that did could not be told in four bytes.
  if (count >= kNone || nameBytes > UINT32_MAX >> 1) throw std::bad_alloc();

  std::size_t capacity = 16;
  shift_ = 60;
  while (capacity < 2 * count) {
    capacity *= 2;
    --shift_;
  }
  docs_.reserve(count);
  for (const auto& doc : docs.classes) docs_.push_back(doc);
  slots_.assign(capacity, kNone);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t slot = firstSlotOf(docs_[i]);
    while (slots_[slot] != kNone) slot = (slot + 1) & (capacity - 1);
    slots_[slot] = static_cast<Index>(i);
  }

  names_.resize(nameBytes + kNameCopy);
  entries_.reserve(count + 1);
  std::size_t begin = 0;
  for (const auto& doc : docs.classes) {
    const std::string& name = doc->name;
    HtmlPage::put(&names_[begin], name);
    const Index firstParent = doc->parents.empty() ? kNone : indexOf(doc->parents.front());
    // Asked once per class, not once per line that names it: the deep
    // lines name the same classes over and over.
    const bool ownPage = kalipto::hasOwnPage(name);
    entries_.push_back({firstParent, static_cast<std::uint32_t>(begin << 1 | ownPage)});
    nameRoom_ = std::max(nameRoom_, ownPage ? HtmlPage::linkSize(name, name) : name.size());
    begin += name.size();
  }
  entries_.push_back({kNone, static_cast<std::uint32_t>(begin << 1)});
  nameRoom_ += kNameCopy;
}

// The number of classes on the line of first parents that starts at
// |first|: up to the first class without parents or, where the line runs
// into a cycle, up to before the first class it comes back to. Brent's
// cycle detection finds it in a few passes along the line, with no marks.
std::size_t Ancestry::lineLength(Index first) const {
  auto firstParent = [this](Index at) { return entries_[at].firstParent; };
  // Most lines are short and end at a class without parents: counted on
  // the way to it, which a line with a cycle never reaches.
  constexpr std::size_t kShortLine = 64;
  std::size_t counted = 1;
  for (Index at = firstParent(first); counted <= kShortLine; at = firstParent(at), ++counted)
    if (at == kNone) return counted;

  // |hare| runs ahead one class at a time; |tortoise| jumps to it after
  // 1, 2, 4, ... steps, so the hare meets it once both are in the cycle.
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

// Composed in the page's room, where the longest name fits.
void Ancestry::writeName(HtmlPage& page, Index at) const {
  char* out = page.room();
  if (out != nullptr && nameRoom_ <= HtmlPage::kRoom) {
    page.wrote(putName(out, at));
    return;
  }
  const std::string_view name = nameOf(at);
  if (hasOwnPage(at))
    page.link(name, name);
  else
    page.text(name);
}

void Ancestry::writeName(HtmlPage& page, const ClassDoc& doc) const {
  writeName(page, indexOf(&doc));
}

namespace {

// What opens each line of an ancestry: "is".
constexpr auto kLineOpening = markup::join("\xE9 ");

}  // namespace

// kLineOpening and the class at |first| followed by its line of first
// parents, each after the separator. The names are composed in the page's
// room, taken anew whenever less is left than the longest name and the
// bytes before it.
void Ancestry::writeLine(HtmlPage& page, Index first) const {
  const std::size_t left = lineLength(first) - 1;
  char* out = page.room();
  if (out == nullptr) return;  // every write is dropped
  constexpr std::size_t kBefore = std::max(kLineOpening.size(), markup::kNameSeparator.size());
  if (nameRoom_ + kBefore > HtmlPage::kRoom) {
    page.markup(kLineOpening);
    writeName(page, first);
    writeLineByName(page, first, left);
    return;
  }
  const char* limit = out + (HtmlPage::kRoom - nameRoom_ - kBefore);
  out = putName(HtmlPage::put(out, kLineOpening), first);
  Index current = first;
  for (std::size_t i = 0; i < left; ++i) {
    if (out > limit) {
      page.wrote(out);
      out = page.room();
      if (out == nullptr) return;
      limit = out + (HtmlPage::kRoom - nameRoom_ - kBefore);
    }
    current = entries_[current].firstParent;
    out = putName(HtmlPage::put(out, markup::kNameSeparator), current);
  }
  page.wrote(out);
  page.emptyList();
}

// The rest of a line after its first class, name by name, for a table with
// a name too long to compose in place.
void Ancestry::writeLineByName(HtmlPage& page, Index first, std::size_t left) const {
  Index current = first;
  for (; left > 0 && page.good(); --left) {
    current = entries_[current].firstParent;
    page.markup(markup::kNameSeparator);
    writeName(page, current);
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
