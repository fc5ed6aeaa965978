#include "scan/plain_body.h"

namespace kalipto {

// Apart from the class parser, whose loops it would crowd if it were
// compiled into them.
void readPlainBody(LineReader& reader, std::vector<OpenClass>& open) {
  const char* line = reader.nextLineStart();
  if (line == nullptr) return;
  struct Details {
    LineReader& reader;
    std::vector<OpenClass>& open;
    const std::string_view text;
    void blank(const char*) {}
    bool close(const char*) {
      open.pop_back();
      return open.empty();
    }
    const char* nested(const char*, const PlainItem& item) {
      reader.resumeAt(item.next);
      open.push_back(
          {openNestedClass(reader, open.back(), item.comment, item.declaration), Access::Private});
      return lineAfterHead(reader);
    }
    void item(const char*, const PlainItem& item) {
      // A member's declaration is its one line, cut before its first "{".
      std::string_view declaration = item.declaration;
      if (const void* brace = std::memchr(declaration.data(), '{', declaration.size()))
        declaration = declaration.substr(
            0, static_cast<std::size_t>(static_cast<const char*>(brace) - declaration.data()));
      OpenClass& current = open.back();
      current.doc->members.addMemberInText(current.access, item.comment, declaration, text);
    }
    bool label(const char* first, const char* end, const char** lineFeed) {
      return readPlainLabel(first, end, &open.back().access, lineFeed);
    }
    void other(const char*, const char*) {}
  } details{reader, open, reader.text()};
  readPlainLines<false>(reader, line, details);
}

}  // namespace kalipto
