// The records of what the scanner finds in a header: documented classes and
// documented members, both kinds of DocItem.
//
// Ownership: a ClassDoc owns the items in its |members|; |parents| and
// |children| are plain links to top-level classes, which the DocSet owns.
// Records are never copied.
//
// The details of a class, its comment and everything in its members (their
// comments, their declarations), are views into the text of the header
// they were read from: whoever loads a header whole keeps its text, unmoved,
// for as long as those details are kept (see scan/loader.h). The names, the
// header name and the base names are the records' own.
//
// Each item reads itself (parse, defined here and in the class parser). The
// pages are written by html (html/class_page.h), which alone knows their
// markup.

#ifndef KALIPTO_SCAN_DOC_ITEM_H_
#define KALIPTO_SCAN_DOC_ITEM_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kalipto {

class LineReader;
class ClassDoc;
class MemberDoc;

/// Access level of an item within its class body. The values are fixed.
enum class Access { Private = 0, Protected = 1, Public = 2 };

/// A documented item: its access level and its documentation comment.
class DocItem {
 public:
  DocItem() = default;
  DocItem(const DocItem&) = delete;
  DocItem& operator=(const DocItem&) = delete;
  virtual ~DocItem() = default;

  /// Reads the item's declaration; the next line of |reader| is its first.
  virtual void parse(LineReader& reader) = 0;

  /// This item as a class, or null for a member.
  virtual ClassDoc* asClass() { return nullptr; }
  virtual const ClassDoc* asClass() const { return nullptr; }

  /// This item as a member, or null for a class.
  virtual const MemberDoc* asMember() const { return nullptr; }

  Access access = Access::Private;
  std::string_view comment;  ///< trimmed comment lines, each followed by "\n"
};

/// A documented member: the one declaration line after its comment.
class MemberDoc : public DocItem {
 public:
  /// Takes the next line as the declaration, cut before its first "{".
  void parse(LineReader& reader) override;

  const MemberDoc* asMember() const override { return this; }

  /// As written, but a reference made by decoding a UTF-8 header starts
  /// with kReferenceMark (scan/header_encoding.h) instead of "&".
  std::string_view declaration;
};

/// A documented class, top-level or nested.
class ClassDoc : public DocItem {
 public:
  ClassDoc() = default;
  /// Frees nested classes of any depth without deep recursion.
  ~ClassDoc() override;

  /// Reads the class head and body, nested documented classes included, up
  /// to the line "};" that ends it or the end of the input.
  void parse(LineReader& reader) override;

  /// Reads the class as parse does, but keeps only what its head gives: its
  /// members are passed over and none is made.
  void parseOutline(LineReader& reader);

  /// Reads the class head, up to and including the line with its first "{",
  /// and takes the name and the public base names from it.
  void parseHeader(LineReader& reader);

  ClassDoc* asClass() override { return this; }
  const ClassDoc* asClass() const override { return this; }

  // The fields that linking and the index tree's walk along the links read
  // come first, to share cache lines: those reach the records in no useful
  // order. (The ancestry lines are walked in a table of their own.)
  std::string name;
  std::vector<ClassDoc*> parents;
  std::string header;  ///< header file name, or the enclosing class's name
  std::vector<std::string> baseNames;
  std::vector<ClassDoc*> children;
  std::vector<std::unique_ptr<DocItem>> members;
};

}  // namespace kalipto

#endif  // KALIPTO_SCAN_DOC_ITEM_H_
