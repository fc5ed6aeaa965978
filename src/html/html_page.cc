#include "html/html_page.h"

namespace kalipto {

namespace {

// The home-page address written into every page foot.
constexpr std::string_view kHomePage = KALIPTO_HOME_PAGE;

constexpr auto kHeadOpening =
    markup::join("<HTML><FONT FACE=\"Verdana\">", markup::kLineEnd,
                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"
                 "<META NAME=\"Author\" CONTENT=\"Orvandel\">"
                 "<META NAME=\"GENERATOR\" CONTENT=\"Mozilla/4.03 [pt] (WinNT; I) [Netscape]\">"
                 "<HEAD><TITLE>");
constexpr auto kHeadClosing = markup::join("</TITLE></HEAD><BODY BACKGROUND=\"fundo.jpg\">");
constexpr auto kFootOpening = markup::join(
    "<P><DL><HR WIDTH=\"100%\"><FONT SIZE=-2>Esta documenta&ccedil;&atilde;o foi gerada "
    "automaticamente com a ferramenta <A HREF=\"");
constexpr auto kFootClosing =
    markup::join("\">KALIPTO</A>.</FONT></DL></P></BODY></FONT></HTML>", markup::kLineEnd);

constexpr std::size_t lineFeedsIn(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += c == '\n' ? 1 : 0;
  return count;
}

// |text| as HtmlPage::lines writes it, each line feed as CR LF, as a piece
// of |N| bytes.
template <std::size_t N>
constexpr markup::Piece<N> asLines(std::string_view text) {
  markup::Piece<N> lines{};
  std::size_t at = 0;
  for (const char c : text) {
    if (c == '\n') lines.bytes[at++] = '\r';
    lines.bytes[at++] = c;
  }
  lines.bytes[at] = '\0';
  return lines;
}

// The whole foot, the home page's lines included, made when compiling: the
// same bytes as writing them in turn, in one copy.
constexpr auto kFoot = markup::join(
    kFootOpening, asLines<kHomePage.size() + lineFeedsIn(kHomePage)>(kHomePage), kFootClosing);

// The name of the file of the page |path|.
std::string pageFile(const std::string& path) {
  std::string file = path;
  file.append(markup::kPageSuffix.bytes, markup::kPageSuffix.size());
  return file;
}

}  // namespace

HtmlPage::HtmlPage(std::string_view title, const std::string& path, platform::PageFolder* folder)
    : HtmlPage(title, FilePath{pageFile(path)}, folder) {}

HtmlPage::HtmlPage(std::string_view title, FilePath file, platform::PageFolder* folder)
    : file_(file.path, folder) {
  // Composed in place, as every page's head is: one check of the room.
  char* out = room();
  if (out != nullptr && title.size() <= kRoom - kHeadOpening.size() - kHeadClosing.size()) {
    wrote(put(put(put(out, kHeadOpening), title), kHeadClosing));
    return;
  }
  markup(kHeadOpening);
  text(title);
  markup(kHeadClosing);
}

HtmlPage::~HtmlPage() { close(); }

bool HtmlPage::close() {
  if (!closed_) {
    closed_ = true;
    markup(kFoot);
    written_ = file_.close();
  }
  return written_;
}

void HtmlPage::lines(std::string_view content) {
  for (std::size_t lineFeed = content.find('\n'); lineFeed != std::string_view::npos;
       lineFeed = content.find('\n')) {
    text(content.substr(0, lineFeed));
    endLine();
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
  markup(markup::kOpenHeading);
  text(content);
  markup(markup::kCloseHeading);
}

void HtmlPage::link(std::string_view label, std::string_view target) {
  char* out = room();
  if (out != nullptr && linkSize(label, target) <= kRoom) {
    wrote(putLink(out, label, target));
    return;
  }
  forEachLinkPart(label, target, [this](const auto& part) { text(std::string_view(part)); });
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
