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

LineReader::LineReader(std::string_view text)
    : text_(text), holdsZero_(text.find('\0') != std::string_view::npos) {}

std::string_view LineReader::readLine() {
  if (pushedBack_) {
    pushedBack_ = false;
    return lastLine_;
  }
  std::string_view line;
  if (atEnd_ || position_ >= text_.size()) {
    atEnd_ = true;
  } else {
    const char* start = text_.data() + position_;
    std::size_t rest = text_.size() - position_;
    const void* lineFeed = std::memchr(start, '\n', rest);
    std::size_t length =
        lineFeed ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - start) : rest;
    line = std::string_view(start, length);
    position_ += lineFeed ? length + 1 : length;
    if (!lineFeed) atEnd_ = true;
    if (holdsZero_) line = line.substr(0, line.find('\0'));
  }
  lastLine_ = trimLine(line);
  return lastLine_;
}

std::string readCommentBlock(LineReader& reader) {
  std::string text;
  while (!reader.atEnd()) {
    std::string_view line = reader.readLine();
    if (line == "*/") break;
    text.append(line);
    text.push_back('\n');
  }
  return text;
}

}  // namespace kalipto
