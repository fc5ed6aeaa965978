// Reading a header file as trimmed lines.
//
// The reader works over the file's whole text, already read into memory, and
// hands out views into it: no line is copied. The views stay valid as long
// as the text does. A comment block is a view of its lines as they stand, or
// where that cannot be, of its trimmed lines moved together over the bytes
// they came from: the text is never longer for it.

#ifndef KALIPTO_SCAN_LINE_READER_H_
#define KALIPTO_SCAN_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kalipto {

class ReadObserver;
enum class LineRole;

/// Whitespace for every line test: space, tab, LF, VT, FF and CR. Bytes
/// 128-255 never are. Every byte above the space is none: most bytes looked
/// at are told apart at one test.
inline bool isLineSpace(char c) {
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || (c >= '\t' && c <= '\r'));
}

/// Four spaces, as one word in any byte order.
constexpr std::uint32_t kFourSpaces = 0x20202020;

/// |begin| past the runs of four spaces there, before |end|: indentation is
/// mostly spaces, and four at a time cost one test.
inline const char* skipFourSpaces(const char* begin, const char* end) {
  for (std::uint32_t four; end - begin >= 4; begin += 4) {
    std::memcpy(&four, begin, 4);
    if (four != kFourSpaces) break;
  }
  return begin;
}

/// |at| moved back over the runs of four spaces before it, down to |begin|
/// at most.
inline const char* skipFourSpacesBack(const char* begin, const char* at) {
  for (std::uint32_t four; at - begin >= 4; at -= 4) {
    std::memcpy(&four, at - 4, 4);
    if (four != kFourSpaces) break;
  }
  return at;
}

/// |line| without leading and trailing whitespace. Inline: every comment
/// line of every page is trimmed as it is written.
inline std::string_view trimLine(std::string_view line) {
  const char* end = line.data() + line.size();
  const char* begin = skipFourSpaces(line.data(), end);
  while (begin < end && isLineSpace(*begin)) ++begin;
  while (end > begin && isLineSpace(end[-1])) --end;
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

/// Whether the trimmed |line| is one of the three access labels of a class
/// body, "public:", "protected:" or "private:", alone on its line.
inline bool isAccessLabel(std::string_view line) {
  return line == "public:" || line == "protected:" || line == "private:";
}

/// The end of the run of non-whitespace characters of |text| from |from|.
inline std::size_t wordEnd(std::string_view text, std::size_t from) {
  // Four bytes at a time while none is at or below the space: a byte below
  // 0x21 sets its high bit in the difference, and no other byte does where
  // none is (bytes past 127 are kept out by ~four), in any byte order.
  for (std::uint32_t four; from + 4 <= text.size(); from += 4) {
    std::memcpy(&four, text.data() + from, 4);
    if (((four - 0x21212121u) & ~four & 0x80808080u) != 0) break;
  }
  while (from < text.size() && !isLineSpace(text[from])) ++from;
  return from;
}

/// The first position from |from| on that is not whitespace, or the end.
inline std::size_t skipSpace(std::string_view text, std::size_t from) {
  while (from < text.size() && isLineSpace(text[from])) ++from;
  return from;
}

/// Whether |c| is a byte above the space: no whitespace, no line feed.
inline bool isAboveSpace(char c) { return static_cast<unsigned char>(c) > ' '; }

/// Whether the four bytes at |at| are spaces.
inline bool isFourSpaces(const char* at) {
  std::uint32_t four;
  std::memcpy(&four, at, 4);
  return four == kFourSpaces;
}

/// |line| past its leading whitespace up to its line feed: the first byte
/// that is none, which is its line feed when the line is blank, or |end|.
inline const char* skipIndentation(const char* line, const char* end) {
  // Most lines are indented by no space, four or eight, with a word after:
  // those are told at a byte or two and a word or two.
  if (end - line > 8) {
    if (isAboveSpace(*line)) return line;
    if (isFourSpaces(line)) {
      if (isAboveSpace(line[4])) return line + 4;
      if (isFourSpaces(line + 4) && isAboveSpace(line[8])) return line + 8;
    }
  }
  line = skipFourSpaces(line, end);
  while (line < end && *line != '\n' && isLineSpace(*line)) ++line;
  return line;
}

/// Whether the line whose first byte after leading whitespace is at |first|
/// is |token| alone, followed by whitespace and a line feed before |end|;
/// if so, where that line feed is.
inline bool isTokenLine(const char* first, const char* end, std::string_view token,
                        const char** lineFeed) {
  // Compared eight bytes at a time, which the compiler does in place for a
  // token it knows; the labels are longer.
  const std::size_t head = token.size() < 8 ? token.size() : 8;
  if (static_cast<std::size_t>(end - first) <= token.size() ||
      std::memcmp(first, token.data(), head) != 0 ||
      std::memcmp(first + head, token.data() + head, token.size() - head) != 0)
    return false;
  const char* at = first + token.size();
  if (*at != '\n') {  // mostly, the line feed follows at once
    while (at < end && *at != '\n' && isLineSpace(*at)) ++at;
    if (at == end || *at != '\n') return false;
  }
  *lineFeed = at;
  return true;
}

/// Where the line holding |at| starts, if only whitespace stands before |at|
/// on it, looking no further back than |begin|, where a line starts; else
/// null.
inline const char* indentationStart(const char* begin, const char* at) {
  // Most lines are indented by spaces, and most closing lines by five or
  // nine, under an opening line indented by four or eight: those are told
  // at a word or two and a few bytes.
  if (at - begin >= 9 && isFourSpaces(at - 4)) {
    const char* before = at - 4;
    if (before[-1] == ' ') --before;
    if (before[-1] == '\n') return before;
    if (before - begin >= 6 && isFourSpaces(before - 4)) {
      if (before[-5] == '\n') return before - 4;
      if (before[-5] == ' ' && before[-6] == '\n') return before - 5;
    }
  }
  const char* before = skipFourSpacesBack(begin, at);
  while (before > begin && before[-1] != '\n' && isLineSpace(before[-1])) --before;
  return before > begin && before[-1] != '\n' ? nullptr : before;
}

/// The closing line "*/" of a documentation comment whose lines start at
/// |begin|, found without reading the lines before it: true, with where it
/// starts and where its line feed (or |end|) is, when the text before |end|
/// holds one. Inline, as the body loops pass over every comment with it.
///
/// It looks for the "/" of each "*/": comment lines often start with "*",
/// seldom hold "/", so most are never looked at one by one; and closing
/// lines are mostly indented with spaces. A "/" at |begin| has no "*" of
/// the comment before it. Where |passedClose| is given, it is set when a
/// "*/" that is no line of its own stands before the closing line.
inline bool findClosingLine(const char* begin, const char* end, const char** lineBegin,
                            const char** lineEnd, bool* passedClose = nullptr) {
  for (const char* slash = begin + 1; slash < end; ++slash) {
    slash =
        static_cast<const char*>(std::memchr(slash, '/', static_cast<std::size_t>(end - slash)));
    if (slash == nullptr) return false;
    if (slash[-1] != '*') continue;
    const char* after = slash + 1;
    if (after == end || *after != '\n') {  // mostly, the line feed follows at once
      while (after < end && *after != '\n' && isLineSpace(*after)) ++after;
      if (after < end && *after != '\n') {
        if (passedClose != nullptr) *passedClose = true;
        continue;
      }
    }
    const char* before = indentationStart(begin, slash - 1);
    if (before == nullptr) {
      if (passedClose != nullptr) *passedClose = true;
      continue;
    }
    *lineBegin = before;
    *lineEnd = after;
    return true;
  }
  return false;
}

/// How many line feeds |text| holds.
std::size_t countLineFeeds(std::string_view text);

class LineReader {
 public:
  /// Reads |*text|, which must outlive the reader and every view it hands
  /// out, and must not be resized or moved meanwhile. Only readCommentBlock
  /// writes into it.
  explicit LineReader(std::string* text);

  /// Reads |*text| as above for callers that tell |*observer|, which must
  /// outlive the reader, what they do with each line (see tell). The reader
  /// tells it the lines of the comment blocks it reads itself, and the lines
  /// that readLineStartingWith passes over when it is given their role.
  LineReader(std::string* text, ReadObserver* observer);

  /// As above, for a text whose zero bytes were already looked for:
  /// |holdsZero| tells whether it holds one.
  LineReader(std::string* text, ReadObserver* observer, bool holdsZero);

  /// As above, for the |size| bytes at |text|, which may be the first bytes
  /// of a string that holds more.
  LineReader(char* text, std::size_t size, ReadObserver* observer, bool holdsZero);

  /// The observer given, or null.
  ReadObserver* observer() const { return observer_; }

  /// Tells the observer, if there is one, what was done with |line|, the
  /// last line read, numbering the lines told from 1. Every line read is
  /// told once, in order: a line put back is told when it is read again.
  void tell(std::string_view line, LineRole role) {
    if (observer_) tellObserver(line, role);
  }

  /// The number of the last line told, 0 before the first.
  std::size_t linesTold() const { return linesTold_; }

  /// With an observer, once the reads have met the end of the input: the
  /// number of the text's last line, at least 1. Every read is told, and
  /// those past the end are no lines of the text.
  std::size_t lastLineNumber() const {
    return linesTold_ > readsPastEnd_ ? linesTold_ - readsPastEnd_ : 1;
  }

  /// The next physical line without its line feed, cut at a zero byte, with
  /// leading and trailing whitespace removed; or the line put back by
  /// unreadLine. At the end of the input, the empty line.
  std::string_view readLine();

  /// The whole text read, as it stands: readCommentBlock writes into it.
  std::string_view text() const { return std::string_view(text_, size_); }

  /// Makes the next readLine return the last line again. One line deep.
  void unreadLine() { pushedBack_ = true; }

  /// True once a read has met the end of the input: the last line had no
  /// line feed, or there was nothing left to read.
  bool atEnd() const { return atEnd_; }

  /// Reads the lines of a documentation comment, after its opening line, up
  /// to and including the closing line "*/", and returns them each followed
  /// by a line feed, ending with what it has when the input ends first.
  /// Each line is to be trimmed (trimLine) where it is used: the lines are
  /// as they stand in the text, between the opening and the closing line,
  /// unless the input ends first or lines are cut at zero bytes; then they
  /// are trimmed and gathered over the text from the opening line on, whose
  /// bytes make room for the line feed a last line without one is given.
  /// REQUIRES: the last line read, not put back, is the opening line.
  std::string_view readCommentBlock();

  /// For a caller that passes over plain lines by itself: where the next
  /// line starts, or null where lines are read one by one (zero bytes, an
  /// observer), a line is put back or the end was met. Lines taken from
  /// there are read as readLine reads them, with the end of the text at
  /// textEnd(); resumeAt tells the reader how far they went.
  const char* nextLineStart() const {
    return lineByLine_ || pushedBack_ || atEnd_ ? nullptr : text_ + position_;
  }
  const char* textEnd() const { return text_ + size_; }
  /// Goes on from |line|, the start of a line at or after nextLineStart(),
  /// or textEnd(), as if every line before it had been read.
  void resumeAt(const char* line) { position_ = static_cast<std::size_t>(line - text_); }

  /// As nextLineStart, for a caller that tells the reader's observer each
  /// line it takes (tell, tellMember): null only where zero bytes cut
  /// lines, a line is put back or the end was met.
  const char* nextWatchedLineStart() const {
    return holdsZero_ || pushedBack_ || atEnd_ ? nullptr : text_ + position_;
  }

  /// Tells the observer, as the next lines, a documented member taken from
  /// the text (ReadObserver::onMember): its opening line |opening|, the
  /// lines |comment| after it, each with its line feed, whether they hold a
  /// "*/" (|commentHoldsClose|), the closing line |closing| and the
  /// declaration line |declaration|, each trimmed.
  /// REQUIRES: an observer; the lines are whole and hold no zero byte.
  void tellMember(std::string_view opening, std::string_view comment, bool commentHoldsClose,
                  std::string_view closing, std::string_view declaration);

  /// Reads past a documentation comment as readCommentBlock does, leaving
  /// the text as it is.
  /// REQUIRES: the last line read, not put back, is the opening line.
  void skipCommentBlock();

  /// Reads the next line whose first byte after leading whitespace is one
  /// of |firsts|, as readLine would, passing over the lines before it, blank
  /// lines included: for a caller that only looks for lines starting so. The
  /// last line, if it has no line feed, is read whatever it starts with.
  /// While a line is put back, or where lines are read one by one (zero
  /// bytes, an observer), this is readLine: the next line, whatever it is.
  std::string_view readLineStartingWith(std::string_view firsts);

  /// As above, but with an observer the lines are passed over all the same
  /// (unless they hold zero bytes) and told to it as a run
  /// (ReadObserver::onLines) with |passedRole|; the line returned is left
  /// for the caller to tell.
  std::string_view readLineStartingWith(std::string_view firsts, LineRole passedRole) {
    return observer_ ? readWatchedLineStartingWith(firsts, passedRole)
                     : readLineStartingWith(firsts);
  }

 private:
  // readLine when no line is put back.
  std::string_view readNextLine();

  // Reads the line whose first byte after leading whitespace is at |first|,
  // ending at |lineFeed| (null for the end of the text).
  std::string_view takeLine(std::size_t first, const char* lineFeed);

  void tellObserver(std::string_view line, LineRole role);

  // Tells the observer the whole lines in [begin, end) of the text as a run.
  void tellRun(std::size_t begin, std::size_t end, LineRole role);

  // readLineStartingWith with an observer to tell the lines passed over.
  std::string_view readWatchedLineStartingWith(std::string_view firsts, LineRole passedRole);

  // readCommentBlock, telling the observer each line if |kObserved|.
  template <bool kObserved>
  std::string_view gatherCommentBlock();

  // skipCommentBlock by reading each line, telling the observer if there is
  // one; with one, a closing line found at once is told with the lines
  // before it (tellComment). Returns whether the closing line was read.
  bool readPastCommentBlock();

  // Moves past the closing line of the comment being read, found without
  // reading the lines before it, as if it had been read; false, moving
  // nowhere, when the text holds none. |passedClose| as for findClosingLine.
  bool passClosingLine(bool* passedClose = nullptr);

  // Tells the observer the comment lines in [begin, end) of the text and the
  // closing line read after them at once (ReadObserver::onComment).
  void tellComment(std::size_t begin, std::size_t end, bool holdsClose);

  char* text_;
  std::size_t size_;
  bool holdsZero_;  // whether any line may need cutting at a zero byte
  ReadObserver* observer_;
  // Whether lines must be read one by one: some may need cutting at a zero
  // byte, or an observer is told each (but for the runs it is told).
  bool lineByLine_;
  std::size_t linesTold_ = 0;
  std::size_t readsPastEnd_ = 0;  // reads that met the end and gave the empty line
  std::size_t position_ = 0;
  std::size_t lineStart_ = 0;  // where the last physical line read starts
  std::string_view lastLine_;
  bool pushedBack_ = false;
  bool atEnd_ = false;
};

}  // namespace kalipto

#endif  // KALIPTO_SCAN_LINE_READER_H_
