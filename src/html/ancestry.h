// The ancestry of a class on its page: for each of its parents, the line of
// first parents from that parent up to a class without parents.
//
// An Ancestry is a table of a run's classes, each class's name and the place
// of its first parent, made once after linking; it leaves the records
// untouched and does not see later changes to them.

#ifndef KALIPTO_HTML_ANCESTRY_H_
#define KALIPTO_HTML_ANCESTRY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "html/html_page.h"
#include "html/markup.h"
#include "scan/doc_item.h"
#include "scan/doc_set.h"

namespace kalipto {

class Ancestry {
 public:
  /// Takes the names and first parents of the top-level classes of |docs|,
  /// linked. Later changes to the set are not seen.
  explicit Ancestry(const DocSet& docs);

  /// For each parent of |doc|, in order, writes "é " and the line of first
  /// parents from it as links (names alone for classes without a page of
  /// their own), then an empty list. A line that runs into a
  /// cycle stops before the first class it comes back to.
  /// REQUIRES: every parent of |doc| is a class of the set (a parent that
  /// is not gets no line).
  void write(HtmlPage& page, const ClassDoc& doc) const;

  /// Writes the link to |doc|'s page, or its name alone where it has no
  /// page of its own (hasOwnPage, html/page_name.h): every page names a
  /// class through here.
  /// REQUIRES: |doc| is a class of the set.
  void writeName(HtmlPage& page, const ClassDoc& doc) const;

  /// The room putName needs: the most bytes writeName writes for a class of
  /// the set, and a few more that composing a name may overwrite past its end.
  std::size_t nameRoom() const { return nameRoom_; }

  /// Composes what writeName(page, doc) writes at |out|, which has room for
  /// nameRoom() bytes (HtmlPage::room), and returns where it ends.
  /// REQUIRES: |doc| is a class of the set.
  char* putName(char* out, const ClassDoc& doc) const { return putName(out, indexOf(&doc)); }
  /// As putName, for the class at |place| in loadOrder().
  char* putNameAt(char* out, std::size_t place) const {
    return putName(out, static_cast<Index>(place));
  }

  /// The classes of the set in the order they were loaded in, the order
  /// of the set when the table was made.
  const std::vector<ClassDoc*>& loadOrder() const { return docs_; }

  /// The name of the class at |place| in loadOrder(), held by the table.
  std::string_view nameAt(std::size_t place) const { return nameOf(static_cast<Index>(place)); }

  /// Whether the class at |place| in loadOrder() has a page of its own
  /// (hasOwnPage, html/page_name.h), as the table was told when it was made.
  bool hasOwnPageAt(std::size_t place) const { return hasOwnPage(static_cast<Index>(place)); }

  /// The place of |doc| in loadOrder(); finding it takes no memory.
  /// REQUIRES: |doc| is a class of the set.
  std::size_t placeOf(const ClassDoc& doc) const { return indexOf(&doc); }

 private:
  // Places in load order, four bytes each, as the table is read for every
  // class of every line.
  using Index = std::uint32_t;
  static constexpr Index kNone = UINT32_MAX;
  // A name of up to this many bytes is composed as a copy of this many, the
  // name and what follows it in the table, as two moves with no branch on
  // its size; the bytes past the name are overwritten or never handed over.
  static constexpr std::size_t kNameCopy = 16;

  // A class's name is |names_| from where its entry's name begins to where
  // the next entry's does (a last entry past the classes' marks the end);
  // the lowest bit of |name| tells whether the class has a page of its own,
  // so that both come in one read.
  struct Entry {
    Index firstParent;   // kNone for a class without parents
    std::uint32_t name;  // where the name begins, times two, plus the bit
  };

  std::size_t firstSlotOf(const ClassDoc* doc) const;
  Index indexOf(const ClassDoc* doc) const;
  std::string_view nameOf(Index at) const;
  bool hasOwnPage(Index at) const { return (entries_[at].name & 1) != 0; }
  std::size_t lineLength(Index first) const;
  // As the public writeName: writes, or composes at |out| (HtmlPage::room)
  // and returns where it ends.
  void writeName(HtmlPage& page, Index at) const;
  char* putName(char* out, Index at) const;
  static char* putNameBytes(char* out, std::string_view name);
  void writeLine(HtmlPage& page, Index first) const;
  void writeLineByName(HtmlPage& page, Index first, std::size_t left) const;

  std::vector<Index> slots_;     // kNone where free; at most half taken
  unsigned shift_ = 0;           // 64 less the bits of a slot's number
  std::vector<ClassDoc*> docs_;  // in load order
  std::vector<Entry> entries_;   // in load order, and the end of the names
  std::string names_;            // and kNameCopy bytes past the last name
  std::size_t nameRoom_ = 0;     // the most bytes a name takes on a page, and kNameCopy
};

// Fibonacci hashing: the high bits of the address times 2^64 / phi, as
// addresses differ little in their low bits.
inline std::size_t Ancestry::firstSlotOf(const ClassDoc* doc) const {
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(doc));
  return static_cast<std::size_t>(address * 0x9E3779B97F4A7C15ull >> shift_);
}

// Inline, as the pages ask it for nearly every class they name.
inline Ancestry::Index Ancestry::indexOf(const ClassDoc* doc) const {
  // The mask is taken only past the first slot, where nearly every class is.
  for (std::size_t slot = firstSlotOf(doc);; slot = (slot + 1) & (slots_.size() - 1)) {
    const Index at = slots_[slot];
    if (at == kNone || docs_[at] == doc) return at;  // kNone in a free slot
  }
}

// Inline, as the pages compose one for nearly every class they name. The
// link is laid out as HtmlPage::putLink lays it out, with the name composed
// by putNameBytes.
inline char* Ancestry::putName(char* out, Index at) const {
  const std::string_view name = nameOf(at);
  if (!hasOwnPage(at)) return putNameBytes(out, name);
  // The link as the page lays it out, the name copied from the table.
  HtmlPage::forEachLinkPart(name, name, [&out](const auto& part) {
    if constexpr (std::is_same_v<std::decay_t<decltype(part)>, std::string_view>)
      out = putNameBytes(out, part);
    else
      out = HtmlPage::put(out, part);
  });
  return out;
}

// |name| lies in the table, which holds kNameCopy bytes from where any of
// its names begins.
inline char* Ancestry::putNameBytes(char* out, std::string_view name) {
  if (name.size() > kNameCopy) return HtmlPage::put(out, name);
  std::memcpy(out, name.data(), kNameCopy);
  return out + name.size();
}

inline std::string_view Ancestry::nameOf(Index at) const {
  const std::size_t begin = entries_[at].name >> 1;
  return std::string_view(names_.data() + begin, (entries_[at + 1].name >> 1) - begin);
}

}  // namespace kalipto

#endif  // KALIPTO_HTML_ANCESTRY_H_
