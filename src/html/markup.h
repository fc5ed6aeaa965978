// The fixed markup of the pages, each piece defined once: HtmlPage's
// operations write these pieces, and the page writers that compose a run of
// them as one (a class page's introduction, a member entry) join them when
// compiling, so that a run always holds its pieces' bytes and costs one
// copy of known size.

#ifndef KALIPTO_HTML_MARKUP_H_
#define KALIPTO_HTML_MARKUP_H_

#include <cstddef>
#include <string_view>

namespace kalipto {
namespace markup {

/// |N| bytes of markup, known when compiling, and a zero after them.
template <std::size_t N>
struct Piece {
  static constexpr std::size_t size() { return N; }
  constexpr std::string_view view() const { return std::string_view(bytes, N); }
  /// As view(), where a piece or a text may stand.
  constexpr explicit operator std::string_view() const { return view(); }

  char bytes[N + 1];
};

namespace detail {

// How many bytes a part of a join holds: a piece, or a literal without its
// closing zero.
template <typename Part>
struct PartSize;
template <std::size_t N>
struct PartSize<Piece<N>> {
  static constexpr std::size_t value = N;
};
template <std::size_t N>
struct PartSize<char[N]> {
  static constexpr std::size_t value = N - 1;
};

// Copies |part|'s bytes to |to| from |at| on, and returns where they end.
template <std::size_t N>
constexpr std::size_t copyPart(char* to, std::size_t at, const Piece<N>& part) {
  for (std::size_t i = 0; i < N; ++i) to[at + i] = part.bytes[i];
  return at + N;
}
template <std::size_t N>
constexpr std::size_t copyPart(char* to, std::size_t at, const char (&part)[N]) {
  for (std::size_t i = 0; i + 1 < N; ++i) to[at + i] = part[i];
  return at + N - 1;
}

}  // namespace detail

/// The pieces and string literals of |parts|, one after another, as one
/// piece: made when compiling where it initialises a constexpr piece.
template <typename... Parts>
constexpr auto join(const Parts&... parts) {
  Piece<(detail::PartSize<Parts>::value + ... + 0)> joined{};
  std::size_t at = 0;
  ((at = detail::copyPart(joined.bytes, at, parts)), ...);
  joined.bytes[at] = '\0';
  return joined;
}

/// The end of a line.
inline constexpr auto kLineEnd = join("\r\n");

/// A list (HtmlPage::openList, closeList, emptyList).
inline constexpr auto kOpenList = join("<DIR>");
inline constexpr auto kCloseList = join("</DIR>");
inline constexpr auto kEmptyList = join(kOpenList, kCloseList);

/// A paragraph (HtmlPage::openPara, closePara), and a bold one
/// (openBoldPara, closeBoldPara).
inline constexpr auto kOpenPara = join("<P CLASS=\"t\">");
inline constexpr auto kClosePara = join("</P>");
inline constexpr auto kOpenBoldPara = join("<B>", kOpenPara);
inline constexpr auto kCloseBoldPara = join(kClosePara, "</B>");

/// A heading (HtmlPage::heading).
inline constexpr auto kOpenHeading = join("<H1 CLASS=\"h1\">");
inline constexpr auto kCloseHeading = join("</H1>");

/// What is added to a page's name to make its file's, and its address.
inline constexpr auto kPageSuffix = join(".html");

/// A link to the page of |target| labelled |label| (HtmlPage::link):
/// kLinkOpening, target, kLinkMiddle, label, kLinkClosing.
inline constexpr auto kLinkOpening = join("<A class=\"normal\" href=\"");
inline constexpr auto kLinkMiddle = join(kPageSuffix, "\">");
inline constexpr auto kLinkClosing = join("</A>");

/// What stands between the names of a line of classes (a class's ancestry,
/// the classes derived from it).
inline constexpr auto kNameSeparator = join(", ");

}  // namespace markup
}  // namespace kalipto

#endif  // KALIPTO_HTML_MARKUP_H_
