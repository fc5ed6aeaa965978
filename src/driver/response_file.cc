/*
 * Turns command line arguments into patterns. A plain argument goes straight to the callback; for
 * one that starts with "@" the file is read whole, its first bytes choose between UTF-16 and plain
 * bytes, and its lines are collected before the first is used. A file that turns out bad halfway
 * therefore yields no pattern at all.
 */
#include "driver/response_file.h"

#include <new>

#include "platform/platform.h"
#include "platform/unicode.h"

namespace kalipto {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

// True for an empty line as well, since nothing is found in it.
bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t\v\f\r") == std::string_view::npos;
}

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The UTF-8 form of the UTF-16 |bytes| after their mark, into |utf8|;
// false where they are not UTF-16.
bool utf16AsUtf8(std::string_view bytes, bool littleEndian, std::string* utf8) {
  if (bytes.size() % 2 != 0) return false;
  // The bytes go through unsigned char because a negative char would spread its sign over the
  // whole unit. The caller sees to it that |at| + 1 is in range.
  const auto unitAt = [&](std::size_t at) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char32_t>(littleEndian ? first | second << 8 : first << 8 | second);
  };
  // Only a first guess: a unit from 0x800 up takes three bytes in UTF-8 instead of two, and the
  // string then grows.
  utf8->reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    char32_t unit = unitAt(at);
    if (isHighSurrogate(unit)) {
      // The length is tested first, so a high surrogate at the very end fails without reading past
      // it.
      if (at + 2 >= bytes.size() || !isLowSurrogate(unitAt(at + 2))) return false;
      at += 2;
      // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(at) - 0xDC00);
    } else if (isLowSurrogate(unit)) {
      return false;
    }
    platform::appendUtf8(unit, utf8);
  }
  return true;
}

void appendLines(std::string_view text, std::vector<std::string>* patterns) {
  while (!text.empty()) {
    const std::size_t lineFeed = text.find('\n');
    std::string_view line = text.substr(0, lineFeed);
    // A last line without a line feed takes all that is left, which ends the loop.
    text.remove_prefix(lineFeed == std::string_view::npos ? text.size() : lineFeed + 1);
    // Just one CR, the one of a CR LF, is dropped; blanks around a pattern stay part of it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!isBlank(line)) patterns->emplace_back(line);
  }
}

// |pattern| as the console shows it: each NUL as the two characters "\0".
std::string shownWithNuls(const std::string& pattern) {
  std::string shown;
  for (const char c : pattern) {
    if (c == '\0')
      shown += "\\0";
    else
      shown += c;
  }
  return shown;
}

}  // namespace

bool patternsInResponseFile(std::string_view bytes, std::vector<std::string>* patterns) {
  const bool little = bytes.substr(0, 2) == kLittleEndianMark;
  if (little || bytes.substr(0, 2) == kBigEndianMark) {
    std::string utf8;
    if (!utf16AsUtf8(bytes.substr(2), little, &utf8)) return false;
    appendLines(utf8, patterns);
    return true;
  }
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    bytes.remove_prefix(kByteOrderMark.size());
  appendLines(bytes, patterns);
  return true;
}

bool forEachPattern(const std::vector<std::string>& arguments, Console& console,
                    LoadReporting reporting, const std::function<void(const std::string&)>& use) {
  bool allRead = true;
  for (const std::string& argument : arguments) {
    if (argument.empty() || argument[0] != '@') {
      use(argument);
      continue;
    }
    std::vector<std::string> patterns;
    bool read;
    // Covers the reading alone: memory that runs out inside |use| is left to the caller. |bytes|
    // is freed before any pattern is used.
    try {
      std::string bytes;
      read = platform::readFileBytes(argument.substr(1), &bytes) &&
             patternsInResponseFile(bytes, &patterns);
    } catch (const std::bad_alloc&) {
      read = false;
    }
    if (!read) {
      // The swap gives the memory back, which clear() need not do, before the report may need
      // some.
      std::vector<std::string>().swap(patterns);
      reportFailedLoad(console, reporting, argument);
      allRead = false;
      continue;
    }
    for (const std::string& pattern : patterns) {
      if (pattern.find('\0') == std::string::npos) {
        use(pattern);
      } else {
        reportFailedLoad(console, reporting, shownWithNuls(pattern));
        allRead = false;
      }
    }
  }
  return allRead;
}

}  // namespace kalipto
