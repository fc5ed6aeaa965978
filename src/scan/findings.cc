#include "scan/findings.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "scan/header_encoding.h"
#include "scan/line_reader.h"

namespace kalipto {

namespace {

// Bytes from 0xC0 up are the accented letters of ISO-8859-1, apart from 0xD7 and 0xF7, its
// multiplication and division signs. "_" counts as a letter so that it may begin an identifier.
bool isLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool isWordByte(char c) {
  // Where char is signed, bytes above 0x7F are negative and would fail the comparison with 0xC0.
  const auto byte = static_cast<unsigned char>(c);
  return isLetter(byte) || isDigit(byte);
}

// The set is built on the first call and views string literals, which last as long as the program.
// "final" is not in it, being a keyword only by its position, so checkMacro tests for it
// separately.
bool isKeyword(std::string_view word) {
  static const std::unordered_set<std::string_view> kKeywords = {
      "alignas",       "alignof",     "and",
      "and_eq",        "asm",         "auto",
      "bitand",        "bitor",       "bool",
      "break",         "case",        "catch",
      "char",          "char8_t",     "char16_t",
      "char32_t",      "class",       "compl",
      "concept",       "const",       "consteval",
      "constexpr",     "constinit",   "const_cast",
      "continue",      "co_await",    "co_return",
      "co_yield",      "decltype",    "default",
      "delete",        "do",          "double",
      "dynamic_cast",  "else",        "enum",
      "explicit",      "export",      "extern",
      "false",         "float",       "for",
      "friend",        "goto",        "if",
      "inline",        "int",         "long",
      "mutable",       "namespace",   "new",
      "noexcept",      "not",         "not_eq",
      "nullptr",       "operator",    "or",
      "or_eq",         "private",     "protected",
      "public",        "register",    "reinterpret_cast",
      "requires",      "return",      "short",
      "signed",        "sizeof",      "static",
      "static_assert", "static_cast", "struct",
      "switch",        "template",    "this",
      "thread_local",  "throw",       "true",
      "try",           "typedef",     "typeid",
      "typename",      "union",       "unsigned",
      "using",         "virtual",     "void",
      "volatile",      "wchar_t",     "while",
      "xor",           "xor_eq"};
  return kKeywords.count(word) != 0;
}

bool isIdentifier(std::string_view word) {
  if (word.empty() || !isLetter(static_cast<unsigned char>(word[0]))) return false;
  return std::all_of(word.begin(), word.end(), isWordByte) && !isKeyword(word);
}

// A word of two or more capitals, digits and "_", as export and visibility
// macros are written.
bool looksLikeMacro(std::string_view word) {
  // "MY_API" and "A1" pass; "T" is too short, and "__" has no capital letter.
  return word.size() >= 2 &&
         std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
         std::all_of(word.begin(), word.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || isDigit(static_cast<unsigned char>(c)) || c == '_';
         });
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  // Without the size test the subtraction would wrap round for a short text, and substr would
  // throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// |text| between quotes, cut to a length that reads on one console line.
std::string quoted(std::string_view text) {
  // The limit counts bytes of the text; the quotes and the "..." come on top of it.
  constexpr std::size_t kMostShown = 60;
  if (text.size() <= kMostShown) return "'" + std::string(text) + "'";
  return "'" + std::string(text.substr(0, kMostShown)) + "...'";
}

// The header's lines as the line reader gives them (trimmed, cut at a zero
// byte, one line of push-back, empty lines once the text has ended), each
// with its number.
class Lines {
 public:
  // The lines handed out are views into the text, which has to outlive them.
  explicit Lines(std::string_view text) : text_(text) {}

  std::string_view read() {
    // A line read again keeps its number, since number_ was advanced when it was first read.
    if (pushedBack_) {
      pushedBack_ = false;
      return last_;
    }
    ++number_;
    // Past the end number_ goes on growing while lastPhysical_ stays, which is how run later tells
    // lines the file does not have.
    if (atEnd_ || position_ >= text_.size()) {
      atEnd_ = true;
      last_ = std::string_view();
      return last_;
    }
    const std::size_t lineFeed = text_.find('\n', position_);
    const std::size_t end = lineFeed == std::string_view::npos ? text_.size() : lineFeed;
    std::string_view line = text_.substr(position_, end - position_);
    position_ = lineFeed == std::string_view::npos ? text_.size() : lineFeed + 1;
    // A last line without a line feed ends the text at once. For "a\n" the end shows only on a
    // second read, which gives an empty line numbered 2 while lastPhysical_ stays at 1.
    if (lineFeed == std::string_view::npos) atEnd_ = true;
    last_ = trimLine(line.substr(0, line.find('\0')));
    lastPhysical_ = number_;
    return last_;
  }

  // Holds one line only and leaves atEnd() as it is. After unread on the last line a loop on
  // atEnd() would stop too early, so the line has to be read again directly.
  void unread() { pushedBack_ = true; }
  bool atEnd() const { return atEnd_; }
  /// The number of the last line read.
  std::size_t number() const { return number_; }
  /// The number of the text's last line, once the text has ended; at least 1.
  std::size_t lastPhysical() const { return std::max<std::size_t>(lastPhysical_, 1); }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t number_ = 0;
  std::size_t lastPhysical_ = 0;
  std::string_view last_;
  bool pushedBack_ = false;
  bool atEnd_ = false;
};

// A class whose body is being read.
struct OpenBody {
  // Findings about the whole body are placed on this line, since the fault shows only further down
  // or at the end of the text.
  std::size_t headLine;
  bool membersPublicByDefault;  // a struct or union, read as private all the same
  // Set by the first access label on a line of its own; from then on the default access no longer
  // matters.
  bool labelSeen = false;
  bool reported = false;
};

class HeaderWalk {
 public:
  explicit HeaderWalk(std::string_view text) : lines_(text) {}

  HeaderFindings run() {
    while (!lines_.atEnd()) {
      const std::string_view line = lines_.read();
      noteUnreadDocumentation(line);
      if (line != "/**") continue;
      readComment();
      readClass(true);
    }
    // The forms that are not read give one finding for the whole header, on the line of the first,
    // so that a header written throughout in another style does not flood the report.
    if (unreadCount_ > 0)
      add(unreadFirstLine_, FindingKind::UnreadDocumentation,
          std::to_string(unreadCount_) +
              " comentario(s) de documentacao que a ferramenta nao le (/** texto */ numa "
              "linha, texto na linha de /**, /*!, /// ou //!); escreva /** e */ sozinhos em "
              "suas linhas");
    // Reads past the end are empty lines the file does not show: their
    // findings go to its last line.
    for (Finding& finding : found_.findings)
      finding.line = std::min(finding.line, lines_.lastPhysical());
    for (std::size_t& line : found_.headLines) line = std::min(line, lines_.lastPhysical());
    // Needed because findings about a body are added after those of the lines inside it but carry
    // the line of its head. Being stable, the sort keeps findings on one line in the order they
    // were made.
    std::stable_sort(found_.findings.begin(), found_.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    // Empties found_, so a walk can run only once.
    return std::move(found_);
  }

 private:
  void add(std::size_t line, FindingKind kind, std::string text) {
    // Quoted text of a decoded header gives its references their "&".
    std::replace(text.begin(), text.end(), kReferenceMark, '&');
    found_.findings.push_back({line, kind, std::move(text)});
  }

  // Documentation in a form the loader never reads, counted once per
  // comment: a run of "///" lines is one.
  void noteUnreadDocumentation(std::string_view line) {
    // The size test comes first, as an empty line has no first character to look at.
    if (line.size() < 3 || line[0] != '/') return;
    const bool lineComment = startsWith(line, "///") || startsWith(line, "//!");
    if (lineComment) {
      if (line.find_first_not_of('/') == std::string_view::npos) return;  // a rule of slashes
      if (lines_.number() != lastLineComment_ + 1) countUnread();
      lastLineComment_ = lines_.number();
      return;
    }
    if (startsWith(line, "/*!") || (startsWith(line, "/**") && line != "/**" && !isStarRule(line)))
      countUnread();
  }

  // "/**/", and rules of stars such as "/******" or "/*****/".
  static bool isStarRule(std::string_view line) {
    std::string_view inner = line.substr(1);
    if (endsWith(inner, "/")) inner.remove_suffix(1);
    return inner.find_first_not_of('*') == std::string_view::npos;
  }

  void countUnread() {
    // The line is stored only while the count is still zero, so it means something only once
    // unreadCount_ is above zero.
    if (unreadCount_++ == 0) unreadFirstLine_ = lines_.number();
  }

  // Reads a documentation comment after its "/**" line, as the reader does.
  void readComment() {
    const std::size_t opening = lines_.number();
    bool starReported = false;
    bool closingReported = false;
    while (!lines_.atEnd()) {
      const std::string_view line = lines_.read();
      if (line == "*/") return;
      if (endsWith(line, "*/")) {
        if (!closingReported)
          add(opening, FindingKind::UnclosedComment,
              "o comentario nao termina em " + quoted(line) +
                  ", que nao e */ sozinho: ele segue ate a proxima linha */ e engole o "
                  "que vem antes; escreva */ sozinho na linha");
        closingReported = true;
      } else if (!starReported && startsWith(line, "*")) {
        add(lines_.number(), FindingKind::StarShown,
            "a linha do comentario comeca com *, que aparece na pagina; escreva as linhas "
            "sem o *");
        starReported = true;
      }
    }
  }

  // Reads a class head, as the class parser does, and says what reads
  // otherwise than meant in it.
  std::size_t readHead(bool topLevel, std::string* headText, bool* publicByDefault) {
    // Findings on the head carry the number of its first line, even when the base in question
    // stands on a later one.
    std::string_view line = lines_.read();
    const std::size_t headLine = lines_.number();
    std::string head;
    for (;;) {
      const std::size_t brace = line.find('{');
      if (brace != std::string_view::npos) {
        // What follows the brace on the same line is dropped, so the body begins with the next
        // line.
        head.append(line.substr(0, brace));
        break;
      }
      head.append(line);
      // The blank keeps words of neighbouring lines apart: "class A" and ": public B {" join to
      // "class A : public B ".
      head.push_back(' ');
      // Without any "{" the rest of the text becomes the head, and readClass then reports a body
      // without an end.
      if (lines_.atEnd()) break;
      line = lines_.read();
    }
    const std::string_view text = head;
    const std::string_view firstWord = text.substr(0, wordEnd(text, 0));
    *publicByDefault = firstWord == "struct" || firstWord == "union";
    // Nested heads are exempt, because readClass calls for one only after seeing "class " at the
    // start of the line.
    if (topLevel && firstWord != "class" && !*publicByDefault) {
      const std::string advice =
          firstWord == "template"
              ? "escreva a linha template antes do comentario, e class logo depois dele"
              : "ponha o comentario logo antes de class, struct ou union, ou escreva-o com /* "
                "em vez de /**";
      add(headLine, FindingKind::NotAClassHead,
          "o comentario de documentacao nao vem antes de uma classe (a linha " +
              (firstWord.empty() ? std::string("esta em branco")
                                 : "comeca com " + quoted(firstWord)) +
              "), mas a ferramenta le ali uma classe; " + advice);
    }
    // What follows a head that is no class head is no base list.
    const bool classHead = firstWord == "class" || *publicByDefault;
    // Has to come before head is moved out, since text is a view of its characters.
    checkNameAndBases(text, headLine, classHead);
    *headText = std::move(head);
    return headLine;
  }

  void checkNameAndBases(std::string_view text, std::size_t headLine, bool classHead) {
    const std::size_t nameBegin = skipSpace(text, wordEnd(text, 0));
    const std::size_t nameEnd = wordEnd(text, nameBegin);
    const std::string_view name = text.substr(nameBegin, nameEnd - nameBegin);
    if (name.empty()) {
      add(headLine, FindingKind::NotAName,
          "a classe fica sem nome: a ferramenta le o nome na segunda palavra do "
          "cabecalho; escreva class e o nome na linha depois do comentario");
    } else if (!isName(name)) {
      // In "class A: public B" the second word is "A:", and the colon is why it is no name. A word
      // ending in "::" has another cause, so the advice about a blank is kept from it.
      const bool colon = endsWith(name, ":") && !endsWith(name, "::");
      add(headLine, FindingKind::NotAName,
          "le o nome da classe como " + quoted(name) + ", que nao e um nome C++" +
              (colon ? "; escreva um branco antes do :" : ""));
    } else if (classHead && looksLikeMacro(name)) {
      checkMacro(text, name, nameEnd, headLine);
    }
    if (!classHead) return;
    // The search for "public" starts after the name, while the one for the colon starts at the
    // name, so that the colon of "A:" is found.
    checkPublicBases(text, nameEnd, headLine);
    checkBasesWithoutAccess(text, nameBegin, headLine);
  }

  void checkMacro(std::string_view text, std::string_view name, std::size_t nameEnd,
                  std::size_t headLine) {
    const std::size_t nextBegin = skipSpace(text, nameEnd);
    std::string_view next = text.substr(nextBegin, wordEnd(text, nextBegin) - nextBegin);
    // With "class MY_API Widget: public B" this turns "Widget:" into "Widget", which is reported
    // as the likely name. With "class MY_API : public B" nothing remains, and MY_API passes as the
    // real name.
    if (endsWith(next, ":") && !endsWith(next, "::")) next.remove_suffix(1);
    if (next.empty() || next == "final" || !isName(next)) return;
    add(headLine, FindingKind::ExportMacro,
        "le a classe como " + std::string(name) + "; o nome parece ser " + std::string(next));
  }

  // The words after each "public", as the parser takes them.
  void checkPublicBases(std::string_view text, std::size_t position, std::size_t headLine) {
    while (position < text.size()) {
      // Finds "public" inside longer words too; inWord tells the cases apart. The 6 added below is
      // the length of the word.
      const std::size_t keyword = text.find("public", position);
      if (keyword == std::string_view::npos) return;
      const std::size_t baseBegin = skipSpace(text, keyword + 6);
      position = wordEnd(text, baseBegin);
      std::string_view base = text.substr(baseBegin, position - baseBegin);
      // In "public B, public C" the first word taken is "B,", so one trailing comma is removed
      // before the name is checked.
      if (!base.empty() && base.back() == ',') base.remove_suffix(1);
      const bool inWord = (keyword > 0 && isWordByte(text[keyword - 1])) ||
                          (keyword + 6 < text.size() && isWordByte(text[keyword + 6]));
      if (inWord) {
        // Goes back to the blank before the word, so that a hit in "Republic" is quoted as the
        // whole word.
        std::size_t wordBegin = keyword;
        while (wordBegin > 0 && !isLineSpace(text[wordBegin - 1])) --wordBegin;
        const std::string_view word = text.substr(wordBegin, wordEnd(text, keyword) - wordBegin);
        add(headLine, FindingKind::UnlinkedBase,
            "le " + quoted(base) + " como classe base, por achar public dentro de " + quoted(word));
      } else if (!isName(base) && !isWholeTemplateId(base)) {
        add(headLine, FindingKind::UnlinkedBase,
            "le a classe base como " + quoted(base) + ", que nao e um nome" + baseAdvice(base));
      }
    }
  }

  // "Name<...>" with its brackets balanced: the word reads as written, and
  // no way of writing it would link it otherwise.
  static bool isWholeTemplateId(std::string_view base) {
    const std::size_t open = base.find('<');
    // An empty base has no "<" and returns here before back() is called on it.
    if (open == std::string_view::npos || base.back() != '>' || !isName(base.substr(0, open)))
      return false;
    int depth = 0;
    for (char c : base.substr(open)) {
      if (c == '<') ++depth;
      // A closing bracket too many ends the check: "P<A>>" goes to 1, 0 and -1, while "P<A<B>>"
      // comes back to 0.
      if (c == '>' && --depth < 0) return false;
    }
    return depth == 0;
  }

  static std::string baseAdvice(std::string_view base) {
    // The order decides which advice is given. "public B,public C" yields the word "B,public" and
    // gets the advice on commas; "public Map<K, V>" is cut to "Map<K" and gets the one on template
    // arguments.
    if (base == "virtual") return "; escreva virtual antes de public: virtual public Base";
    if (base.find(',') != std::string_view::npos) return "; ponha um espaco depois de cada virgula";
    if (base.find('<') != std::string_view::npos)
      return "; escreva os argumentos do modelo sem brancos nem virgulas soltas";
    if (base.empty()) return "; escreva o nome da base logo depois de public";
    return "";
  }

  // Bases written without an access word, which the parser never takes.
  void checkBasesWithoutAccess(std::string_view text, std::size_t from, std::size_t headLine) {
    // Looks for the colon that opens the base list by stepping over each "::", so "ns::A : B"
    // stops at the one before B. Without a single colon there are no bases to check.
    std::size_t colon = from;
    for (;; ++colon) {
      colon = text.find(':', colon);
      if (colon == std::string_view::npos) return;
      if (colon + 1 < text.size() && text[colon + 1] == ':') {
        ++colon;
        continue;
      }
      break;
    }
    int depth = 0;
    std::size_t entryBegin = colon + 1;
    // Runs one step past the end with a made-up comma, so that the last base is checked like the
    // others, even when a bracket was left open. Commas inside brackets do not split: "B, Map<K,
    // V>" gives two entries.
    for (std::size_t i = entryBegin; i <= text.size(); ++i) {
      const char c = i < text.size() ? text[i] : ',';
      if (c == '<' || c == '(') ++depth;
      if ((c == '>' || c == ')') && depth > 0) --depth;
      if (c != ',' || (depth > 0 && i < text.size())) continue;
      checkBaseAccess(trimLine(text.substr(entryBegin, i - entryBegin)), headLine);
      entryBegin = i + 1;
    }
  }

  void checkBaseAccess(std::string_view base, std::size_t headLine) {
    if (base.empty()) return;
    for (std::size_t at = 0; at < base.size();) {
      const std::size_t end = wordEnd(base, at);
      const std::string_view word = base.substr(at, end - at);
      // The access word may stand at any place in the entry, as in "virtual public Base".
      // Protected and private bases pass without a finding, since their access was written out.
      if (word == "public" || word == "protected" || word == "private") return;
      at = skipSpace(base, end);
    }
    add(headLine, FindingKind::UnlinkedBase,
        "a base " + quoted(base) +
            " nao tem public, protected nem private, e a ferramenta so liga as bases "
            "public; escreva : public " +
            std::string(base));
  }

  // Reads a documented class from its head to the end of its body, nested
  // documented classes included, as the class parser does.
  void readClass(bool topLevel) {
    std::string head;
    bool publicByDefault = false;
    const std::size_t headLine = readHead(topLevel, &head, &publicByDefault);
    // Every top-level class read adds one line here, in file order, even when its head was
    // reported as no class head.
    if (topLevel) found_.headLines.push_back(headLine);
    // Nesting is kept on this stack rather than by recursion; its last element is the class that
    // the current line belongs to.
    std::vector<OpenBody> open{{headLine, publicByDefault}};
    while (!open.empty() && !lines_.atEnd()) {
      const std::string_view line = lines_.read();
      noteUnreadDocumentation(line);
      if (line == "};") {
        open.pop_back();
      } else if (line == "/**") {
        readComment();
        // Comes before a nested class is pushed, so that the comment counts for the class around
        // it.
        noteMemberBeforeLabel(open.back());
        const std::string_view declaration = lines_.read();
        // Puts the line back so that readHead can take a nested head from its beginning; a
        // member's line is read again and passed over.
        lines_.unread();
        // Only "class " opens a nested body; whatever else follows the comment counts as a member
        // of one line.
        if (startsWith(declaration, "class ")) {
          bool nestedPublic = false;
          // The false is membersPublicByDefault: a nested head begins with "class ", whose members
          // are private until a label.
          open.push_back({readHead(false, &head, &nestedPublic), false});
        } else {
          lines_.read();  // the member's declaration
        }
      } else if (line == "public:" || line == "protected:" || line == "private:") {
        open.back().labelSeen = true;
      } else if (closesWithSomethingElse(line)) {
        // "}; // end" and "} ;" come here and leave the stack as it is, so the lines after them
        // still count for the same class.
        add(lines_.number(), FindingKind::UnendedBody,
            "esta linha nao termina a classe, pois nao e }; sozinho: a "
            "classe continua depois dela; escreva o comentario em outra linha");
      }
    }
    // Whatever is still open at the end of the text is reported, the outermost class first.
    for (const OpenBody& body : open)
      add(body.headLine, FindingKind::UnendedBody,
          "o corpo da classe vai ate o fim do arquivo: nenhuma linha }; sozinha "
          "o termina");
  }

  void noteMemberBeforeLabel(OpenBody& body) {
    // One finding per class is enough, as a single label before the first member settles them all.
    if (body.labelSeen || !body.membersPublicByDefault || body.reported) return;
    body.reported = true;
    add(body.headLine, FindingKind::StructMembersPrivate,
        "os membros documentados antes do primeiro rotulo de acesso saem como "
        "privados, tambem numa struct; escreva public: antes deles");
  }

  // "}" and ";" with blanks between them or text after them.
  static bool closesWithSomethingElse(std::string_view line) {
    if (line.empty() || line[0] != '}' || line == "};") return false;
    // A "}" alone, as at the end of a function body, has nothing after it and gives no finding.
    const std::size_t next = skipSpace(line, 1);
    return next < line.size() && line[next] == ';';
  }

  Lines lines_;
  HeaderFindings found_;
  std::size_t unreadCount_ = 0;
  // Meaningful only while unreadCount_ is above zero.
  std::size_t unreadFirstLine_ = 0;
  std::size_t lastLineComment_ = 0;
};

}  // namespace

// Checks each part between "::" as an identifier. "ns::A" passes; "::A" and "A::" fail, since each
// leaves an empty part.
bool isName(std::string_view word) {
  for (;;) {
    const std::size_t separator = word.find("::");
    if (!isIdentifier(word.substr(0, separator))) return false;
    if (separator == std::string_view::npos) return true;
    word.remove_prefix(separator + 2);
  }
}

// Makes a new walk for each call, because run gives its findings away.
HeaderFindings findInHeader(std::string_view text) { return HeaderWalk(text).run(); }

}  // namespace kalipto
