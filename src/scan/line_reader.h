// Reading a header file as trimmed lines.
//
// The reader works over the file's whole text, already read into memory, and
// hands out views into it: no line is copied. The views stay valid as long
// as the text does.

#ifndef KALIPTO_SCAN_LINE_READER_H_
#define KALIPTO_SCAN_LINE_READER_H_

#include <string>
#include <string_view>

namespace kalipto {

/// Whitespace for every line test: space, tab, LF, VT, FF and CR. Bytes
/// 128-255 never are.
inline bool isLineSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

class LineReader {
 public:
  /// Reads |text|, which must outlive the reader.
  explicit LineReader(std::string_view text);

  /// The next physical line without its line feed, cut at a zero byte, with
  /// leading and trailing whitespace removed; or the line put back by
  /// unreadLine. At the end of the input, the empty line.
  std::string_view readLine();

  /// Makes the next readLine return the last line again. One line deep.
  void unreadLine() { pushedBack_ = true; }

  /// True once a read has met the end of the input: the last line had no
  /// line feed, or there was nothing left to read.
  bool atEnd() const { return atEnd_; }

 private:
  std::string_view text_;
  bool holdsZero_;  // whether any line may need cutting at a zero byte
  std::size_t position_ = 0;
  std::string_view lastLine_;
  bool pushedBack_ = false;
  bool atEnd_ = false;
};

/// |line| without leading and trailing whitespace.
std::string_view trimLine(std::string_view line);

/// Reads the lines of a documentation comment, after its opening line, up to
/// and including the closing line "*/", and returns them each followed by a
/// line feed. Ends with what it has when the input ends first.
std::string readCommentBlock(LineReader& reader);

}  // namespace kalipto

#endif  // KALIPTO_SCAN_LINE_READER_H_
