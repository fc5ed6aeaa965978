// The records of what the scanner finds in a header: documented classes and
// documented members, both documented items.
//
// Ownership: a ClassDoc owns its |members|, the nested classes among them
// included; |parents| and |children| are plain links to top-level classes,
// which the DocSet owns, kept in an array the DocSet holds for every class
// (see hierarchy/link_hierarchy.h). Records are never copied.
//
// The details of a class, its comment and everything in its members (their
// comments, their declarations), are views into the text of the header
// they were read from: whoever loads a header whole keeps its text, unmoved,
// for as long as those details are kept (see scan/loader.h). The names, the
// header name and the base names are the records' own.
//
// A class reads itself (parse, in the class parser). The pages are written
// by html (html/class_page.h), which alone knows their markup.

#ifndef KALIPTO_SCAN_DOC_ITEM_H_
#define KALIPTO_SCAN_DOC_ITEM_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/line_reader.h"

namespace kalipto {

class ClassDoc;
struct OpenClass;  // a class whose body is being read (scan/plain_body.h)

/// Room for the member lists of the classes of one header, and for the
/// records of their nested classes, taken in order and given back all at
/// once. Whoever holds a header's details owns the arena; the lists that
/// took room from it must have let go of their entries, nested classes
/// included (ClassDoc::dropDetails, or their destruction), before it is
/// reset or destroyed.
class MemberArena {
 public:
  MemberArena() = default;
  MemberArena(const MemberArena&) = delete;
  MemberArena& operator=(const MemberArena&) = delete;
  MemberArena(MemberArena&&) = default;
  MemberArena& operator=(MemberArena&&) = default;

  /// Room for |size| bytes, aligned for any object.
  void* allocate(std::size_t size);
  /// Makes all the room free again, keeping the first block for what comes.
  void reset();

 private:
  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t capacity;
  };
  std::vector<Block> blocks_;
  std::size_t used_ = 0;  // of the last block
};

/// Frees a nested class as its list made it: destroyed in place where its
/// room is its list's arena's, else deleted.
struct NestedClassDeleter {
  bool inArena = false;
  void operator()(ClassDoc* doc) const;
};
/// A nested class, owned by the member list of its enclosing class.
using NestedClass = std::unique_ptr<ClassDoc, NestedClassDeleter>;

/// Access level of an item within its class body. The values are fixed.
enum class Access { Private = 0, Protected = 1, Public = 2 };

/// What every documented item has: its access level and its comment.
struct DocItem {
  Access access = Access::Private;
  /// Its lines, each followed by "\n", as forEachCommentLine hands them out.
  std::string_view comment;
};

/// Hands each line of |comment|, a DocItem's, to |line|, without its line
/// feed and trimmed (trimLine): a comment's lines may stand as they were
/// read, with the blanks and tabs around them.
template <typename Line>
void forEachCommentLine(std::string_view comment, Line line);

/// A documented member: the one declaration line after its comment, as its
/// class's member list hands it out.
class MemberDoc : public DocItem {
 public:
  MemberDoc(Access level, std::string_view text, std::string_view declaration,
            bool hasReferences = false)
      : DocItem{level, text}, declaration_(declaration), hasReferences_(hasReferences) {}

  /// Hands the declaration over in order: each run of it as written to
  /// |code|, and each character of a UTF-8 header that ISO-8859-1 has no
  /// byte for to |character|, as its code point. The first piece is always
  /// a run, empty where a character opens the declaration.
  template <typename Code, typename Character>
  void forEachDeclarationPiece(Code code, Character character) const;

 private:
  friend class MemberList;

  // A character of a decoded UTF-8 header without an ISO-8859-1 byte.
  struct Reference {
    std::size_t at;  // std::string_view::npos when there is none
    std::size_t size;
    std::uint32_t codePoint;
  };
  static Reference findReference(std::string_view text);

  std::string_view declaration_;  // as read, cut before its first "{"
  bool hasReferences_;            // whether it holds characters made by decoding
};

/// The documented members and nested classes of a class body, in the order
/// of their comments. Owns the nested classes. A class can hold a great many
/// members: they are kept packed, as places in the header text they view,
/// rather than as records of their own (doc_item.cc).
class MemberList {
 public:
  /// One entry of the list: a member or a nested class.
  class Entry {
   public:
    /// The nested class, or null for a member.
    ClassDoc* nestedClass() const { return nested_; }
    /// The member, part of the entry, which is as long-lived.
    /// REQUIRES: nestedClass() is null.
    const MemberDoc& member() const { return member_; }
    Access access() const;

   private:
    friend class MemberList;
    explicit Entry(ClassDoc* nested) : member_(Access::Private, {}, {}), nested_(nested) {}
    explicit Entry(const MemberDoc& member) : member_(member), nested_(nullptr) {}
    MemberDoc member_;
    ClassDoc* nested_;
  };

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Entry;

    /// An iterator of no list, to be assigned over.
    Iterator() : list_(nullptr), index_(0) {}
    Entry operator*() const;
    /// (*it).access(), without making the entry.
    Access access() const;
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return index_ == other.index_; }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }

   private:
    friend class MemberList;
    Iterator(const MemberList* list, std::size_t index) : list_(list), index_(index) {}
    const MemberList* list_;
    std::size_t index_;
    std::size_t block_ = 0;  // where entry |index_| is kept
    std::size_t slot_ = 0;
  };

  MemberList();
  ~MemberList();
  MemberList(MemberList&& other) noexcept;
  MemberList& operator=(MemberList&& other) noexcept;
  MemberList(const MemberList&) = delete;
  MemberList& operator=(const MemberList&) = delete;
  void swap(MemberList& other) noexcept { store_.swap(other.store_); }

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }
  /// Makes at |out| copies of the entries from |*at| on whose access is
  /// |level|, in order: up to |room| of them, and up to the first nested
  /// class among them, which is the last one copied. |out| is room for
  /// |room| entries, whether it holds any or not: each copy is made there
  /// anew. Leaves |*at| after the last entry copied, or at end(), and
  /// returns how many it copied. Ors into |*passed| the access levels of the
  /// entries passed over, as the bits 1 << level: a walk of the whole list
  /// tells which levels it holds. A page writer takes the members of a
  /// level so in a few calls, not one for each.
  /// REQUIRES: |room| > 0.
  std::size_t copyOfAccess(Iterator* at, Access level, Entry* out, std::size_t room,
                           unsigned* passed) const;

  /// Makes at |out| copies of all the entries, those of each access level
  /// together, the levels in the order of |levels| and the entries of a
  /// level in list order, and sets |counts[i]| to how many are of
  /// |levels[i]|. |out| is room for size() entries, whether it holds any or
  /// not: each copy is made there anew. A page writer takes a short list so
  /// in one call, its sections in order.
  /// REQUIRES: |levels| holds each level once.
  void copyByAccess(const Access (&levels)[3], Entry* out, std::size_t (&counts)[3]) const;

  /// Makes the list take the room for its entries from |arena|, which must
  /// outlive them, rather than from the heap; the nested classes added to
  /// it, their records and their lists, do the same. REQUIRES: the list is
  /// empty.
  void allocateFrom(MemberArena* arena);

  /// Appends a member. Its views must outlive the list; they are kept most
  /// compactly when they lie in |text|, the text of the header read, the
  /// same for every member of the list.
  inline void addMember(Access level, std::string_view comment, std::string_view declaration,
                        std::string_view text);

  /// Appends a member as addMember does, for views that lie in |text|, the
  /// comment before the declaration, as the class parser reads them.
  inline void addMemberInText(Access level, std::string_view comment, std::string_view declaration,
                              std::string_view text);

  /// Appends a new empty nested class of access |level| and returns it. The
  /// list owns it: a header's details make many, which go with its pages.
  ClassDoc* addNestedClass(Access level);

  /// Notes which member declarations hold characters that decoding a UTF-8
  /// header turned into references (scan/header_encoding.h).
  void noteDecodedReferences();

  /// Moves the nested classes out to |out|; the list is left empty.
  void releaseNestedClasses(std::vector<NestedClass>* out);

 private:
  // An entry, in four words: a member's comment and declaration as
  // offsets into the text and sizes, or an index or an address (doc_item.cc).
  struct Item {
    // The declaration size has the 27 bits above the tag's low five: a
    // compact member's declaration is at most 2^27 - 1 bytes long.
    static constexpr unsigned kSizeShift = 5;
    static constexpr std::size_t kLargestDeclaration = (std::size_t{1} << (32 - kSizeShift)) - 1;
    std::uint32_t first;
    std::uint32_t second;
    std::uint32_t declaration;
    std::uint32_t tag;  // declaration size << 5 | references << 4 | kind << 2 | access
  };
  // The part of the store that addMember fills where it stands.
  struct StoreTail {
    const char* base;   // the text the compact members view, or null
    std::size_t reach;  // how far into it they can lie
    std::size_t size;
    Item* next;  // the free part of the last block
    Item* limit;

    // Takes the next item of the last block for a compact member (kind 0)
    // at those offsets into the text. REQUIRES: next != limit, and the
    // declaration at most kLargestDeclaration bytes.
    void appendCompact(Access level, std::size_t commentAt, std::size_t commentSize,
                       std::size_t declarationAt, std::size_t declarationSize) {
      Item& item = *next++;
      ++size;
      item.first = static_cast<std::uint32_t>(commentAt);
      item.second = static_cast<std::uint32_t>(commentSize);
      item.declaration = static_cast<std::uint32_t>(declarationAt);
      item.tag = static_cast<std::uint32_t>(declarationSize) << Item::kSizeShift |
                 static_cast<std::uint32_t>(level);
    }
  };
  struct Store;  // the entries, packed; none while the list is empty
  // Destroys a store, and frees its room unless an arena holds that.
  struct StoreDeleter {
    void operator()(StoreTail* store) const;
  };
  std::unique_ptr<StoreTail, StoreDeleter> store_;  // made by the first entry, or allocateFrom

  Store& store();       // made on the first need
  Store* full() const;  // the whole of store_

  // Makes |text| the text the compact members view. REQUIRES: a store.
  void setText(std::string_view text);
  // addMember for the members its quick test leaves.
  void appendMember(Access level, std::string_view comment, std::string_view declaration,
                    std::string_view text);
};

/// The public base names of a class, in order: its own copies, packed in one
/// block of room rather than a string each, each name after its size in
/// four bytes. Most classes have one base or none, whose few bytes are kept
/// in the list itself; a set keeps thousands of lists.
class BaseNameList {
 public:
  /// Hands out the names in order, as views into the list.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    std::string_view operator*() const { return std::string_view(at_ + kSizeBytes, sizeAt(at_)); }
    Iterator& operator++() {
      at_ += kSizeBytes + sizeAt(at_);
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    friend class BaseNameList;
    explicit Iterator(const char* at) : at_(at) {}
    const char* at_;
  };

  BaseNameList() = default;
  ~BaseNameList();
  BaseNameList(BaseNameList&& other) noexcept { swap(other); }
  BaseNameList& operator=(BaseNameList&& other) noexcept {
    BaseNameList taken(std::move(other));
    swap(taken);
    return *this;
  }
  BaseNameList(const BaseNameList&) = delete;
  BaseNameList& operator=(const BaseNameList&) = delete;
  void swap(BaseNameList& other) noexcept;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Iterator begin() const { return Iterator(data()); }
  Iterator end() const { return Iterator(data() + used_); }

  /// Appends a copy of |name|.
  void push_back(std::string_view name);
  /// Makes the list a copy of |names|.
  void assign(const std::vector<std::string>& names);
  /// The names, copied, in order.
  std::vector<std::string> strings() const;
  /// Hands each name to |edit| as the range of its bytes, [first, last),
  /// which it may change in place but not in length.
  template <typename Edit>
  void editEach(Edit edit);

  bool operator==(const BaseNameList& other) const;
  bool operator!=(const BaseNameList& other) const { return !(*this == other); }

 private:
  static constexpr std::size_t kSizeBytes = sizeof(std::uint32_t);
  static std::size_t sizeAt(const char* at) {
    std::uint32_t size;
    std::memcpy(&size, at, kSizeBytes);
    return size;
  }

  // The room the bytes take: |room_| itself while they fit in it, else a
  // block of a power of two bytes from the heap, which |room_| points to.
  static constexpr std::size_t kInline = 16;
  static std::size_t roomFor(std::size_t used);
  const char* data() const { return const_cast<BaseNameList*>(this)->data(); }
  char* data() {
    if (used_ <= kInline) return room_;
    char* block;
    std::memcpy(&block, room_, sizeof block);
    return block;
  }

  std::uint32_t count_ = 0;
  std::uint32_t used_ = 0;
  alignas(char*) char room_[kInline] = {};
};

/// A class's links to other classes, in order: plain pointers, a part of an
/// array that holds the links of every class of a set, in two words rather
/// than an array of the class's own, since every class has two of them and
/// most have one link or none.
class ClassLinks {
 public:
  ClassLinks() = default;
  ClassLinks(const ClassLinks&) = delete;
  ClassLinks& operator=(const ClassLinks&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ClassDoc* const* data() const { return links_; }
  ClassDoc* const* begin() const { return links_; }
  ClassDoc* const* end() const { return links_ + size_; }
  ClassDoc** begin() { return links_; }
  ClassDoc** end() { return links_ + size_; }
  ClassDoc* operator[](std::size_t i) const { return links_[i]; }
  ClassDoc* front() const { return links_[0]; }

  /// Makes the links the |size| ones from |first| on, which must stay in
  /// place while the links are used.
  void assign(ClassDoc** first, std::uint32_t size) {
    links_ = first;
    size_ = size;
  }
  /// Drops every link.
  void clear() { assign(nullptr, 0); }

 private:
  ClassDoc** links_ = nullptr;
  std::uint32_t size_ = 0;
};

/// A documented class, top-level or nested.
class ClassDoc : public DocItem {
 public:
  ClassDoc() = default;
  ClassDoc(const ClassDoc&) = delete;
  ClassDoc& operator=(const ClassDoc&) = delete;
  /// Frees nested classes of any depth without deep recursion.
  ~ClassDoc();

  /// Reads the class head and body, nested documented classes included, up
  /// to the line "};" that ends it or the end of the input. The next line
  /// of |reader| is the first of the head. |open|, if given, is room for
  /// the classes open while the body is read, to be used again by the next
  /// class read: a header's classes need not each make room of their own.
  void parse(LineReader& reader, std::vector<OpenClass>* open = nullptr);

  /// Reads the class as parse does, but keeps only what its head gives: its
  /// members are passed over and none is made.
  void parseOutline(LineReader& reader);

  /// Reads the class head, up to and including the line with its first "{",
  /// and takes the name (as scan/class_head.h finds it) and the public base
  /// names from it.
  void parseHeader(LineReader& reader);

  /// Reads the class as parse does into this record, an outline that holds
  /// its name and base names but no details. Returns false, reading no
  /// further than the head, when the head gives another name or other base
  /// names. |open| is as for parse.
  bool parseDetails(LineReader& reader, std::vector<OpenClass>* open = nullptr);

  /// Lets go of the comment and the members, leaving the outline.
  void dropDetails();

  // The fields that linking and the index tree's walk along the links read
  // come first, to share cache lines: those reach the records in no useful
  // order. (The ancestry lines are walked in a table of their own.)
  std::string name;
  ClassLinks parents;
  std::string header;  ///< header file name, or the enclosing class's name
  BaseNameList baseNames;
  ClassLinks children;
  MemberList members;

 private:
  // Reads the body after the head, up to and including the "};" that ends it.
  void parseBody(LineReader& reader, std::vector<OpenClass>* open);
};

/// The records of a set of classes, made in place, one after the other, in
/// blocks of room that never move: a link to a record stays good for as long
/// as the records are kept. Owns the records: they are destroyed with it, or
/// by truncate. A run makes thousands of records that all go at its end;
/// taking them from blocks spares a trip to the heap for each, both ways.
class ClassRecords {
 public:
  ClassRecords() = default;
  ClassRecords(ClassRecords&& other) noexcept;
  ClassRecords& operator=(ClassRecords&& other) noexcept;
  ClassRecords(const ClassRecords&) = delete;
  ClassRecords& operator=(const ClassRecords&) = delete;
  ~ClassRecords() { truncate(0); }

  /// A new empty record, after the others.
  ClassDoc* make();
  /// How many records are kept.
  std::size_t size() const { return size_; }
  /// Destroys the records made after the first |count|, the latest first,
  /// keeping their room for the next ones made.
  void truncate(std::size_t count);

 private:
  static constexpr std::size_t kBlockRecords = 64;
  ClassDoc* at(std::size_t index) const;
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::size_t size_ = 0;
};

// Inline: the class parser adds most members of a header, in order, to a
// list whose text is set and whose last block has room. Those take a few
// tests and four words; the rest are left to appendMember. Distances are
// taken between the pointers as integers, unsigned: a view before the text
// comes out as far past it.
inline void MemberList::addMember(Access level, std::string_view comment,
                                  std::string_view declaration, std::string_view text) {
  StoreTail* const tail = store_.get();
  if (tail != nullptr && tail->base == text.data() && tail->next != tail->limit &&
      !comment.empty() && !declaration.empty()) {
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(tail->base);
    const std::uintptr_t commentAt = reinterpret_cast<std::uintptr_t>(comment.data()) - base;
    const std::uintptr_t declarationAt =
        reinterpret_cast<std::uintptr_t>(declaration.data()) - base;
    const std::size_t reach = tail->reach;
    if (commentAt <= reach && comment.size() <= reach - commentAt && declarationAt <= reach &&
        declaration.size() <= reach - declarationAt &&
        declaration.size() <= Item::kLargestDeclaration) {
      tail->appendCompact(level, commentAt, comment.size(), declarationAt, declaration.size());
      return;
    }
  }
  appendMember(level, comment, declaration, text);
}

// As addMember, but the views are known to lie in the text, in order: one
// test of how far the declaration ends tells they can be kept compact.
inline void MemberList::addMemberInText(Access level, std::string_view comment,
                                        std::string_view declaration, std::string_view text) {
  StoreTail* const tail = store_.get();
  if (tail != nullptr && tail->base == nullptr) setText(text);  // as allocateFrom leaves it
  if (tail != nullptr && tail->base == text.data() && tail->next != tail->limit) {
    const auto commentAt = static_cast<std::size_t>(comment.data() - text.data());
    const auto declarationAt = static_cast<std::size_t>(declaration.data() - text.data());
    if (declarationAt + declaration.size() <= tail->reach &&
        declaration.size() <= Item::kLargestDeclaration) {
      tail->appendCompact(level, commentAt, comment.size(), declarationAt, declaration.size());
      return;
    }
  }
  appendMember(level, comment, declaration, text);
}

template <typename Edit>
void BaseNameList::editEach(Edit edit) {
  char* const end = data() + used_;
  for (char* at = data(); at != end;) {
    char* const first = at + kSizeBytes;
    char* const last = first + sizeAt(at);
    edit(first, last);
    at = last;
  }
}

template <typename Line>
void forEachCommentLine(std::string_view comment, Line line) {
  const char* at = comment.data();
  const char* const end = at + comment.size();
  while (at < end) {
    const auto* lineFeed =
        static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (lineFeed == nullptr) lineFeed = end;  // a comment's last line has one: not reached
    line(trimLine(std::string_view(at, static_cast<std::size_t>(lineFeed - at))));
    at = lineFeed + 1;
  }
}

template <typename Code, typename Character>
void MemberDoc::forEachDeclarationPiece(Code code, Character character) const {
  std::string_view rest = declaration_;
  if (!hasReferences_) {
    code(rest);
    return;
  }
  for (Reference found = findReference(rest); found.at != std::string_view::npos;
       found = findReference(rest)) {
    code(rest.substr(0, found.at));
    character(found.codePoint);
    rest.remove_prefix(found.at + found.size);
  }
  code(rest);
}

}  // namespace kalipto

#endif  // KALIPTO_SCAN_DOC_ITEM_H_
