// The places where the tool reads a header otherwise than its author plainly
// meant: a class name that is no name, a "};" with a comment after it, a
// struct whose members are read as private, documentation written in a form
// the tool does not read, and the like. The check mode
// lists them, so that a user sees why the pages are not what they expected.
//
// The findings come from the read itself: a FindingsObserver is given to the
// loader (scan/loader.h), which tells it each line and class head as it
// reads them (scan/read_observer.h), so what it judges is what a run reads.
// What depends on the whole run (names that two classes share, names that
// get no page, bases that miss a class of another header) is for the
// caller, from the records.
//
// Where a class ends is judged by its braces, counted as a compiler sees
// them (scan/brace_counter.h) from the "{" where the tool cuts its head: a
// "};" that ends the class while a brace opened in its body is still open
// is where its documentation is lost. The comments between that "};" and
// the class's real end get no finding of their own: that finding counts
// them, and mending it mends them.

#ifndef KALIPTO_SCAN_FINDINGS_H_
#define KALIPTO_SCAN_FINDINGS_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/brace_counter.h"
#include "scan/read_observer.h"

namespace kalipto {

/// What a finding is about, in the order the findings are numbered.
enum class FindingKind {
  NotAName,              ///< the class name is no C++ name, or a keyword, or empty
  ExportMacro,           ///< a macro taken for the name, with a name after it
  NotAClassHead,         ///< a file-level comment before something that is no class
  UnlinkedBase,          ///< a base that is not linked as written
  UnendedBody,           ///< a "};" with something more, or a body the file ends
  StructMembersPrivate,  ///< a struct's members before any label, read as private
  UnreadDocumentation,   ///< documentation comments the tool does not read
  StarShown,             ///< comment lines starting with "*", which shows
  SameName,              ///< a page that replaces an earlier class's
  NoPage,                ///< a class that gets no page of its own
  UnclosedComment,       ///< a comment closed by a line that is not "*/" alone
  NestedClose,           ///< a "};" that ends the class while it closes a nested brace
  NestedStruct,          ///< a documented nested struct or union, which ends the class
  NotALabel,             ///< a line like an access label that is none, or a nested one
  LostDeclaration,       ///< a member comment whose next line is no declaration
  QualifiedBase,         ///< a base written qualified, next to a class of its last name
};

/// How many kinds there are.
constexpr std::size_t kFindingKinds = static_cast<std::size_t>(FindingKind::QualifiedBase) + 1;

/// The name a kind is shown and ignored by: "nome", "macro", ... ASCII.
std::string_view kindName(FindingKind kind);

/// The kind named |name|, compared case-sensitively; false if none is.
bool kindNamed(std::string_view name, FindingKind* kind);

/// One place where a header reads otherwise than meant.
struct Finding {
  std::size_t line;  ///< counted from 1
  FindingKind kind;
  /// What the tool reads and how to write it instead: ASCII, but for the
  /// header text it quotes. Null when |fixedText| says it. Held apart, so
  /// that the findings, most of them of a fixed text, move as a few words.
  std::unique_ptr<const std::string> text;
  /// The text of a finding that quotes nothing, one of the tool's own
  /// constants: the most frequent findings are written without a copy.
  std::string_view fixedText = {};

  /// A finding whose text is |text|.
  static Finding quoting(std::size_t line, FindingKind kind, std::string text) {
    return {line, kind, std::make_unique<const std::string>(std::move(text))};
  }

  std::string_view shown() const { return text ? std::string_view(*text) : fixedText; }
};

/// A base written with a qualifier or template arguments, which links only
/// to a class of that whole name.
struct QualifiedBase {
  std::size_t headLine;  ///< the first line of the head that names it
  std::string base;      ///< as written
  std::string lastName;  ///< its last "::" part without template arguments
};

/// What a header's text gives the check.
struct HeaderFindings {
  std::vector<Finding> findings;  ///< in ascending line order, stable
  /// The first line of the head of each class documented at file level, in
  /// the order the loader makes their records.
  std::vector<std::size_t> headLines;
  /// For each of those, whether its comment stands inside a class the
  /// author opened and the tool ended early: the finding at that end names
  /// it, and it gets none of its own.
  std::vector<bool> insideEndedClass;
  /// And whether its name is a C++ name (isName in scan/class_head.h).
  std::vector<bool> headNamed;
  std::vector<QualifiedBase> qualifiedBases;  ///< in line order
};

/// Judges one header as the loader reads it (after the text rules and the
/// decoding of a UTF-8 header): one observer a header.
class FindingsObserver final : public ReadObserver {
 public:
  FindingsObserver() {
    found_.findings.reserve(kFindingsReserved);
    found_.headLines.reserve(kHeadsReserved);
  }

  void onLine(std::size_t number, std::string_view line, LineRole role) override;
  /// Judges the lines of a run as onLine would, one by one, but passes over
  /// those that need no look of their own at little cost.
  void onLines(std::size_t first, std::size_t count, std::string_view lines,
               LineRole role) override;
  /// Judge a comment's or a member's lines as onLine and onLines would.
  void onComment(const CommentReading& comment) override;
  void onMember(const MemberReading& member) override;
  void onHead(const HeadReading& head) override;
  void onEnd(std::size_t lastLine) override;

  /// What the read gave. REQUIRES: the read has ended (onEnd).
  HeaderFindings takeFindings() { return std::move(found_); }

 private:
  // Room for the findings of most headers, which have a few hundred at most.
  static constexpr std::size_t kFindingsReserved = 256;
  // And for the heads of their classes.
  static constexpr std::size_t kHeadsReserved = 64;

  // A class whose body is being read.
  struct OpenBody {
    std::size_t headLine;
    std::string name;
    bool hasBrace;   // its head ends with a "{", where the brace count of its body starts
    int braceDepth;  // the count just after that "{"
    bool watched;    // its braces are judged: a class head, outside any class ended early
    bool quiet;      // its comment stands inside a class ended early
    bool membersPublicByDefault;  // a struct or union, read as private all the same
    bool labelSeen = false;
    bool reported = false;
  };

  // A class the tool ended at a "};" that the braces say closes something
  // nested: the finding waits for its real end.
  struct EndedClass {
    std::string name;
    std::size_t headLine;
    std::size_t closeLine;
    int braceDepth;
    std::size_t comments = 0;  // documentation comments after its "};"
  };

  // A documented nested struct or union read as a member, until its braces
  // close: the finding needs that line to be "};".
  struct NestedStruct {
    std::size_t line = 0;  // 0 when there is none
    std::string keyword, name, owner;
    int depthBefore = 0;
    bool opened = false;  // its "{" has been met
  };

  void judgeLine(std::size_t number, std::string_view line, LineRole role);
  void openComment(std::size_t number, std::string_view line);
  void judgeMemberLines(const MemberReading& member);
  void noteFirstStar(const CommentReading& comment);
  std::size_t passQuietLines(std::size_t first, std::string_view lines, LineRole role);
  std::size_t quietInComment(std::string_view text) const;
  std::size_t quietCommentLines(std::size_t first, std::string_view lines);
  std::size_t quietOutsideLines(std::size_t first, std::string_view lines);
  void add(std::size_t line, FindingKind kind, std::string text);
  void addFixed(std::size_t line, FindingKind kind, std::string_view text);
  void countHeadLine(std::string_view line);
  void closeBody(std::size_t number);
  void endEndedClasses(std::size_t number);
  void reportEndedClass(const EndedClass& ended, std::size_t realEnd);
  bool closesNested() const;
  void checkLabelLike(std::size_t number, std::string_view line);
  // A label inside a brace nested in the class body, which the run takes as
  // the class's access: looked at inline, as labels are frequent.
  void checkNestedLabel(std::size_t number) {
    const OpenBody& body = open_.back();
    if (body.watched && counting_ && braces_.depth() > body.braceDepth) reportNestedLabel(number);
  }
  void reportNestedLabel(std::size_t number);
  void checkDeclaration(std::size_t number, std::string_view line);
  void followNestedStruct(std::string_view line);
  void noteUnreadDocumentation(std::size_t number, std::string_view line);
  void countUnread(std::size_t number);
  void noteCommentLine(std::size_t number, std::string_view line);
  void noteStarLine(std::size_t number);
  void noteMemberBeforeLabel(OpenBody& body);
  void checkHeadStart(const HeadReading& head, std::string_view firstWord);
  void checkNameAndBases(const HeadReading& head, bool classHead, bool named);
  void checkUnnamed(const HeadReading& head);
  void checkBases(const HeadReading& head, bool named);
  bool endsTheFile(const HeadReading& head) const;
  void clampHeadLines(std::size_t lastLine);
  static bool isAnonymousType(const HeadReading& head);
  void checkWordAfterName(const HeadReading& head, std::string_view plain);
  void noteHeadComments(std::string_view line);
  void checkPublicBase(const HeadReading& head, std::string_view base);
  void checkBasesWithoutAccess(std::string_view text, std::size_t from, std::size_t headLine);
  void checkBaseAccess(std::string_view base, std::size_t headLine);
  void noteQualifiedBases(const HeadReading& head);

  HeaderFindings found_;
  std::vector<OpenBody> open_;
  std::vector<EndedClass> ended_;
  NestedStruct nestedStruct_;
  // The braces, counted from the "{" of a class head on while a class is
  // open, to the tool or to its author.
  BraceCounter braces_;
  bool counting_ = false;
  bool headHasBrace_ = false;  // the head being read has met its "{"
  int headBraceDepth_ = 0;     // the count just after it
  int headLineEndDepth_ = 0;   // and at the end of its line
  int depthBeforeLine_ = 0;    // the count before the line being judged
  // The comments in the head being read, as ranges of its text.
  std::vector<std::pair<std::size_t, std::size_t>> headComments_;
  std::size_t headTextSize_ = 0;      // the head's text so far
  bool headInComment_ = false;        // a "/*" of the head is not closed yet
  std::string headPlain_;             // a head's text with its comments blanked
  std::size_t commentOpening_ = 0;    // the "/**" line of the comment being read
  bool commentInEndedClass_ = false;  // it stands inside a class ended early
  bool starReported_ = false;
  bool closingReported_ = false;
  std::size_t unreadCount_ = 0;
  std::size_t unreadFirstLine_ = 0;
  std::size_t lastLineComment_ = 0;
};

}  // namespace kalipto

#endif  // KALIPTO_SCAN_FINDINGS_H_
