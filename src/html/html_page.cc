/*
 * Writes a page as a head, the pieces its caller adds and a foot, passing them in call order to
 * one text file. The constructor writes the head and close() the foot, so body content belongs
 * between the two. The FONT, HTML and BODY elements opened in the head are closed by the foot, so
 * the two sets of constants must change together.
 */
#include "html/html_page.h"

namespace kalipto {

namespace {

// The home-page address written into every page foot.
constexpr std::string_view kHomePage = KALIPTO_HOME_PAGE;

constexpr std::string_view kHeadOpening =
    "<HTML><FONT FACE=\"Verdana\">\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"
    "<META NAME=\"Author\" CONTENT=\"Orvandel\">"
    "<META NAME=\"GENERATOR\" CONTENT=\"Mozilla/4.03 [pt] (WinNT; I) [Netscape]\">"
    "<HEAD><TITLE>";
constexpr std::string_view kHeadClosing = "</TITLE></HEAD><BODY BACKGROUND=\"fundo.jpg\">";
constexpr std::string_view kFootOpening =
    "<P><DL><HR WIDTH=\"100%\"><FONT SIZE=-2>Esta documenta&ccedil;&atilde;o foi gerada "
    "automaticamente com a ferramenta <A HREF=\"";
constexpr std::string_view kFootClosing = "\">KALIPTO</A>.</FONT></DL></P></BODY></FONT></HTML>\n";

}  // namespace

HtmlPage::HtmlPage(std::string_view title, const std::string& path, platform::PageFolder* folder)
    : file_(path + ".html", folder) {
  text(kHeadOpening);
  text(title);
  text(kHeadClosing);
}

HtmlPage::~HtmlPage() { close(); }

bool HtmlPage::close() {
  if (!closed_) {
    // Set before the foot is written, so that the destructor's call after an explicit close() adds
    // no second foot and just returns the stored result.
    closed_ = true;
    text(kFootOpening);
    text(kHomePage);
    text(kFootClosing);
    written_ = file_.close();
  }
  return written_;
}

void HtmlPage::para(std::string_view content, bool bold) {
  if (bold) {
    openBoldPara();
    text(content);
    closeBoldPara();
  } else {
    openPara();
    text(content);
    closePara();
  }
}

void HtmlPage::heading(std::string_view content) {
  markup("<H1 CLASS=\"h1\">");
  text(content);
  markup("</H1>");
}

void HtmlPage::link(std::string_view label, std::string_view target) {
  markup("<A class=\"normal\" href=\"");
  text(target);
  markup(".html\">");
  text(label);
  markup("</A>");
}

}  // namespace kalipto
