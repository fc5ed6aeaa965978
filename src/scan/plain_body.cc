#include "scan/plain_body.h"

namespace kalipto {

// Apart from the class parser, whose loops it would crowd if it were
// compiled into them.
void readPlainBody(LineReader& reader, std::vector<OpenClass>& open) {
  const char* line = reader.nextLineStart();
  if (line == nullptr) return;
  const char* const end = reader.textEnd();
  const std::string_view text = reader.text();
  while (line < end) {
    const char* first = skipIndentation(line, end);
    if (first == end) break;
    const char* lineFeed;
    if (*first == '\n') {
      line = first + 1;
      continue;
    }
    if (*first == '}' && isTokenLine(first, end, "};", &lineFeed)) {
      open.pop_back();
      line = lineFeed + 1;
      if (open.empty()) break;
      continue;
    }
    if (*first == '/' && isTokenLine(first, end, "/**", &lineFeed)) {
      PlainItem item;
      if (!readPlainItem(lineFeed + 1, end, &item)) break;
      open.back().doc->members.addMember(open.back().access, item.comment,
                                         item.declaration.substr(0, item.declaration.find('{')),
                                         text);
      line = item.next;
      continue;
    }
    if (*first == 'p') {
      Access level;
      if (isTokenLine(first, end, "public:", &lineFeed)) {
        level = Access::Public;
      } else if (isTokenLine(first, end, "protected:", &lineFeed)) {
        level = Access::Protected;
      } else if (isTokenLine(first, end, "private:", &lineFeed)) {
        level = Access::Private;
      } else {
        lineFeed = nullptr;
      }
      if (lineFeed != nullptr) {
        open.back().access = level;
        line = lineFeed + 1;
        continue;
      }
    }
    lineFeed = lineFeedAfter(first, end);
    if (lineFeed == nullptr) break;
    line = lineFeed + 1;
  }
  reader.resumeAt(line);
}

}  // namespace kalipto
