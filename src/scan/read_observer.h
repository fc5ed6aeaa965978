// Watching a header being read. The loader and the class parser tell an
// observer, if they are given one, every line they read and what they did
// with it, and every class head they read and what they took from it: a
// caller that judges a header (the check mode) sees exactly what a run
// reads, by the same rules, in one pass. A reader with an observer passes
// over the lines it has no use for as it does without one, and tells them
// as runs: the observer splits them where it needs their lines.

#ifndef KALIPTO_SCAN_READ_OBSERVER_H_
#define KALIPTO_SCAN_READ_OBSERVER_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "scan/class_head.h"

namespace kalipto {

/// What the loader or the class parser did with a line.
enum class LineRole {
  Outside,       ///< at file level, outside any class: passed over
  CommentOpen,   ///< "/**", opening a documentation comment, at file level or in a body
  CommentText,   ///< a line of that comment (at the end of the input, the empty reads)
  CommentClose,  ///< the "*/" that closes it
  Head,          ///< a line of a class head, up to the one holding its first "{"
  Member,        ///< the declaration line of a documented member
  Label,         ///< "public:", "protected:" or "private:" in a body
  Close,         ///< the "};" that ends the innermost class being read
  Body,          ///< any other line of a body: passed over
};

/// The public base names of a head as read, in order: a view of names the
/// reader holds while it tells the head.
class BaseNames {
 public:
  BaseNames(const std::string_view* names, std::size_t count) : names_(names), count_(count) {}
  const std::string_view* begin() const { return names_; }
  const std::string_view* end() const { return names_ + count_; }
  std::size_t size() const { return count_; }

 private:
  const std::string_view* names_;
  std::size_t count_;
};

/// A class head as read, after its lines.
struct HeadReading {
  std::size_t line;  ///< the number of its first line
  bool nested;       ///< a documented class inside a body, rather than at file level
  /// Its lines joined, each followed by a blank, cut before "{"; or its
  /// first line alone, where the next line starts with "{".
  std::string_view text;
  HeadWords words;        ///< where its name lies in |text|
  std::string_view name;  ///< the name taken
  BaseNames baseNames;    ///< the public base names taken
};

/// The lines of a documentation comment after its opening line, read from
/// the text at once: its text lines and its closing line.
struct CommentReading {
  std::size_t line;          ///< the number of the line after the opening line
  std::string_view lines;    ///< the text lines, as a run's lines (ReadObserver::onLines)
  std::size_t count;         ///< how many, possibly none
  bool holdsClose;           ///< whether they hold a "*/" (not at their first byte)
  std::string_view closing;  ///< the closing line "*/" after them, trimmed

  /// The number of the closing line.
  std::size_t closingLine() const { return line + count; }
};

/// A documented member of a class body, read from the text at once: its
/// opening line, its comment and its declaration line.
struct MemberReading {
  std::size_t line;              ///< the number of its "/**" line
  std::string_view opening;      ///< that line, trimmed
  CommentReading comment;        ///< the lines after it, up to the closing line
  std::string_view declaration;  ///< the line after that, trimmed
};

/// Told what a read does, in the order it does it. Line numbers count from 1;
/// reads past the end of the input go on counting, as empty lines the text
/// does not hold.
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;

  /// Every line read, once, with its number and what was done with it:
  /// here one by one, or in a run (onLines). A line read again after it was
  /// put back is told once, with what was done with it at last.
  virtual void onLine(std::size_t number, std::string_view line, LineRole role) = 0;

  /// |count| lines read as a run, all with |role|, numbered from |first| on:
  /// |lines| holds them as they stand in the text, each with its line feed,
  /// and each, trimmed (trimLine in scan/line_reader.h), is what onLine
  /// would be told. Runs are the CommentText lines between the opening and
  /// the closing line of a comment, and the Outside and Body lines a reader
  /// passes over on its way to a line it has a use for. A run never holds a
  /// line put back, a line cut at a zero byte or a last line without a line
  /// feed, and |count| is at least 1. By default each line goes to onLine in
  /// turn.
  virtual void onLines(std::size_t first, std::size_t count, std::string_view lines, LineRole role);

  /// The lines of a comment after its opening line, which a reader passed
  /// over at once: its text lines, CommentText, and its closing line,
  /// CommentClose. By default the text lines go to onLines as a run (if
  /// there are any) and the closing line to onLine.
  virtual void onComment(const CommentReading& comment);

  /// A documented member whose lines a reader passed over at once: its
  /// opening line CommentOpen, its comment (as onComment) and its
  /// declaration line Member. By default they go to onLine and onComment.
  virtual void onMember(const MemberReading& member);

  /// A class head, told after its lines. Its body follows, up to the Close
  /// line that ends it or the end of the input.
  virtual void onHead(const HeadReading& head) = 0;

  /// The end of the input: nothing more is read. |lastLine| is the number of
  /// the text's last line, at least 1.
  virtual void onEnd(std::size_t lastLine) = 0;
};

}  // namespace kalipto

#endif  // KALIPTO_SCAN_READ_OBSERVER_H_
