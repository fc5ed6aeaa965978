#include "html/html_page.h"

namespace kalipto {

namespace {

// The home-page address written into every page foot.
constexpr std::string_view kHomePage = KALIPTO_HOME_PAGE;

constexpr std::string_view kHeadOpening =
    "<HTML><FONT FACE=\"Verdana\">\r\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"
    "<META NAME=\"Author\" CONTENT=\"Orvandel\">"
    "<META NAME=\"GENERATOR\" CONTENT=\"Mozilla/4.03 [pt] (WinNT; I) [Netscape]\">"
    "<HEAD><TITLE>";
constexpr std::string_view kHeadClosing = "</TITLE></HEAD><BODY BACKGROUND=\"fundo.jpg\">";
constexpr std::string_view kFootOpening =
    "<P><DL><HR WIDTH=\"100%\"><FONT SIZE=-2>Esta documenta&ccedil;&atilde;o foi gerada "
    "automaticamente com a ferramenta <A HREF=\"";
constexpr std::string_view kFootClosing =
    "\">KALIPTO</A>.</FONT></DL></P></BODY></FONT></HTML>\r\n";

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
    closed_ = true;
    text(kFootOpening);
    lines(kHomePage);  // set when building: one line, in all likelihood
    text(kFootClosing);
    written_ = file_.close();
  }
  return written_;
}

void HtmlPage::lines(std::string_view content) {
  for (std::size_t lineFeed = content.find('\n'); lineFeed != std::string_view::npos;
       lineFeed = content.find('\n')) {
    text(content.substr(0, lineFeed));
    markup("\r\n");
    content.remove_prefix(lineFeed + 1);
  }
  text(content);
}

void HtmlPage::para(std::string_view content, bool bold) {
  if (bold) {
    openBoldPara();
    lines(content);
    closeBoldPara();
  } else {
    openPara();
    lines(content);
    closePara();
  }
}

void HtmlPage::heading(std::string_view content) {
  markup("<H1 CLASS=\"h1\">");
  text(content);
  markup("</H1>");
}

void HtmlPage::link(std::string_view label, std::string_view target) {
  char* out = room();
  if (out != nullptr && linkSize(label, target) <= kRoom) {
    wrote(putLink(out, label, target));
    return;
  }
  markup(kLinkOpening);
  text(target);
  markup(kLinkMiddle);
  text(label);
  markup(kLinkClosing);
}

char* PageComposer::reserveAnew(std::size_t size) {
  pause();
  if (size > HtmlPage::kRoom) return nullptr;
  out_ = page_.room();
  if (out_ == nullptr) return nullptr;  // every write is dropped
  limit_ = out_ + HtmlPage::kRoom;
  return out_;
}

void PageComposer::writeLong(std::string_view bytes) { pause().text(bytes); }

}  // namespace kalipto
