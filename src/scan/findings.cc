#include "scan/findings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "scan/class_head.h"
#include "scan/header_encoding.h"
#include "scan/line_reader.h"

namespace kalipto {

namespace {

// A word of two or more capitals, digits and "_", as export and visibility
// macros are written.
bool looksLikeMacro(std::string_view word) {
  return word.size() >= 2 &&
         std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
         std::all_of(word.begin(), word.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
         });
}

// isName (scan/class_head.h), told at once for most names: an ASCII
// identifier with a capital letter in it is no keyword.
// What each byte is to isNameAtOnce: 0 none of the below, 1 a lower-case
// letter, a digit or "_", 3 a capital letter.
constexpr std::array<unsigned char, 256> kNameBytes = [] {
  std::array<unsigned char, 256> bytes{};
  for (int c = 'a'; c <= 'z'; ++c) bytes[static_cast<std::size_t>(c)] = 1;
  for (int c = '0'; c <= '9'; ++c) bytes[static_cast<std::size_t>(c)] = 1;
  bytes['_'] = 1;
  for (int c = 'A'; c <= 'Z'; ++c) bytes[static_cast<std::size_t>(c)] = 3;
  return bytes;
}();

bool isNameAtOnce(std::string_view word) {
  if (word.empty() || (word[0] >= '0' && word[0] <= '9')) return isName(word);
  unsigned seen = 0;  // the or of the kinds of its bytes
  for (char c : word) {
    const unsigned kind = kNameBytes[static_cast<unsigned char>(c)];
    if (kind == 0) return isName(word);
    seen |= kind;
  }
  return seen == 3 || isName(word);
}

inline bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

inline bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         std::memcmp(text.data() + text.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

// |text| between quotes, cut to a length that reads on one console line.
std::string inQuotes(std::string_view text) {
  constexpr std::size_t kMostShown = 60;
  if (text.size() <= kMostShown) return "'" + std::string(text) + "'";
  return "'" + std::string(text.substr(0, kMostShown)) + "...'";
}

// "/**/", and rules of stars such as "/******" or "/*****/".
bool isStarRule(std::string_view line) {
  std::string_view inner = line.substr(1);
  if (endsWith(inner, "/")) inner.remove_suffix(1);
  return inner.find_first_not_of('*') == std::string_view::npos;
}

// "Name<...>" with its brackets balanced: the word reads as written, and
// no way of writing it would link it otherwise.
bool isWholeTemplateId(std::string_view base) {
  const std::size_t open = base.find('<');
  if (open == std::string_view::npos || base.back() != '>' || !isName(base.substr(0, open)))
    return false;
  int depth = 0;
  for (char c : base.substr(open)) {
    if (c == '<') ++depth;
    if (c == '>' && --depth < 0) return false;
  }
  return depth == 0;
}

std::string baseAdvice(std::string_view base) {
  if (base == "virtual") return "; escreva virtual antes de public: virtual public Base";
  if (base.find(',') != std::string_view::npos) return "; ponha um espaco depois de cada virgula";
  if (base.find('<') != std::string_view::npos)
    return "; escreva os argumentos do modelo sem brancos nem virgulas soltas";
  if (base.empty()) return "; escreva o nome da base logo depois de public";
  return "";
}

// Where the first "*/" of |text| is, or npos. Comment lines hold "/" in
// markup ("</b>") and addresses, seldom after a "*".
std::size_t commentEndIn(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin; at < end; ++at) {
    at = static_cast<const char*>(std::memchr(at, '/', static_cast<std::size_t>(end - at)));
    if (at == nullptr) break;
    if (at > begin && at[-1] == '*') return static_cast<std::size_t>(at - 1 - begin);
  }
  return std::string_view::npos;
}

// Where the line of |lines| that holds |at| starts, looked for from the
// first line on: the lines of a comment are few.
std::size_t lineStartOf(std::string_view lines, std::size_t at) {
  std::size_t start = 0;
  for (std::size_t lineFeed = lines.find('\n'); lineFeed < at; lineFeed = lines.find('\n', start))
    start = lineFeed + 1;
  return start;
}

// Whether only blanks stand before |at| on its line of |lines|.
bool startsItsLine(std::string_view lines, std::size_t at) {
  while (at > 0 && lines[at - 1] != '\n') {
    if (!isLineSpace(lines[at - 1])) return false;
    --at;
  }
  return true;
}

// Where the first line of |lines| whose first byte after its blanks is
// |wanted| starts, or npos.
std::size_t lineStartingWith(std::string_view lines, char wanted) {
  for (std::size_t at = lines.find(wanted); at != std::string_view::npos;) {
    if (startsItsLine(lines, at)) return lines.rfind('\n', at) + 1;  // npos + 1 is 0
    const std::size_t lineFeed = lines.find('\n', at);
    if (lineFeed == std::string_view::npos) break;
    at = lines.find(wanted, lineFeed + 1);
  }
  return std::string_view::npos;
}

// The number of the first of |lines|, numbered from |first| on, whose
// first byte after its blanks is "*"; 0 when none is. Comment lines that
// start so mostly start the comment.
std::size_t firstStarLine(std::size_t first, std::string_view lines) {
  std::size_t number = first;
  for (std::size_t at = 0; at < lines.size(); ++at, ++number) {
    // Comment lines are mostly indented with spaces: four at a time cost one test.
    for (std::uint32_t four; lines.size() - at >= 4; at += 4) {
      std::memcpy(&four, lines.data() + at, 4);
      if (four != 0x20202020) break;
    }
    while (at < lines.size() && lines[at] != '\n' && isLineSpace(lines[at])) ++at;
    if (at == lines.size()) break;
    if (lines[at] == '*') return number;
    if (lines[at] != '\n') at = lines.find('\n', at);
    if (at == std::string_view::npos) break;
  }
  return 0;
}

// "public", "protected" or "private".
bool isAccessWord(std::string_view word) {
  switch (word.size()) {
    case 6:
      return std::memcmp(word.data(), "public", 6) == 0;
    case 7:
      return std::memcmp(word.data(), "private", 7) == 0;
    case 9:
      return std::memcmp(word.data(), "protected", 9) == 0;
    default:
      return false;
  }
}

// Whether a member's declaration line may be one that checkDeclaration
// flags or follows: most start with a lower-case word that none of those
// starts with.
inline bool mayLoseDeclaration(std::string_view line) {
  return line.empty() || line[0] < 'a' || line[0] > 'z' || line[0] == 's' || line[0] == 'u' ||
         line[0] == 't' || line[0] == 'p';
}

// "}" and ";" with blanks between them or text after them.
bool closesWithSomethingElse(std::string_view line) {
  if (line.empty() || line[0] != '}' || line == "};") return false;
  const std::size_t next = skipSpace(line, 1);
  return next < line.size() && line[next] == ';';
}

constexpr std::string_view kKindNames[kFindingKinds] = {"nome",
                                                        "macro",
                                                        "nao-classe",
                                                        "base",
                                                        "fim",
                                                        "struct",
                                                        "nao-lido",
                                                        "estrela",
                                                        "mesmo-nome",
                                                        "sem-pagina",
                                                        "fecho",
                                                        "aninhado",
                                                        "struct-aninhada",
                                                        "rotulo",
                                                        "declaracao",
                                                        "base-qualificada"};

bool byLine(const Finding& a, const Finding& b) { return a.line < b.line; }

// A line that is only "template <...>".
bool isOnlyTemplateHead(std::string_view line) {
  if (!startsWith(line, "template")) return false;
  const std::size_t open = skipSpace(line, 8);
  if (open == line.size() || line[open] != '<') return false;
  int depth = 0;
  for (std::size_t at = open; at < line.size(); ++at) {
    if (line[at] == '<') ++depth;
    if (line[at] == '>' && --depth == 0) return skipSpace(line, at + 1) == line.size();
  }
  return false;
}

// A line that is only attributes ("[[nodiscard]]") and macros in capitals
// (Q_INVOKABLE); a macro with arguments may declare something.
bool isOnlyAttributesOrMacros(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size()) {
    if (startsWith(line.substr(at), "[[")) {
      const std::size_t close = line.find("]]", at + 2);
      if (close == std::string_view::npos) return false;
      at = skipSpace(line, close + 2);
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && (isNameByte(line[end]))) ++end;
    if (!looksLikeMacro(line.substr(at, end - at))) return false;
    at = skipSpace(line, end);
  }
  return !line.empty();
}

// The access that a label-like line names, and whether it is one of the
// extended labels of signal and slot code ("public slots:", "signals:").
struct LabelLike {
  std::string_view access;  // empty when the line is nothing like a label
  bool slotLabel = false;
};

LabelLike readLabelLike(std::string_view line) {
  for (std::string_view word : {"signals", "Q_SIGNALS"}) {
    if (!startsWith(line, word)) continue;
    const std::size_t colon = skipSpace(line, word.size());
    if (colon < line.size() && line[colon] == ':') return {"public", true};
  }
  for (std::string_view access : {"public", "protected", "private"}) {
    if (!startsWith(line, access)) continue;
    std::size_t at = skipSpace(line, access.size());
    if (at == access.size() && at < line.size() && line[at] != ':') return {};  // a longer word
    const std::size_t wordStop = wordEnd(line, at);
    std::string_view next = line.substr(at, wordStop - at);
    if (endsWith(next, ":")) next.remove_suffix(1);
    if (next == "slots" || next == "Q_SLOTS") {
      const std::size_t colon = skipSpace(line, at + next.size());
      if (colon < line.size() && line[colon] == ':') return {access, true};
    }
    if (at < line.size() && line[at] == ':' && (at + 1 == line.size() || line[at + 1] != ':'))
      return {access, false};
    return {};
  }
  return {};
}

}  // namespace

std::string_view kindName(FindingKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

bool kindNamed(std::string_view name, FindingKind* kind) {
  for (std::size_t i = 0; i < kFindingKinds; ++i) {
    if (kKindNames[i] != name) continue;
    *kind = static_cast<FindingKind>(i);
    return true;
  }
  return false;
}

void FindingsObserver::onLine(std::size_t number, std::string_view line, LineRole role) {
  // Most lines of a header are comment lines that close nothing: they need
  // no more than the look at their ends.
  if (role == LineRole::CommentText && (!counting_ || braces_.inBlockComment()) &&
      quietInComment(line) == std::string_view::npos) {
    noteCommentLine(number, line);
    return;
  }
  // While no nested struct and no class ended early waits for the braces,
  // the lines around a comment need little: its closing line changes no
  // more than their state.
  if (nestedStruct_.line == 0 && ended_.empty()) {
    switch (role) {
      case LineRole::CommentClose:
        if (counting_) braces_.countLine(line);
        if (open_.empty()) counting_ = false;
        return;
      case LineRole::CommentOpen:
        openComment(number, line);
        return;
      case LineRole::Member:
        depthBeforeLine_ = braces_.depth();
        if (counting_) braces_.countLine(line);
        checkDeclaration(number, line);
        if (open_.empty()) counting_ = false;
        return;
      case LineRole::Body:
        // Only a body line that starts so can be flagged (judgeLine), but
        // for a byte-order mark on the first.
        if (!line.empty() && (line[0] == '/' || line[0] == '}' || line[0] == 'p' ||
                              line[0] == 's' || line[0] == 'Q' || number == 1))
          break;
        depthBeforeLine_ = braces_.depth();
        if (counting_) braces_.countLine(line);
        if (open_.empty()) counting_ = false;
        return;
      case LineRole::Close:
        // "};" alone, which is no documentation in another form.
        depthBeforeLine_ = braces_.depth();
        if (counting_) braces_.countLine(line);
        if (!open_.empty()) closeBody(number);
        if (!ended_.empty()) endEndedClasses(number);
        if (open_.empty() && ended_.empty()) counting_ = false;
        return;
      case LineRole::Head:
        // A head line, which is no documentation in another form either.
        depthBeforeLine_ = braces_.depth();
        countHeadLine(line);
        return;
      case LineRole::Label:
        // One of the three labels, which is no documentation in another form.
        depthBeforeLine_ = braces_.depth();
        if (counting_) braces_.countPlainLine();
        if (open_.empty()) {
          counting_ = false;
        } else {
          open_.back().labelSeen = true;
          checkNestedLabel(number);
        }
        return;
      default:
        break;
    }
  }
  judgeLine(number, line, role);
}

// A "/**" line, as judgeLine reads it while no nested struct and no class
// ended early waits for the braces. It is no documentation in another form.
void FindingsObserver::openComment(std::size_t number, std::string_view line) {
  depthBeforeLine_ = braces_.depth();
  if (counting_) braces_.countLine(line);
  commentOpening_ = number;
  commentInEndedClass_ = false;
  starReported_ = closingReported_ = false;
  if (open_.empty()) {
    counting_ = false;
  } else {
    noteMemberBeforeLabel(open_.back());
  }
}

void FindingsObserver::onLines(std::size_t first, std::size_t count, std::string_view lines,
                               LineRole role) {
  const std::size_t end = first + count;
  for (std::size_t number = first; number < end;) {
    const std::size_t quiet = passQuietLines(number, lines, role);
    if (quiet == lines.size()) return;
    if (quiet > 0) {
      number += countLineFeeds(lines.substr(0, quiet));
      lines.remove_prefix(quiet);
    }
    const std::size_t lineFeed = lines.find('\n');
    onLine(number++, trimLine(lines.substr(0, lineFeed)), role);
    lines.remove_prefix(lineFeed + 1);
  }
}

// Comment lines without a "*/" need no more than the look for a star, as
// in onLines, while no nested struct's head waits on a "/" and the braces
// count no comment.
void FindingsObserver::onComment(const CommentReading& comment) {
  if (comment.count > 0) {
    if (comment.holdsClose || nestedStruct_.line != 0 || (counting_ && !braces_.inBlockComment())) {
      onLines(comment.line, comment.count, comment.lines, LineRole::CommentText);
    } else if (!starReported_) {
      noteFirstStar(comment);
    }
  }
  onLine(comment.closingLine(), comment.closing, LineRole::CommentClose);
}

// The first of a quiet comment's lines that starts with "*", if any: mostly
// its first line, indented with spaces, which is told at once.
inline void FindingsObserver::noteFirstStar(const CommentReading& comment) {
  const char* const end = comment.lines.data() + comment.lines.size();
  const char* first = skipFourSpaces(comment.lines.data(), end);
  while (first < end && *first == ' ') ++first;
  const std::size_t star =
      first < end && *first == '*' ? comment.line : firstStarLine(comment.line, comment.lines);
  if (star != 0) noteStarLine(star);
}

// While nothing waits for the braces, what onLine and onComment do with
// each of the member's lines, at once. Mostly the braces stand in plain
// code and the comment holds no "*/" before its closing line: its lines,
// from "/**" to "*/", leave the count as it was.
void FindingsObserver::onMember(const MemberReading& member) {
  if (nestedStruct_.line != 0 || !ended_.empty() || open_.empty()) {
    ReadObserver::onMember(member);
    return;
  }
  const CommentReading& comment = member.comment;
  if (comment.holdsClose || (counting_ && !braces_.inPlainCode())) {
    judgeMemberLines(member);
    return;
  }
  commentOpening_ = member.line;
  commentInEndedClass_ = false;
  starReported_ = closingReported_ = false;
  noteMemberBeforeLabel(open_.back());
  if (comment.count > 0) noteFirstStar(comment);
  depthBeforeLine_ = braces_.depth();
  if (counting_) braces_.countLine(member.declaration);
  if (mayLoseDeclaration(member.declaration))
    checkDeclaration(comment.closingLine() + 1, member.declaration);
}

// onMember where the comment's lines may count: each as onLine and onLines
// would judge it.
void FindingsObserver::judgeMemberLines(const MemberReading& member) {
  const CommentReading& comment = member.comment;
  openComment(member.line, member.opening);
  if (comment.count > 0) {
    if (comment.holdsClose || (counting_ && !braces_.inBlockComment())) {
      onLines(comment.line, comment.count, comment.lines, LineRole::CommentText);
    } else if (!starReported_) {
      noteFirstStar(comment);
    }
  }
  if (counting_) braces_.countLine(comment.closing);
  depthBeforeLine_ = braces_.depth();
  if (counting_) braces_.countLine(member.declaration);
  if (mayLoseDeclaration(member.declaration))
    checkDeclaration(comment.closingLine() + 1, member.declaration);
}

// The length of the whole lines at the start of |lines|, the first
// numbered |first|, that need no look of their own, once what they give
// has been noted: 0 when the first line needs one.
std::size_t FindingsObserver::passQuietLines(std::size_t first, std::string_view lines,
                                             LineRole role) {
  if (role == LineRole::CommentText && (!counting_ || braces_.inBlockComment()))
    return quietCommentLines(first, lines);
  if (role == LineRole::Outside && !counting_) return quietOutsideLines(first, lines);
  return 0;
}

// Where the first byte of |text|, comment lines, is that may need a look of
// its own, or npos: a "*/", which closes the comment to the braces, or,
// while a nested struct's head waits for its "{" or ";", any "/".
std::size_t FindingsObserver::quietInComment(std::string_view text) const {
  return nestedStruct_.line == 0 ? commentEndIn(text) : text.find('/');
}

// Comment lines that hold no "*/" close nothing and count no brace: they
// need no more than the look for the first line that starts with "*".
std::size_t FindingsObserver::quietCommentLines(std::size_t first, std::string_view lines) {
  const std::size_t loud = quietInComment(lines);
  const std::size_t quiet =
      loud == std::string_view::npos ? lines.size() : lineStartOf(lines, loud);
  if (!starReported_ && quiet > 0) {
    const std::size_t star = firstStarLine(first, lines.substr(0, quiet));
    if (star != 0) noteStarLine(star);
  }
  return quiet;
}

// Outside any class, with no brace to count, a line matters only for the
// documentation in forms the loader does not read, which starts with "/"
// (or on the first line, after a byte-order mark).
std::size_t FindingsObserver::quietOutsideLines(std::size_t first, std::string_view lines) {
  if (first == 1) return 0;
  const std::size_t slash = lineStartingWith(lines, '/');
  const std::size_t quiet = slash == std::string_view::npos ? lines.size() : slash;
  if (quiet > 0) {
    depthBeforeLine_ = braces_.depth();
    nestedStruct_.line = 0;  // it ends outside any class
  }
  return quiet;
}

void FindingsObserver::judgeLine(std::size_t number, std::string_view line, LineRole role) {
  depthBeforeLine_ = braces_.depth();
  if (role == LineRole::Head) {
    countHeadLine(line);
  } else if (counting_) {
    braces_.countLine(line);
  }
  if (nestedStruct_.line != 0) followNestedStruct(line);
  switch (role) {
    case LineRole::CommentOpen:
      noteUnreadDocumentation(number, line);
      commentOpening_ = number;
      commentInEndedClass_ = !ended_.empty();
      starReported_ = closingReported_ = false;
      if (!open_.empty()) noteMemberBeforeLabel(open_.back());
      for (EndedClass& ended : ended_) ++ended.comments;
      break;
    case LineRole::CommentText:
      noteCommentLine(number, line);
      break;
    case LineRole::Label:
      noteUnreadDocumentation(number, line);
      if (!open_.empty()) {
        open_.back().labelSeen = true;
        checkNestedLabel(number);
      }
      break;
    case LineRole::Close:
      noteUnreadDocumentation(number, line);
      if (!open_.empty()) closeBody(number);
      break;
    case LineRole::Body:
      noteUnreadDocumentation(number, line);
      if (closesWithSomethingElse(line) && !closesNested())
        addFixed(number, FindingKind::UnendedBody,
                 "esta linha nao termina a classe, pois nao e }; sozinho: a "
                 "classe continua depois dela; escreva o comentario em outra linha");
      checkLabelLike(number, line);
      break;
    case LineRole::Member:
      checkDeclaration(number, line);
      break;
    case LineRole::Outside:
      noteUnreadDocumentation(number, line);
      break;
    case LineRole::CommentClose:
    case LineRole::Head:
      break;
  }
  if (!ended_.empty()) endEndedClasses(number);
  // A head being read opens a body when it is told.
  if (role != LineRole::Head && open_.empty() && ended_.empty()) counting_ = false;
}

void FindingsObserver::onHead(const HeadReading& head) {
  const std::string_view keyword = head.words.keyword;
  const bool publicByDefault = keyword == "struct" || keyword == "union";
  // What follows a head that is no class head is no base list.
  const bool classHead = keyword == "class" || publicByDefault;
  // A comment inside a class ended early is named by the finding at that
  // end, and gets none of its own.
  const bool quiet = commentInEndedClass_ || (!open_.empty() && open_.back().quiet);
  // Nothing is judged by the braces in the body of what is no class.
  bool watched = headHasBrace_ && !quiet && (open_.empty() || open_.back().watched);
  // A comment at the end of the file, or before an anonymous type: the
  // empty name says all there is to say.
  const bool unnamed = endsTheFile(head) || isAnonymousType(head);
  // Looked at once: the caller has it for the class's record too.
  const bool named = (!head.nested || !quiet) && isNameAtOnce(head.name);
  if (!head.nested) {
    found_.headLines.push_back(head.line);
    found_.insideEndedClass.push_back(commentInEndedClass_);
    found_.headNamed.push_back(named);
    if (!classHead) {
      watched = false;
      if (!quiet && !unnamed) checkHeadStart(head, keyword);
    }
  }
  if (!quiet) checkNameAndBases(head, classHead, named);
  if (classHead && !quiet) noteQualifiedBases(head);
  if (watched && headLineEndDepth_ < headBraceDepth_) {
    add(head.line, FindingKind::NestedClose,
        "as chaves da classe " + inQuotes(head.name) +
            " fecham na propria linha do {, mas a ferramenta le o corpo ate a proxima "
            "linha };, que termina a classe no lugar dela; escreva o corpo nas linhas "
            "seguintes e }; sozinho na ultima");
    watched = false;
  }
  open_.push_back({head.line, std::string(head.name), headHasBrace_, headBraceDepth_, watched,
                   quiet || endsTheFile(head), publicByDefault});
  headHasBrace_ = false;
  headComments_.clear();
  headTextSize_ = 0;
  headInComment_ = false;
}

void FindingsObserver::onEnd(std::size_t lastLine) {
  for (const OpenBody& body : open_)
    if (!body.quiet)
      addFixed(body.headLine, FindingKind::UnendedBody,
               "o corpo da classe vai ate o fim do arquivo: nenhuma linha }; sozinha "
               "o termina");
  open_.clear();
  for (const EndedClass& ended : ended_) reportEndedClass(ended, 0);
  ended_.clear();
  if (unreadCount_ > 0)
    add(unreadFirstLine_, FindingKind::UnreadDocumentation,
        std::to_string(unreadCount_) +
            " comentario(s) de documentacao que a ferramenta nao le (/** texto */ numa "
            "linha, texto na linha de /**, /*!, /// ou //!); escreva /** e */ sozinhos em "
            "suas linhas");
  // A declaration read past the end is no line of the file: the end of the
  // input is what loses it, and that has a finding of its own. Mostly the
  // findings are in line order already, and none is past the end.
  std::vector<Finding>& findings = found_.findings;
  const bool sorted = std::is_sorted(findings.begin(), findings.end(), byLine);
  if (sorted && (findings.empty() || findings.back().line <= lastLine)) {
    clampHeadLines(lastLine);
    return;
  }
  findings.erase(std::remove_if(findings.begin(), findings.end(),
                                [lastLine](const Finding& finding) {
                                  return finding.kind == FindingKind::LostDeclaration &&
                                         finding.line > lastLine;
                                }),
                 findings.end());
  // Reads past the end are empty lines the file does not show: their
  // findings go to its last line.
  for (Finding& finding : findings) finding.line = std::min(finding.line, lastLine);
  clampHeadLines(lastLine);
  if (!std::is_sorted(findings.begin(), findings.end(), byLine))
    std::stable_sort(findings.begin(), findings.end(), byLine);
}

// The heads read past the end stand at the file's last line.
void FindingsObserver::clampHeadLines(std::size_t lastLine) {
  for (std::size_t& line : found_.headLines) line = std::min(line, lastLine);
  for (QualifiedBase& base : found_.qualifiedBases)
    base.headLine = std::min(base.headLine, lastLine);
}

// A head that the end of the file makes of nothing but blanks.
bool FindingsObserver::endsTheFile(const HeadReading& head) const {
  return head.name.empty() && !headHasBrace_ &&
         head.text.find_first_not_of(' ') == std::string_view::npos;
}

bool FindingsObserver::isAnonymousType(const HeadReading& head) {
  const std::string_view keyword = head.words.keyword;
  return head.name.empty() && (keyword == "enum" || keyword == "struct" || keyword == "union");
}

// A head line: the count of braces starts at the "{" where the head is
// cut, afresh unless a class is open.
void FindingsObserver::countHeadLine(std::string_view line) {
  noteHeadComments(line);
  const std::size_t brace = line.find('{');
  if (brace == std::string_view::npos) {
    if (counting_) braces_.countLine(line);
    return;
  }
  if (counting_) {
    braces_.count(line.substr(0, brace), true);
  } else {
    braces_.reset();
    counting_ = true;
  }
  braces_.openBrace();
  headBraceDepth_ = braces_.depth();
  braces_.count(line.substr(brace + 1), false);
  braces_.endLine();
  headLineEndDepth_ = braces_.depth();
  headHasBrace_ = true;
}

// Where the comments of a head line lie in the head's text, which holds its
// lines each followed by a blank.
void FindingsObserver::noteHeadComments(std::string_view line) {
  const std::size_t lineStart = headTextSize_;
  headTextSize_ += line.size() + 1;
  std::size_t at = 0;
  if (headInComment_) {
    const std::size_t close = line.find("*/");
    headComments_.push_back(
        {lineStart, close == line.npos ? headTextSize_ : lineStart + close + 2});
    if (close == line.npos) return;
    headInComment_ = false;
    at = close + 2;
  }
  for (at = line.find('/', at); at != line.npos && at + 1 < line.size();
       at = line.find('/', at + 1)) {
    if (line[at + 1] == '/') {
      headComments_.push_back({lineStart + at, headTextSize_});
      return;
    }
    if (line[at + 1] != '*') continue;
    const std::size_t close = line.find("*/", at + 2);
    if (close == line.npos) {
      headComments_.push_back({lineStart + at, headTextSize_});
      headInComment_ = true;
      return;
    }
    headComments_.push_back({lineStart + at, lineStart + close + 2});
    at = close + 1;
  }
}

void FindingsObserver::closeBody(std::size_t number) {
  const OpenBody& body = open_.back();
  if (body.watched && closesNested())
    ended_.push_back({body.name, body.headLine, number, body.braceDepth});
  open_.pop_back();
}

// Whether the line just counted leaves a brace open inside the innermost
// class body: it closed something nested, not the class.
bool FindingsObserver::closesNested() const {
  return counting_ && !open_.empty() && open_.back().hasBrace &&
         braces_.depth() >= open_.back().braceDepth;
}

// The classes ended early whose braces close on the line just counted.
void FindingsObserver::endEndedClasses(std::size_t number) {
  const int depth = braces_.depth();
  auto closed = [depth](const EndedClass& ended) { return depth < ended.braceDepth; };
  for (const EndedClass& ended : ended_)
    if (closed(ended)) reportEndedClass(ended, number);
  ended_.erase(std::remove_if(ended_.begin(), ended_.end(), closed), ended_.end());
}

// |realEnd| is 0 when the file ends first.
void FindingsObserver::reportEndedClass(const EndedClass& ended, std::size_t realEnd) {
  const std::string where = realEnd == 0
                                ? "ate o fim do arquivo, onde as chaves dela ainda estao abertas"
                                : "ate o fim real dela, na linha " + std::to_string(realEnd);
  add(ended.closeLine, FindingKind::NestedClose,
      "esta linha }; termina a classe " + inQuotes(ended.name) + " (linha " +
          std::to_string(ended.headLine) +
          "), mas pelas chaves ela fecha algo aberto dentro dela (um enum, struct, union "
          "ou class aninhado, uma funcao, um inicializador); " +
          std::to_string(ended.comments) + " comentario(s) de documentacao depois dela, " + where +
          ", ficam fora da classe; escreva a linha como }; // o que ela fecha");
}

// A body line that looks like an access label, which the run does not read
// as one.
void FindingsObserver::checkLabelLike(std::size_t number, std::string_view line) {
  if (line.empty() || (line[0] != 'p' && line[0] != 's' && line[0] != 'Q')) return;
  if (open_.empty() || !open_.back().watched) return;
  const LabelLike label = readLabelLike(line);
  if (label.access.empty()) return;
  const std::string access(label.access);
  if (label.slotLabel) {
    add(number, FindingKind::NotALabel,
        "a ferramenta nao le " + inQuotes(line) +
            " como rotulo de acesso: o acesso dos membros seguintes continua o de antes; "
            "escreva uma linha " +
            access + ": antes dela, que compila e quer dizer o mesmo");
  } else {
    add(number, FindingKind::NotALabel,
        "a linha parece o rotulo " + access +
            ":, mas a ferramenta so le o rotulo sozinho na linha: o acesso dos membros "
            "seguintes continua o de antes; escreva " +
            access + ": sozinho na linha, sem branco antes do :, e o resto em outra linha");
  }
}

// The finding at a label inside a brace nested in the class body
// (checkNestedLabel).
void FindingsObserver::reportNestedLabel(std::size_t number) {
  const OpenBody& body = open_.back();
  add(number, FindingKind::NotALabel,
      "este rotulo esta dentro de algo aninhado na classe " + inQuotes(body.name) +
          ", mas a ferramenta o toma como o acesso da propria classe dali em diante; "
          "depois do fim do que esta aninhado, escreva de novo o rotulo que vale na classe");
}

// The line after a member's comment, which the run takes as its declaration.
void FindingsObserver::checkDeclaration(std::size_t number, std::string_view line) {
  if (!mayLoseDeclaration(line)) return;
  if (open_.empty() || !open_.back().watched) return;
  if (startsWith(line, "struct ") || startsWith(line, "union ")) {
    const bool isStruct = line[0] == 's';
    const std::string_view head = line.substr(0, line.find('{'));
    const HeadWords words = findHeadWords(head);
    // Its head goes on over the next lines unless a "{" or ";" stands here.
    const bool headEnds = line.find_first_of("{;") != std::string_view::npos;
    if (counting_ && (braces_.depth() > depthBeforeLine_ || !headEnds))
      nestedStruct_ = {number,
                       isStruct ? "struct" : "union",
                       std::string(head.substr(words.nameBegin, words.nameEnd - words.nameBegin)),
                       open_.back().name,
                       depthBeforeLine_,
                       braces_.depth() > depthBeforeLine_};
    return;
  }
  // Past "struct " and "union ", a lower-case word starts none of the
  // shapes below but "public:" and its kin and "template".
  if (!line.empty() && line[0] >= 'a' && line[0] <= 'z' && line[0] != 'p' && line[0] != 't') return;
  std::string what, effect, advice;
  if (line.empty()) {
    what = "em branco";
    advice = "tire a linha em branco";
  } else if (line == "};") {
    what = "};";
    effect = ", e a classe nao termina nela";
    advice = "ponha o comentario logo antes do membro que ele documenta";
  } else if (isAccessLabel(line)) {
    what = "um rotulo de acesso";
    effect = ", e o acesso nao muda";
    advice = "escreva o rotulo antes do comentario";
  } else if (line == "/**") {
    what = "outro comentario de documentacao";
    advice = "ponha a declaracao que ele documenta logo depois dele";
  } else if (startsWith(line, "/*") || startsWith(line, "//")) {
    what = "um comentario";
    advice = "ponha esse comentario antes do /**";
  } else if (line[0] == '#') {
    what = "uma linha do preprocessador";
    advice = "ponha essa linha antes do /**";
  } else if (isOnlyTemplateHead(line)) {
    what = "so template <...>";
    advice = "escreva " + inQuotes(line) + " e a declaracao na mesma linha";
  } else if (isOnlyAttributesOrMacros(line)) {
    what = "so atributos ou macros";
    advice = "escreva " + inQuotes(line) + " na linha da declaracao";
  } else {
    return;
  }
  add(number, FindingKind::LostDeclaration,
      "a linha depois do comentario do membro (" + what +
          ") e lida como a declaracao dele, e o membro sai sem a sua" + effect + "; " + advice);
}

// The lines after a documented nested struct's declaration, up to where
// its braces close.
void FindingsObserver::followNestedStruct(std::string_view line) {
  NestedStruct& nested = nestedStruct_;
  if (!counting_) {
    nested.line = 0;
    return;
  }
  if (!nested.opened) {
    if (line.find_first_of("{;") == std::string_view::npos) return;
    nested.opened = braces_.depth() > nested.depthBefore;
    if (!nested.opened) nested.line = 0;
    return;
  }
  if (braces_.depth() > nested.depthBefore) return;
  if (line == "};") {
    if (nested.keyword == "struct") {
      add(nested.line, FindingKind::NestedStruct,
          "a struct " + inQuotes(nested.name) + " documentada dentro de " + inQuotes(nested.owner) +
              " e lida como um membro: os membros dela saem como de " + nested.owner +
              ", e o }; dela termina " + nested.owner + "; escreva class " + nested.name +
              " (cada base com public) e public: como primeira linha do corpo");
    } else {
      add(nested.line, FindingKind::NestedStruct,
          "a union " + inQuotes(nested.name) + " documentada dentro de " + inQuotes(nested.owner) +
              " e lida como um membro: os membros dela saem como de " + nested.owner +
              ", e o }; dela termina " + nested.owner + "; escreva o fim dela como }; // " +
              nested.name);
    }
  }
  nested.line = 0;
}

// Bases written qualified or with template arguments: whether a class of
// their last name is documented is for the caller, who sees every header.
void FindingsObserver::noteQualifiedBases(const HeadReading& head) {
  for (std::string_view base : head.baseNames) {
    if (std::none_of(base.begin(), base.end(), [](char c) { return c == ':' || c == '<'; }))
      continue;
    std::string_view plain = base;
    if (startsWith(plain, "::")) plain.remove_prefix(2);
    const bool templated = plain.find('<') != std::string_view::npos;
    if (templated
            ? !isWholeTemplateId(plain)
            : (plain.size() == base.size() && plain.find("::") == plain.npos) || !isName(plain))
      continue;
    std::string_view name = plain.substr(0, plain.find('<'));
    const std::size_t separator = name.rfind("::");
    if (separator != std::string_view::npos) name.remove_prefix(separator + 2);
    found_.qualifiedBases.push_back({head.line, std::string(base), std::string(name)});
  }
}

void FindingsObserver::add(std::size_t line, FindingKind kind, std::string text) {
  // Quoted text of a decoded header gives its references their "&".
  std::replace(text.begin(), text.end(), kReferenceMark, '&');
  found_.findings.push_back(Finding::quoting(line, kind, std::move(text)));
}

void FindingsObserver::addFixed(std::size_t line, FindingKind kind, std::string_view text) {
  Finding& finding = found_.findings.emplace_back();
  finding.line = line;
  finding.kind = kind;
  finding.fixedText = text;
}

// Documentation in a form the loader never reads, counted once per
// comment: a run of "///" lines is one.
void FindingsObserver::noteUnreadDocumentation(std::size_t number, std::string_view line) {
  // A byte-order mark the decoding left, before the first line.
  if (number == 1 && startsWith(line, "\xEF\xBB\xBF")) line.remove_prefix(3);
  if (line.size() < 3 || line[0] != '/' || line == "/**") return;
  const bool lineComment = startsWith(line, "///") || startsWith(line, "//!");
  if (lineComment) {
    if (line.find_first_not_of('/') == std::string_view::npos) return;  // a rule of slashes
    if (lastLineComment_ == 0 || number != lastLineComment_ + 1) countUnread(number);
    lastLineComment_ = number;
    return;
  }
  if (startsWith(line, "/*!") || (startsWith(line, "/**") && line != "/**" && !isStarRule(line)))
    countUnread(number);
}

void FindingsObserver::countUnread(std::size_t number) {
  if (unreadCount_++ == 0) unreadFirstLine_ = number;
}

void FindingsObserver::noteCommentLine(std::size_t number, std::string_view line) {
  if (endsWith(line, "*/")) {
    if (!closingReported_)
      add(commentOpening_, FindingKind::UnclosedComment,
          "o comentario nao termina em " + inQuotes(line) +
              ", que nao e */ sozinho: ele segue ate a proxima linha */ e engole o "
              "que vem antes; escreva */ sozinho na linha");
    closingReported_ = true;
  } else if (!starReported_ && startsWith(line, "*")) {
    noteStarLine(number);
  }
}

void FindingsObserver::noteStarLine(std::size_t number) {
  addFixed(number, FindingKind::StarShown,
           "a linha do comentario comeca com *, que aparece na pagina; escreva as linhas "
           "sem o *");
  starReported_ = true;
}

void FindingsObserver::noteMemberBeforeLabel(OpenBody& body) {
  if (body.labelSeen || !body.membersPublicByDefault || body.reported) return;
  body.reported = true;
  addFixed(body.headLine, FindingKind::StructMembersPrivate,
           "os membros documentados antes do primeiro rotulo de acesso saem como "
           "privados, tambem numa struct; escreva public: antes deles");
}

void FindingsObserver::checkHeadStart(const HeadReading& head, std::string_view firstWord) {
  const std::string advice =
      firstWord == "template"
          ? "escreva a linha template antes do comentario, e class logo depois dele"
          : "ponha o comentario logo antes de class, struct ou union, ou escreva-o com /* "
            "em vez de /**";
  add(head.line, FindingKind::NotAClassHead,
      "o comentario de documentacao nao vem antes de uma classe (a linha " +
          (firstWord.empty() ? std::string("esta em branco")
                             : "comeca com " + inQuotes(firstWord)) +
          "), mas a ferramenta le ali uma classe; " + advice);
}

void FindingsObserver::checkNameAndBases(const HeadReading& head, bool classHead, bool named) {
  if (!named) checkUnnamed(head);
  if (classHead) checkBases(head, named);
}

// A name that is no name, or none.
void FindingsObserver::checkUnnamed(const HeadReading& head) {
  const std::string_view name = head.name;
  if (endsTheFile(head)) {
    add(head.line, FindingKind::NotAName,
        "o comentario nao documenta nada: nenhuma linha vem depois dele no arquivo; "
        "escreva-o com /* em vez de /**");
  } else if (isAnonymousType(head)) {
    add(head.line, FindingKind::NotAName,
        "o comentario documenta um tipo anonimo (" + std::string(head.words.keyword) +
            " sem nome), que nao ganha pagina");
  } else if (name.empty()) {
    add(head.line, FindingKind::NotAName,
        "a classe fica sem nome: a ferramenta le o nome na segunda palavra do "
        "cabecalho; escreva class e o nome na linha depois do comentario");
  } else {
    const bool colon = endsWith(name, ":") && !endsWith(name, "::");
    add(head.line, FindingKind::NotAName,
        "le o nome da classe como " + inQuotes(name) + ", que nao e um nome C++" +
            (colon ? "; escreva um branco antes do :" : ""));
  }
}

void FindingsObserver::checkBases(const HeadReading& head, bool named) {
  // Comments in the head are no part of it; the run reads them all the same.
  std::string_view plain = head.text;
  if (!headComments_.empty()) {
    headPlain_.assign(head.text);
    for (const auto& [begin, end] : headComments_)
      if (begin < headPlain_.size())
        headPlain_.replace(begin, std::min(end, headPlain_.size()) - begin,
                           std::min(end, headPlain_.size()) - begin, ' ');
    plain = headPlain_;
  }
  if (named) checkWordAfterName(head, plain);
  for (std::string_view base : head.baseNames) checkPublicBase(head, base);
  checkBasesWithoutAccess(plain, head.words.nameBegin, head.line);
}

// A word after the name and the words passed over around it, before the
// bases: the name may be that word.
void FindingsObserver::checkWordAfterName(const HeadReading& head, std::string_view plain) {
  const std::size_t nextBegin = skipSpace(plain, head.words.wordsEnd);
  std::string_view next = plain.substr(nextBegin, wordEnd(plain, nextBegin) - nextBegin);
  if (endsWith(next, ":") && !endsWith(next, "::")) next.remove_suffix(1);
  if (next.empty() || next[0] == ':' || next == "final" || startsWith(next, "[[") ||
      startsWith(next, "__attribute__") || startsWith(next, "__declspec") ||
      startsWith(next, "alignas"))
    return;
  const std::string name(head.name);
  if (looksLikeMacro(name)) {
    add(head.line, FindingKind::ExportMacro,
        "le a classe como " + name + "; o nome parece ser " + std::string(next));
  } else {
    add(head.line, FindingKind::ExportMacro,
        "le a classe como " + name + ", e " + inQuotes(next) +
            " depois do nome fica de fora; escreva o nome por ultimo, logo antes do : ou "
            "do {");
  }
}

// |base|, a view into the head text after a "public", as the parser took it.
void FindingsObserver::checkPublicBase(const HeadReading& head, std::string_view base) {
  const std::string_view text = head.text;
  const std::size_t baseBegin = static_cast<std::size_t>(base.data() - text.data());
  for (const auto& [begin, end] : headComments_) {
    if (baseBegin < begin || baseBegin >= end) continue;
    add(head.line, FindingKind::UnlinkedBase,
        "le " + inQuotes(base) +
            " como classe base, por achar public num comentario do cabecalho; escreva o "
            "comentario antes do /** ou em outra linha depois do {");
    return;
  }
  const std::size_t keyword = text.rfind("public", baseBegin - 6);
  const bool inWord = (keyword > 0 && isNameByte(text[keyword - 1])) ||
                      (keyword + 6 < text.size() && isNameByte(text[keyword + 6]));
  if (inWord) {
    std::size_t wordBegin = keyword;
    while (wordBegin > 0 && !isLineSpace(text[wordBegin - 1])) --wordBegin;
    const std::string_view word = text.substr(wordBegin, wordEnd(text, keyword) - wordBegin);
    add(head.line, FindingKind::UnlinkedBase,
        "le " + inQuotes(base) + " como classe base, por achar public dentro de " + inQuotes(word));
  } else if (!isNameAtOnce(base) && !isWholeTemplateId(base) &&
             !(startsWith(base, "::") &&
               (isName(base.substr(2)) || isWholeTemplateId(base.substr(2))))) {
    // "::Name" reads as written: whether it should link is for the
    // comparison with the run's classes.
    add(head.line, FindingKind::UnlinkedBase,
        "le a classe base como " + inQuotes(base) + ", que nao e um nome" + baseAdvice(base));
  }
}

// Bases written without an access word, which the parser never takes.
void FindingsObserver::checkBasesWithoutAccess(std::string_view text, std::size_t from,
                                               std::size_t headLine) {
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
  std::size_t entryBegin = colon + 1;
  // Most heads name one base: without a comma, the list is one entry.
  if (text.find(',', entryBegin) != std::string_view::npos) {
    int depth = 0;
    for (std::size_t i = entryBegin; i < text.size(); ++i) {
      switch (text[i]) {
        case '<':
        case '(':
          ++depth;
          break;
        case '>':
        case ')':
          if (depth > 0) --depth;
          break;
        case ',':
          if (depth > 0) break;
          checkBaseAccess(trimLine(text.substr(entryBegin, i - entryBegin)), headLine);
          entryBegin = i + 1;
          break;
        default:
          break;
      }
    }
  }
  checkBaseAccess(trimLine(text.substr(entryBegin)), headLine);
}

void FindingsObserver::checkBaseAccess(std::string_view base, std::size_t headLine) {
  if (base.empty() || startsWith(base, "public ")) return;  // most bases are written so
  for (std::size_t at = 0; at < base.size();) {
    const std::size_t end = wordEnd(base, at);
    const std::string_view word = base.substr(at, end - at);
    if (isAccessWord(word)) return;
    at = skipSpace(base, end);
  }
  add(headLine, FindingKind::UnlinkedBase,
      "a base " + inQuotes(base) +
          " nao tem public, protected nem private, e a ferramenta so liga as bases "
          "public; escreva : public " +
          std::string(base));
}

}  // namespace kalipto
