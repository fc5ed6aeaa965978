#include "scan/line_reader.h"

#include <cstring>

namespace kalipto {

std::string_view trimLine(std::string_view line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && isLineSpace(line[begin])) ++begin;
  while (end > begin && isLineSpace(line[end - 1])) --end;
  return line.substr(begin, end - begin);
}

LineReader::LineReader(std::string* text)
    : text_(text->data()),
      size_(text->size()),
      holdsZero_(std::memchr(text_, '\0', size_) != nullptr) {}

std::string_view LineReader::readLine() {
  if (pushedBack_) {
    pushedBack_ = false;
    return lastLine_;
  }
  std::string_view line;
  if (atEnd_ || position_ >= size_) {
    atEnd_ = true;
    lineStart_ = position_;
  } else {
    const char* start = text_ + position_;
    std::size_t rest = size_ - position_;
    const void* lineFeed = std::memchr(start, '\n', rest);
    std::size_t length =
        lineFeed ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - start) : rest;
    line = std::string_view(start, length);
    lineStart_ = position_;
    position_ += lineFeed ? length + 1 : length;
    if (!lineFeed) atEnd_ = true;
    if (holdsZero_) line = line.substr(0, line.find('\0'));
  }
  lastLine_ = trimLine(line);
  return lastLine_;
}

// The gathered lines never overtake the line being read: each takes at most
// the bytes it came from, and the one line feed that no byte stands for (a
// last line without one, or the empty read at the end) fits in the opening
// line, which holds at least "/**" and its line feed.
std::string_view LineReader::readCommentBlock() {
  char* const start = text_ + lineStart_;
  char* out = start;
  while (!atEnd_) {
    std::string_view line = readLine();
    if (line == "*/") return std::string_view(start, static_cast<std::size_t>(out - start));
    if (!line.empty()) std::memmove(out, line.data(), line.size());
    out += line.size();
    *out++ = '\n';
  }
  lastLine_ = std::string_view();  // its bytes may have been moved over
  return std::string_view(start, static_cast<std::size_t>(out - start));
}

void LineReader::skipCommentBlock() {
  while (!atEnd_) {
    if (readLine() == "*/") break;
  }
}

}  // namespace kalipto
