/*
 * Turns command-line arguments into patterns. forEachPattern passes a plain argument straight to
 * the callback; for an "@" argument it reads the whole file first and lets patternsInResponseFile
 * cut it into lines, so no pattern of a file is used unless its read succeeded.
 */
#include "driver/response_file.h"

#include "platform/platform.h"

namespace kalipto {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t\v\f\r") == std::string_view::npos;
}

}  // namespace

std::vector<std::string> patternsInResponseFile(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string> patterns;
  while (!text.empty()) {
    const std::size_t lineFeed = text.find('\n');
    std::string_view line = text.substr(0, lineFeed);
    // On a last line without a line feed, the whole rest is removed: npos + 1 would wrap to 0,
    // take nothing away and keep the loop from ending.
    text.remove_prefix(lineFeed == std::string_view::npos ? text.size() : lineFeed + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!isBlank(line)) patterns.emplace_back(line);
  }
  return patterns;
}

bool forEachPattern(const std::vector<std::string>& arguments, Console& console,
                    LoadReporting reporting, const std::function<void(const std::string&)>& use) {
  bool allRead = true;
  for (const std::string& argument : arguments) {
    if (argument.empty() || argument[0] != '@') {
      use(argument);
      continue;
    }
    std::string text;
    if (!platform::readTextFile(argument.substr(1), &text)) {
      reportFailedLoad(console, reporting, argument);
      allRead = false;
      continue;
    }
    for (const std::string& pattern : patternsInResponseFile(text)) use(pattern);
  }
  return allRead;
}

}  // namespace kalipto
