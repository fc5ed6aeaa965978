#include "scan/findings.h"

#include <algorithm>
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

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// |text| between quotes, cut to a length that reads on one console line.
std::string quoted(std::string_view text) {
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
  switch (role) {
    case LineRole::CommentOpen:
      noteUnreadDocumentation(number, line);
      commentOpening_ = number;
      starReported_ = closingReported_ = false;
      if (!open_.empty()) noteMemberBeforeLabel(open_.back());
      break;
    case LineRole::CommentText:
      noteCommentLine(number, line);
      break;
    case LineRole::Label:
      noteUnreadDocumentation(number, line);
      if (!open_.empty()) open_.back().labelSeen = true;
      break;
    case LineRole::Close:
      noteUnreadDocumentation(number, line);
      if (!open_.empty()) open_.pop_back();
      break;
    case LineRole::Body:
      noteUnreadDocumentation(number, line);
      if (closesWithSomethingElse(line))
        add(number, FindingKind::UnendedBody,
            "esta linha nao termina a classe, pois nao e }; sozinho: a "
            "classe continua depois dela; escreva o comentario em outra linha");
      break;
    case LineRole::Outside:
      noteUnreadDocumentation(number, line);
      break;
    case LineRole::CommentClose:
    case LineRole::Head:
    case LineRole::Member:
      break;
  }
}

void FindingsObserver::onHead(const HeadReading& head) {
  const std::string_view keyword = head.words.keyword;
  const bool publicByDefault = keyword == "struct" || keyword == "union";
  // What follows a head that is no class head is no base list.
  const bool classHead = keyword == "class" || publicByDefault;
  if (!head.nested) {
    found_.headLines.push_back(head.line);
    if (!classHead) checkHeadStart(head, keyword);
  }
  checkNameAndBases(head, classHead);
  open_.push_back({head.line, publicByDefault});
}

void FindingsObserver::onEnd(std::size_t lastLine) {
  for (const OpenBody& body : open_)
    add(body.headLine, FindingKind::UnendedBody,
        "o corpo da classe vai ate o fim do arquivo: nenhuma linha }; sozinha "
        "o termina");
  open_.clear();
  if (unreadCount_ > 0)
    add(unreadFirstLine_, FindingKind::UnreadDocumentation,
        std::to_string(unreadCount_) +
            " comentario(s) de documentacao que a ferramenta nao le (/** texto */ numa "
            "linha, texto na linha de /**, /*!, /// ou //!); escreva /** e */ sozinhos em "
            "suas linhas");
  // Reads past the end are empty lines the file does not show: their
  // findings go to its last line.
  for (Finding& finding : found_.findings) finding.line = std::min(finding.line, lastLine);
  for (std::size_t& line : found_.headLines) line = std::min(line, lastLine);
  std::stable_sort(found_.findings.begin(), found_.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

void FindingsObserver::add(std::size_t line, FindingKind kind, std::string text) {
  // Quoted text of a decoded header gives its references their "&".
  std::replace(text.begin(), text.end(), kReferenceMark, '&');
  found_.findings.push_back({line, kind, std::move(text)});
}

// Documentation in a form the loader never reads, counted once per
// comment: a run of "///" lines is one.
void FindingsObserver::noteUnreadDocumentation(std::size_t number, std::string_view line) {
  if (line.size() < 3 || line[0] != '/') return;
  const bool lineComment = startsWith(line, "///") || startsWith(line, "//!");
  if (lineComment) {
    if (line.find_first_not_of('/') == std::string_view::npos) return;  // a rule of slashes
    if (number != lastLineComment_ + 1) countUnread(number);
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
          "o comentario nao termina em " + quoted(line) +
              ", que nao e */ sozinho: ele segue ate a proxima linha */ e engole o "
              "que vem antes; escreva */ sozinho na linha");
    closingReported_ = true;
  } else if (!starReported_ && startsWith(line, "*")) {
    add(number, FindingKind::StarShown,
        "a linha do comentario comeca com *, que aparece na pagina; escreva as linhas "
        "sem o *");
    starReported_ = true;
  }
}

void FindingsObserver::noteMemberBeforeLabel(OpenBody& body) {
  if (body.labelSeen || !body.membersPublicByDefault || body.reported) return;
  body.reported = true;
  add(body.headLine, FindingKind::StructMembersPrivate,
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
          (firstWord.empty() ? std::string("esta em branco") : "comeca com " + quoted(firstWord)) +
          "), mas a ferramenta le ali uma classe; " + advice);
}

void FindingsObserver::checkNameAndBases(const HeadReading& head, bool classHead) {
  const std::string_view name = head.name;
  if (name.empty()) {
    add(head.line, FindingKind::NotAName,
        "a classe fica sem nome: a ferramenta le o nome na segunda palavra do "
        "cabecalho; escreva class e o nome na linha depois do comentario");
  } else if (!isName(name)) {
    const bool colon = endsWith(name, ":") && !endsWith(name, "::");
    add(head.line, FindingKind::NotAName,
        "le o nome da classe como " + quoted(name) + ", que nao e um nome C++" +
            (colon ? "; escreva um branco antes do :" : ""));
  } else if (classHead && looksLikeMacro(name)) {
    checkMacro(head);
  }
  if (!classHead) return;
  for (std::string_view base : head.baseNames) checkPublicBase(head, base);
  checkBasesWithoutAccess(head.text, head.words.nameBegin, head.line);
}

// A macro taken for the name although a name follows the words passed over
// around it.
void FindingsObserver::checkMacro(const HeadReading& head) {
  const std::string_view text = head.text;
  const std::size_t nextBegin = skipSpace(text, head.words.wordsEnd);
  std::string_view next = text.substr(nextBegin, wordEnd(text, nextBegin) - nextBegin);
  if (endsWith(next, ":") && !endsWith(next, "::")) next.remove_suffix(1);
  if (next.empty() || next == "final" || !isName(next)) return;
  add(head.line, FindingKind::ExportMacro,
      "le a classe como " + std::string(head.name) + "; o nome parece ser " + std::string(next));
}

// |base|, a view into the head text after a "public", as the parser took it.
void FindingsObserver::checkPublicBase(const HeadReading& head, std::string_view base) {
  const std::string_view text = head.text;
  const std::size_t baseBegin = static_cast<std::size_t>(base.data() - text.data());
  const std::size_t keyword = text.rfind("public", baseBegin - 6);
  const bool inWord = (keyword > 0 && isNameByte(text[keyword - 1])) ||
                      (keyword + 6 < text.size() && isNameByte(text[keyword + 6]));
  if (inWord) {
    std::size_t wordBegin = keyword;
    while (wordBegin > 0 && !isLineSpace(text[wordBegin - 1])) --wordBegin;
    const std::string_view word = text.substr(wordBegin, wordEnd(text, keyword) - wordBegin);
    add(head.line, FindingKind::UnlinkedBase,
        "le " + quoted(base) + " como classe base, por achar public dentro de " + quoted(word));
  } else if (!isName(base) && !isWholeTemplateId(base)) {
    add(head.line, FindingKind::UnlinkedBase,
        "le a classe base como " + quoted(base) + ", que nao e um nome" + baseAdvice(base));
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
  int depth = 0;
  std::size_t entryBegin = colon + 1;
  for (std::size_t i = entryBegin; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ',';
    if (c == '<' || c == '(') ++depth;
    if ((c == '>' || c == ')') && depth > 0) --depth;
    if (c != ',' || (depth > 0 && i < text.size())) continue;
    checkBaseAccess(trimLine(text.substr(entryBegin, i - entryBegin)), headLine);
    entryBegin = i + 1;
  }
}

void FindingsObserver::checkBaseAccess(std::string_view base, std::size_t headLine) {
  if (base.empty()) return;
  for (std::size_t at = 0; at < base.size();) {
    const std::size_t end = wordEnd(base, at);
    const std::string_view word = base.substr(at, end - at);
    if (word == "public" || word == "protected" || word == "private") return;
    at = skipSpace(base, end);
  }
  add(headLine, FindingKind::UnlinkedBase,
      "a base " + quoted(base) +
          " nao tem public, protected nem private, e a ferramenta so liga as bases "
          "public; escreva : public " +
          std::string(base));
}

}  // namespace kalipto
