#include "html/index_page.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "html/html_page.h"
#include "html/markup.h"

namespace kalipto {

namespace {

constexpr char kIndexTitle[] = "\xCDndice";

// Writes the hierarchy tree below one root class at a time. The subtree is
// walked with an explicit stack, so that no depth of the hierarchy can
// exhaust the call stack. A child that already stands on the path from the
// root down to it is written as its link alone: that ends every cycle. A
// class reached along several paths is written once per path, which a
// lattice of diamonds makes huge; once the page can take no more (a full
// disk), the walk stops, as every further write would be dropped. Names are
// composed from the run's table of them, rather than from records scattered
// over the heap, and the classes on the path are marked at their places in
// it.
class TreeWriter {
 public:
  // |onPath|: a mark for each class of |names|, all clear.
  TreeWriter(PageComposer& page, const Ancestry& names, std::vector<unsigned char>& onPath)
      : page_(page), names_(names), onPath_(onPath), room_(names.nameRoom() + kLists) {}

  // Writes |root|'s link and the tree of the classes derived from it.
  void write(const ClassDoc& root) {
    const std::size_t place = names_.placeOf(root);
    if (char* out = page_.reserve(names_.nameRoom()))
      page_.advance(names_.putNameAt(out, place));
    else
      names_.writeName(page_.pause(), root);
    enter(root, place);
    while (!path_.empty() && step()) {
    }
    for (const Frame& frame : path_) onPath_[frame.place] = 0;
    path_.clear();
  }

 private:
  // openList, and closeList for a child on the path
  static constexpr std::size_t kLists = markup::kOpenList.size() + markup::kCloseList.size();

  // A class on the path, its place in the table and the children of it
  // still to visit.
  struct Frame {
    ClassDoc* const* nextChild;
    ClassDoc* const* endOfChildren;
    std::size_t place;
  };

  void enter(const ClassDoc& doc, std::size_t place) {
    onPath_[place] = 1;
    path_.push_back({doc.children.begin(), doc.children.end(), place});
  }

  void leave() {
    onPath_[path_.back().place] = 0;
    path_.pop_back();
  }

  // Writes the next child of the innermost class, or leaves that class.
  // Returns false once the page drops every write.
  bool step() {
    Frame& frame = path_.back();
    if (frame.nextChild == frame.endOfChildren) {
      leave();
      if (path_.empty()) return true;
      if (char* out = page_.reserve(markup::kCloseList.size())) {
        page_.advance(HtmlPage::put(out, markup::kCloseList));
        return true;
      }
      page_.write(markup::kCloseList);
      return page_.good();
    }
    const ClassDoc& child = **frame.nextChild++;
    const std::size_t place = names_.placeOf(child);
    // A class without children is on no path but its own, so its list is
    // closed at once, as one that is on the path already; the rest are
    // entered.
    const bool closed = child.children.empty() || onPath_[place] != 0;
    if (char* out = page_.reserve(room_)) {
      out = names_.putNameAt(HtmlPage::put(out, markup::kOpenList), place);
      page_.advance(closed ? HtmlPage::put(out, markup::kCloseList) : out);
    } else {
      page_.write(markup::kOpenList);
      names_.writeName(page_.pause(), child);
      if (closed) page_.write(markup::kCloseList);
      if (!page_.good()) return false;
    }
    if (!closed) enter(child, place);  // |frame| is not used after this
    return true;
  }

  PageComposer& page_;
  const Ancestry& names_;
  std::vector<unsigned char>& onPath_;
  const std::size_t room_;   // for a child's lists and name
  std::vector<Frame> path_;  // from the root down
};

// Sorts places in a table of names by name, as compareByName orders them,
// and equal names by place. Places are sorted rather than the classes, and
// the names are read from the table rather than from the records, so that
// the sort moves four bytes an element and reads within a few megabytes;
// its array takes the room a stable sort of the classes took for its buffer.
//
// The sort is by radix, most significant byte first: a comparison sort
// compares names that share their first bytes again and again, a bucket
// reads each byte of a name once. Ranges of a few classes are sorted by
// insertion, and names that still agree after kDeepest bytes by comparison.
class NameSort {
 public:
  explicit NameSort(const Ancestry& names) : names_(names) {}

  void sort(std::uint32_t* begin, std::uint32_t* end) const { sortFrom(begin, end, 0); }

 private:
  static constexpr std::size_t kFew = 16;
  static constexpr std::size_t kDeepest = 32;  // also bounds the recursion
  // A bucket for each byte, after one for the names that end before it.
  static constexpr std::size_t kBuckets = 257;

  // The bucket of |place|'s name by its byte at |depth|.
  std::size_t bucketOf(std::uint32_t place, std::size_t depth) const {
    const std::string_view name = names_.nameAt(place);
    return depth < name.size() ? 1 + static_cast<unsigned char>(name[depth]) : 0;
  }

  // Whether |a| goes before |b|, whose names agree in their first |depth|
  // bytes; byte by byte, as the rest of a name in a small range is short.
  bool before(std::uint32_t a, std::uint32_t b, std::size_t depth) const {
    const std::string_view x = names_.nameAt(a);
    const std::string_view y = names_.nameAt(b);
    const std::size_t common = std::min(x.size(), y.size());
    for (std::size_t i = depth; i < common; ++i)
      if (x[i] != y[i]) return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[i]);
    return x.size() != y.size() ? x.size() < y.size() : a < b;
  }

  // Sorts places whose names agree in their first |depth| bytes.
  void sortFrom(std::uint32_t* begin, std::uint32_t* end, std::size_t depth) const {
    if (static_cast<std::size_t>(end - begin) <= kFew) {
      insertionSort(begin, end, depth);
      return;
    }
    if (depth >= kDeepest) {
      std::sort(begin, end, [this](std::uint32_t a, std::uint32_t b) {
        const int order = names_.nameAt(a).compare(names_.nameAt(b));
        return order != 0 ? order < 0 : a < b;
      });
      return;
    }
    // Where each bucket begins, and which buckets are used.
    std::uint32_t starts[kBuckets + 1] = {};
    std::size_t low = kBuckets, high = 0;
    for (const std::uint32_t* at = begin; at < end; ++at) {
      const std::size_t bucket = bucketOf(*at, depth);
      ++starts[bucket + 1];
      low = std::min(low, bucket);
      high = std::max(high, bucket);
    }
    if (low == high) {  // one byte for all: nothing to move
      if (low == 0)
        std::sort(begin, end);
      else
        sortFrom(begin, end, depth + 1);
      return;
    }
    for (std::size_t b = low; b <= high; ++b) starts[b + 1] += starts[b];
    distribute(begin, starts, low, high, depth);
    // The names that end here are all the same name: by place alone.
    if (low == 0) std::sort(begin, begin + starts[1]);
    for (std::size_t b = std::max<std::size_t>(low, 1); b <= high; ++b)
      if (starts[b + 1] - starts[b] > 1)
        sortFrom(begin + starts[b], begin + starts[b + 1], depth + 1);
  }

  void insertionSort(std::uint32_t* begin, std::uint32_t* end, std::size_t depth) const {
    for (std::uint32_t* next = begin + 1; next < end; ++next) {
      const std::uint32_t moving = *next;
      std::uint32_t* to = next;
      for (; to > begin && before(moving, to[-1], depth); --to) *to = to[-1];
      *to = moving;
    }
  }

  // Moves each place into its bucket, from |low| to |high|, each beginning
  // at |starts|[bucket], in place: a place taken out of a bucket not its own
  // goes to the next free spot of its own, and the place found there moves
  // on in turn.
  void distribute(std::uint32_t* begin, const std::uint32_t* starts, std::size_t low,
                  std::size_t high, std::size_t depth) const {
    std::uint32_t next[kBuckets];
    std::copy(starts + low, starts + high + 1, next + low);
    for (std::size_t b = low; b <= high; ++b) {
      while (next[b] < starts[b + 1]) {
        std::uint32_t moving = begin[next[b]];
        for (std::size_t to = bucketOf(moving, depth); to != b; to = bucketOf(moving, depth))
          std::swap(moving, begin[next[to]++]);
        begin[next[b]++] = moving;
      }
    }
  }

  const Ancestry& names_;
};

// Puts the classes of |docs|, in load order, in name order, as |names|
// tells it: each is moved once, along the cycles of the order.
void sortByName(DocSet& docs, const Ancestry& names) {
  if (docs.classes.size() < 2) return;  // nor may an empty array be walked
  std::vector<std::uint32_t> order(docs.classes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  NameSort(names).sort(order.data(), order.data() + order.size());
  // The class at |i| is to be the one at order[i]; a place done is marked
  // as its own.
  std::vector<ClassDoc*>& classes = docs.classes;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == i) continue;
    ClassDoc* const first = classes[i];
    std::size_t at = i;
    while (order[at] != i) {
      const std::size_t from = order[at];
      classes[at] = classes[from];
      order[at] = static_cast<std::uint32_t>(at);
      at = from;
    }
    classes[at] = first;
    order[at] = static_cast<std::uint32_t>(at);
  }
}

}  // namespace

int compareByName(const ClassDoc* a, const ClassDoc* b) {
  int order = a->name.compare(b->name);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool writeIndex(DocSet& docs, const Ancestry& names, const std::string& path,
                platform::PageFolder* folder) {
  sortByName(docs, names);
  std::vector<unsigned char> onPath(names.loadOrder().size());
  HtmlPage page(kIndexTitle, path, folder);
  page.heading(kIndexTitle);
  page.para("Hierarquia:", false);
  page.openList();
  {
    PageComposer composer(page);
    TreeWriter tree(composer, names, onPath);
    for (const auto& doc : docs.classes) {
      if (!doc->parents.empty()) continue;
      composer.write(markup::kEmptyList);
      tree.write(*doc);
    }
    composer.pause();
  }
  page.closeList();
  page.para("Lista em ordem alfab\xE9tica:", false);
  page.openList();
  {
    PageComposer composer(page);
    for (const auto& doc : docs.classes) {
      if (char* out = composer.reserve(names.nameRoom() + markup::kEmptyList.size())) {
        composer.advance(HtmlPage::put(names.putName(out, *doc), markup::kEmptyList));
      } else {
        names.writeName(composer.pause(), *doc);
        composer.write(markup::kEmptyList);
      }
    }
    composer.pause();
  }
  page.closeList();
  return page.close();
}

}  // namespace kalipto
