#include "scan/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/byte_search.h"
#include "scan/lanes.h"
#include "scan/read_observer.h"

namespace kalipto {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;

// The line feeds among the first |size| bytes at |data|, at most eight,
// counted as one word: a byte is a line feed where its XOR with one is zero.
std::size_t countLineFeedsInWord(const char* data, std::size_t size) {
  std::uint64_t word = 0;
  std::memcpy(&word, data, size);  // the bytes left zero are no line feeds
  const std::uint64_t x = word ^ (kOnes * '\n');
  const std::uint64_t low = kOnes * 0x7F;
  const std::uint64_t zero = ~(((x & low) + low) | x | low);  // the high bit of each zero byte
  return static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);
}

}  // namespace

// Counted sixteen bytes at a time in blocks of up to 255 in one byte each, a
// loop the compiler turns into vector instructions; the last bytes, a word
// at a time.
std::size_t countLineFeeds(std::string_view text) {
  constexpr std::size_t kBlock = 240;
  const char* data = text.data();
  std::size_t size = text.size();
  std::size_t total = 0;
  while (size >= 16) {
    const std::size_t block = std::min(size, kBlock) & ~std::size_t{15};
    unsigned char count = 0;
    for (std::size_t i = 0; i < block; ++i)
      count = static_cast<unsigned char>(count + (data[i] == '\n'));
    total += count;
    data += block;
    size -= block;
  }
  if (size > 8) {
    total += countLineFeedsInWord(data, 8);
    data += 8;
    size -= 8;
  }
  return total + countLineFeedsInWord(data, size);
}

void ReadObserver::onLines(std::size_t first, std::size_t count, std::string_view lines,
                           LineRole role) {
  for (std::size_t number = first; number < first + count; ++number) {
    const std::size_t lineFeed = lines.find('\n');
    onLine(number, trimLine(lines.substr(0, lineFeed)), role);
    lines.remove_prefix(lineFeed + 1);
  }
}

void ReadObserver::onComment(const CommentReading& comment) {
  if (comment.count > 0) onLines(comment.line, comment.count, comment.lines, LineRole::CommentText);
  onLine(comment.closingLine(), comment.closing, LineRole::CommentClose);
}

void ReadObserver::onMember(const MemberReading& member) {
  onLine(member.line, member.opening, LineRole::CommentOpen);
  onComment(member.comment);
  onLine(member.comment.closingLine() + 1, member.declaration, LineRole::Member);
}

LineReader::LineReader(std::string* text) : LineReader(text, nullptr) {}

LineReader::LineReader(std::string* text, ReadObserver* observer)
    : LineReader(text, observer, std::memchr(text->data(), '\0', text->size()) != nullptr) {}

LineReader::LineReader(std::string* text, ReadObserver* observer, bool holdsZero)
    : LineReader(text->data(), text->size(), observer, holdsZero) {}

LineReader::LineReader(char* text, std::size_t size, ReadObserver* observer, bool holdsZero)
    : text_(text),
      size_(size),
      holdsZero_(holdsZero),
      observer_(observer),
      lineByLine_(holdsZero_ || observer != nullptr) {}

void LineReader::tellObserver(std::string_view line, LineRole role) {
  observer_->onLine(++linesTold_, line, role);
}

void LineReader::tellRun(std::size_t begin, std::size_t end, LineRole role) {
  if (begin == end) return;
  const std::string_view lines(text_ + begin, end - begin);
  const std::size_t count = countLineFeeds(lines);
  observer_->onLines(linesTold_ + 1, count, lines, role);
  linesTold_ += count;
}

namespace {

// Counts of line feeds in sixteen lanes, one for each place in a block of
// sixteen bytes, which the compiler keeps in a vector register.
struct LineFeedLanes {
  unsigned char feeds[16];
};

inline void addToLanes(const char* block, const unsigned char* mask, LineFeedLanes& lanes) {
  for (std::size_t i = 0; i < 16; ++i) {
    const char c = static_cast<char>(block[i] & mask[i]);
    lanes.feeds[i] = static_cast<unsigned char>(lanes.feeds[i] + (c == '\n'));
  }
}

// How many lines |lines| holds, each ending with its line feed: those of a
// comment, mostly a few hundred bytes, counted sixteen at a time in lanes
// added up once; the last bytes as the sixteen that end them, those counted
// already masked. Up to 31 blocks, no word of eight lanes adds up past 255.
// Inline, as every member's comment is counted.
inline std::size_t countWholeLines(std::string_view lines) {
  constexpr std::size_t kMostBlocks = 31;
  const std::size_t size = lines.size();
  if (size < 16 || size > 16 * kMostBlocks) return countLineFeeds(lines);
  const char* const data = lines.data();
  LineFeedLanes lanes{};
  in_lanes::addBlocks(data, size, lanes);
  std::uint64_t words[2];
  std::memcpy(words, &lanes, sizeof words);
  return static_cast<std::size_t>(((words[0] * kOnes) >> 56) + ((words[1] * kOnes) >> 56));
}

}  // namespace

void LineReader::tellMember(std::string_view opening, std::string_view comment,
                            bool commentHoldsClose, std::string_view closing,
                            std::string_view declaration) {
  const std::size_t count = countWholeLines(comment);
  observer_->onMember({linesTold_ + 1,
                       opening,
                       {linesTold_ + 2, comment, count, commentHoldsClose, closing},
                       declaration});
  linesTold_ += count + 3;
}

void LineReader::tellComment(std::size_t begin, std::size_t end, bool holdsClose) {
  const std::string_view lines(text_ + begin, end - begin);
  const std::size_t count = countWholeLines(lines);
  observer_->onComment({linesTold_ + 1, lines, count, holdsClose, lastLine_});
  linesTold_ += count + 1;
}

// Inline, for the comment block reads most lines of a header's details
// itself.
inline std::string_view LineReader::readNextLine() {
  std::string_view line;
  if (atEnd_ || position_ >= size_) {
    atEnd_ = true;
    ++readsPastEnd_;
    lineStart_ = position_;
  } else {
    const char* start = text_ + position_;
    std::size_t rest = size_ - position_;
    const char* lineFeed = platform::findNearbyByte(start, start + rest, '\n');
    std::size_t length = lineFeed ? static_cast<std::size_t>(lineFeed - start) : rest;
    line = std::string_view(start, length);
    lineStart_ = position_;
    position_ += lineFeed ? length + 1 : length;
    if (!lineFeed) atEnd_ = true;
    if (holdsZero_) line = line.substr(0, line.find('\0'));
  }
  lastLine_ = trimLine(line);
  return lastLine_;
}

std::string_view LineReader::readLine() {
  if (pushedBack_) {
    pushedBack_ = false;
    return lastLine_;
  }
  return readNextLine();
}

// The lines are left where they stand unless zero bytes cut them or the
// input ends first; then they are read again, untold, and gathered.
std::string_view LineReader::readCommentBlock() {
  if (holdsZero_ || pushedBack_ || atEnd_)
    return observer_ ? gatherCommentBlock<true>() : gatherCommentBlock<false>();
  const std::size_t opening = lineStart_, first = position_;
  const bool closed = observer_ ? readPastCommentBlock() : passClosingLine();
  if (closed) return std::string_view(text_ + first, lineStart_ - first);  // up to its line feed
  position_ = first;
  lineStart_ = opening;
  atEnd_ = false;
  return gatherCommentBlock<false>();
}

// The gathered lines never overtake the line being read: each takes at most
// the bytes it came from, and the one line feed that no byte stands for (a
// last line without one, or the empty read at the end) fits in the opening
// line, which holds at least "/**" and its line feed.
template <bool kObserved>
std::string_view LineReader::gatherCommentBlock() {
  char* const start = text_ + lineStart_;
  char* out = start;
  while (!atEnd_) {
    std::string_view line = readNextLine();
    if constexpr (kObserved)
      tellObserver(line, line == "*/" ? LineRole::CommentClose : LineRole::CommentText);
    if (line == "*/") return std::string_view(start, static_cast<std::size_t>(out - start));
    if (!line.empty()) std::memmove(out, line.data(), line.size());
    out += line.size();
    *out++ = '\n';
  }
  lastLine_ = std::string_view();  // its bytes may have been moved over
  return std::string_view(start, static_cast<std::size_t>(out - start));
}

void LineReader::skipCommentBlock() {
  if (lineByLine_ || pushedBack_ || atEnd_ || !passClosingLine()) readPastCommentBlock();
}

bool LineReader::passClosingLine(bool* passedClose) {
  const char *lineBegin, *lineEnd;
  if (!findClosingLine(text_ + position_, text_ + size_, &lineBegin, &lineEnd, passedClose))
    return false;
  lineStart_ = static_cast<std::size_t>(lineBegin - text_);
  lastLine_ = std::string_view(skipIndentation(lineBegin, lineEnd), 2);  // the token alone
  atEnd_ = lineEnd == text_ + size_;
  position_ = atEnd_ ? size_ : static_cast<std::size_t>(lineEnd - text_) + 1;
  return true;
}

bool LineReader::readPastCommentBlock() {
  const std::size_t first = position_;
  bool holdsClose = false;
  if (observer_ && !holdsZero_ && !pushedBack_ && !atEnd_ && passClosingLine(&holdsClose)) {
    tellComment(first, lineStart_, holdsClose);
    return true;
  }
  while (!atEnd_) {
    const std::string_view line = readLine();
    const bool closing = line == "*/";
    tell(line, closing ? LineRole::CommentClose : LineRole::CommentText);
    if (closing) return true;
  }
  return false;
}

// Each line passed over costs a look at its first bytes and a search for its
// line feed; the line wanted is taken where that look left off.
std::string_view LineReader::readLineStartingWith(std::string_view firsts) {
  if (lineByLine_ || pushedBack_ || atEnd_) return readLine();
  while (position_ < size_) {
    const auto first =
        static_cast<std::size_t>(skipIndentation(text_ + position_, text_ + size_) - text_);
    if (first == size_) break;
    const char* lineFeed = text_[first] == '\n'
                               ? text_ + first
                               : platform::findNearbyByte(text_ + first, text_ + size_, '\n');
    if (lineFeed != text_ + first)
      for (const char wanted : firsts)
        if (text_[first] == wanted) return takeLine(first, lineFeed);
    if (lineFeed == nullptr) break;  // the last line is left to readLine
    lineStart_ = position_;
    position_ = static_cast<std::size_t>(lineFeed - text_) + 1;
  }
  return readLine();
}

// The lines are passed over as without an observer, and told after: they
// end where the line taken starts.
std::string_view LineReader::readWatchedLineStartingWith(std::string_view firsts,
                                                         LineRole passedRole) {
  if (holdsZero_ || pushedBack_ || atEnd_) return readLine();
  const std::size_t first = position_;
  lineByLine_ = false;  // for this pass alone
  const std::string_view line = readLineStartingWith(firsts);
  lineByLine_ = true;
  tellRun(first, lineStart_, passedRole);
  return line;
}

std::string_view LineReader::takeLine(std::size_t first, const char* lineFeed) {
  const char* end = lineFeed ? lineFeed : text_ + size_;
  while (end > text_ + first && isLineSpace(end[-1])) --end;
  lineStart_ = position_;
  position_ = lineFeed ? static_cast<std::size_t>(lineFeed - text_) + 1 : size_;
  atEnd_ = lineFeed == nullptr;
  lastLine_ = std::string_view(text_ + first, static_cast<std::size_t>(end - (text_ + first)));
  return lastLine_;
}

}  // namespace kalipto
