// The ancestry of a class on its page: for each of its parents, the line of
// first parents from that parent up to a class without parents.
//
// The lines are read from a compact table of a run's classes, made once
// after linking: each class's name and the place of its first parent, in a
// few blocks. A large run's records lie scattered over tens of megabytes, and
// following the lines through them cost a cache and address-translation miss
// for every class on every line; the table keeps the walks within a couple
// of megabytes and leaves the records untouched.

#ifndef KALIPTO_HTML_ANCESTRY_H_
#define KALIPTO_HTML_ANCESTRY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/doc_item.h"
#include "scan/doc_set.h"

namespace kalipto {

class HtmlPage;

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

 private:
  using Index = std::size_t;
  static constexpr Index kNone = SIZE_MAX;

  // A class's name is |names_| from the end of the name before it (or the
  // start) to |nameEnd|.
  struct Entry {
    Index firstParent;  // kNone for a class without parents
    std::size_t nameEnd;
  };

  Index indexOf(const ClassDoc* doc) const;
  std::string_view nameOf(Index at) const;
  std::size_t lineLength(Index first) const;
  void writeLine(HtmlPage& page, Index first) const;

  // The classes by address, which orders |entries_| too: a class's place is
  // found by a binary search, and the entries lie in about the order the
  // records were made, which is the order their pages are written in.
  std::vector<const ClassDoc*> classes_;
  std::vector<Entry> entries_;
  std::string names_;
};

}  // namespace kalipto

#endif  // KALIPTO_HTML_ANCESTRY_H_
