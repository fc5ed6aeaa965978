/*
 * Builds the expected markup of pages from fixed head and foot texts, and cuts real pages apart
 * along those same texts. Framing and unframing share the constants, so bodyOf(frame(title, body))
 * gives back body for an ordinary title. Malformed input is reported as a non-fatal test failure,
 * and the caller still receives a string.
 */
#include "page_test_util.h"

#include <gtest/gtest.h>

#include "html/page_name.h"
#include "test_util.h"

namespace kalipto {
namespace testing {

namespace {

const char kHeadOpening[] =
    "<HTML><FONT FACE=\"Verdana\">\r\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"
    "<META NAME=\"Author\" CONTENT=\"Orvandel\">"
    "<META NAME=\"GENERATOR\" CONTENT=\"Mozilla/4.03 [pt] (WinNT; I) [Netscape]\">"
    "<HEAD><TITLE>";
const char kHeadClosing[] = "</TITLE></HEAD><BODY BACKGROUND=\"fundo.jpg\">";
// The home page is joined in by literal concatenation, so the macro must expand to a string
// literal.
const char kFoot[] =
    "<P><DL><HR WIDTH=\"100%\"><FONT SIZE=-2>Esta documenta&ccedil;&atilde;o foi gerada "
    "automaticamente com a ferramenta <A HREF=\"" KALIPTO_HOME_PAGE
    "\">KALIPTO</A>.</FONT></DL></P></BODY></FONT></HTML>\r\n";

}  // namespace

// \xCD is the single ISO-8859-1 byte for the accented capital I, matching the charset the head
// declares; UTF-8 would need two bytes.
const char kIndexLink[] = "<A class=\"normal\" href=\"index.html\">\xCDndice</A>";

std::string link(const std::string& name) {
  return "<A class=\"normal\" href=\"" + name + ".html\">" + name + "</A>";
}

std::string classReference(const std::string& name) { return hasOwnPage(name) ? link(name) : name; }

std::string pageHead(const std::string& title) { return kHeadOpening + title + kHeadClosing; }

std::string pageFoot() { return kFoot; }

std::string frame(const std::string& title, const std::string& body) {
  return pageHead(title) + body + kFoot;
}

std::string bodyOf(const std::string& page) {
  const std::string bodyStart = kHeadClosing;
  std::size_t begin = page.find(bodyStart);
  // Searching from the end lets the body itself contain the foot's text.
  std::size_t end = page.rfind(kFoot);
  if (page.compare(0, sizeof kHeadOpening - 1, kHeadOpening) != 0 || begin == std::string::npos ||
      end == std::string::npos || end < begin) {
    ADD_FAILURE() << "not a page: " << page.substr(0, 200);
    return "";
  }
  // The foot's opening <P> occurs nowhere in kHeadClosing, so end is still not below begin after
  // this step and the length cannot wrap.
  begin += bodyStart.size();
  return page.substr(begin, end - begin);
}

std::string readGolden(const std::string& name) {
  std::string golden = readFile(KALIPTO_SOURCE_DIR "/tests/golden/" + name);
  const std::string placeholder = "@HOME_PAGE@";
  const std::size_t at = golden.find(placeholder);
  if (at == std::string::npos) {
    ADD_FAILURE() << name << " has no " << placeholder;
    return golden;
  }
  // Only the first placeholder is replaced.
  return golden.replace(at, placeholder.size(), KALIPTO_HOME_PAGE);
}

std::string RecordingConsole::errors() const {
  std::string text;
  for (const auto& piece : emitted)
    if (piece.first == platform::ConsoleStream::Error) text += piece.second;
  return text;
}

}  // namespace testing
}  // namespace kalipto
