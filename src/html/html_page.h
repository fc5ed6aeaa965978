// One page file of the generated documentation while it is written: the
// frame every page shares and the markup operations that fill it.
//
// Texts are written exactly as given, markup included: nothing is escaped.
// Every line of the page ends in CR LF: the fixed markup holds it, and the
// line feeds of texts that may have them (lines()) become CR LF as they are
// written; every other text is a piece of one line.

#ifndef KALIPTO_HTML_HTML_PAGE_H_
#define KALIPTO_HTML_HTML_PAGE_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "html/markup.h"
#include "platform/text_file.h"

namespace kalipto {

class HtmlPage {
 public:
  /// Creates or rewrites the file |path| + ".html" (markup::kPageSuffix)
  /// and writes the page head with |title|. A file that cannot be created
  /// drops every write. The page is buffered in |folder|'s scratch buffer,
  /// if given (see platform::TextFile).
  HtmlPage(std::string_view title, const std::string& path, platform::PageFolder* folder);
  /// The whole path of a page's file, |path| + ".html", for a writer of
  /// many pages that composes it in a string of its own: the page then
  /// makes no string for it.
  struct FilePath {
    const std::string& path;
  };
  /// As above, for the page whose file is |file|.
  HtmlPage(std::string_view title, FilePath file, platform::PageFolder* folder);
  /// Closes the page if close() was not called.
  ~HtmlPage();
  HtmlPage(const HtmlPage&) = delete;
  HtmlPage& operator=(const HtmlPage&) = delete;

  /// Writes the page foot and closes the file, once. Returns true when the
  /// whole page reached the file.
  bool close();

  /// True while every write so far has reached the file. Once false, all
  /// further writes are dropped, so long walks may stop early.
  bool good() const { return file_.good(); }

  /// Writes |content| as it is.
  /// REQUIRES: |content| holds no line feed (names, declarations, words).
  void text(std::string_view content) { file_.write(content.data(), content.size()); }
  /// Writes |content|, each of its line feeds as CR LF.
  void lines(std::string_view content);
  /// Ends the line being written, with CR LF.
  void endLine() { markup(markup::kLineEnd); }
  void openList() { markup(markup::kOpenList); }
  void closeList() { markup(markup::kCloseList); }
  void emptyList() { markup(markup::kEmptyList); }
  void openPara() { markup(markup::kOpenPara); }
  void closePara() { markup(markup::kClosePara); }
  /// The markup around the content of para(content, true).
  void openBoldPara() { markup(markup::kOpenBoldPara); }
  void closeBoldPara() { markup(markup::kCloseBoldPara); }
  /// A paragraph of lines(content).
  void para(std::string_view content, bool bold);
  void heading(std::string_view content);
  void link(std::string_view label, std::string_view target);

  /// Composing in place, for writers of many short pieces: up to kRoom
  /// bytes may be composed from room() on, then handed over with wrote(),
  /// as platform::TextFile::room() and wrote() tell; room() is null where
  /// every write is dropped. The put operations compose at |out| and return
  /// where their bytes end.
  static constexpr std::size_t kRoom = platform::TextFile::kRoom;
  char* room() { return file_.room(); }
  void wrote(char* end) { file_.wrote(end); }

  /// Composes |bytes|; short ones without a call.
  static char* put(char* out, std::string_view bytes);
  template <std::size_t N>
  static char* put(char* out, const markup::Piece<N>& fixed) {
    std::memcpy(out, fixed.bytes, N);
    return out + N;
  }
  /// Composes link(label, target), linkSize(label, target) bytes.
  static char* putLink(char* out, std::string_view label, std::string_view target) {
    forEachLinkPart(label, target, [&out](const auto& part) { out = put(out, part); });
    return out;
  }
  static constexpr std::size_t linkSize(std::string_view label, std::string_view target);
  /// link(label, target) as a piece of |N| bytes, made when compiling, for
  /// markup(): a link every page has costs one copy.
  /// REQUIRES: |N| is linkSize(label, target).
  template <std::size_t N>
  static constexpr markup::Piece<N> fixedLink(std::string_view label, std::string_view target);

  /// Hands |part| the parts of link(label, target) in order, fixed pieces
  /// of markup and the texts as views: the one layout of a link, whichever
  /// way it is written, composed or counted.
  template <typename Part>
  static constexpr void forEachLinkPart(std::string_view label, std::string_view target,
                                        Part&& part) {
    part(markup::kLinkOpening);
    part(target);
    part(markup::kLinkMiddle);
    part(label);
    part(markup::kLinkClosing);
  }

  /// Writes a fixed piece of markup (html/markup.h), whose size is known
  /// when compiling: one of the operations above, or a run of them joined
  /// as one.
  template <std::size_t N>
  void markup(const markup::Piece<N>& fixed) {
    file_.write(fixed.bytes, N);
  }

 private:
  platform::TextFile file_;
  bool closed_ = false;
  bool written_ = false;
};

/// Composes a run of pieces of a page in place (HtmlPage::room), taking
/// room anew as it fills: a piece costs a check against the room left rather
/// than a write through the page's buffer. Nothing else may write to the
/// page while the composer holds room: pause() hands over what it composed,
/// and the page may be written otherwise until the composer's next piece.
/// A composer that is done calls pause(); what one still holds when it is
/// destroyed, as an exception leaves it, is dropped, as handing it over may
/// throw.
class PageComposer {
 public:
  explicit PageComposer(HtmlPage& page) : page_(page) {}
  ~PageComposer() = default;
  PageComposer(const PageComposer&) = delete;
  PageComposer& operator=(const PageComposer&) = delete;

  /// Where up to |size| bytes may be composed, to be handed back to
  /// advance(); null where they may not: the page drops every write, or
  /// |size| is more than HtmlPage::kRoom (write() takes any size).
  char* reserve(std::size_t size) {
    if (size <= static_cast<std::size_t>(limit_ - out_)) return out_;
    return reserveAnew(size);
  }
  /// REQUIRES: |end| lies within the bytes the last reserve() gave.
  void advance(char* end) { out_ = end; }

  /// Writes |bytes|, of any size.
  void write(std::string_view bytes) {
    if (char* out = reserve(bytes.size()))
      advance(HtmlPage::put(out, bytes));
    else
      writeLong(bytes);
  }
  template <std::size_t N>
  void write(const markup::Piece<N>& fixed) {
    if (char* out = reserve(N))
      advance(HtmlPage::put(out, fixed));
    else
      writeLong(fixed.view());
  }

  /// As HtmlPage::good() of the page.
  bool good() const { return out_ != nullptr || page_.good(); }

  /// Hands what is composed to the page, and returns the page.
  HtmlPage& pause() {
    if (out_ != nullptr) page_.wrote(out_);
    out_ = limit_ = nullptr;
    return page_;
  }

 private:
  char* reserveAnew(std::size_t size);
  void writeLong(std::string_view bytes);

  HtmlPage& page_;
  char* out_ = nullptr;  // both null while no room is held
  char* limit_ = nullptr;
};

// Defined past the class, where forEachLinkPart is, so that every compiler
// can use them when compiling.
constexpr std::size_t HtmlPage::linkSize(std::string_view label, std::string_view target) {
  std::size_t size = 0;
  forEachLinkPart(label, target, [&size](const auto& part) { size += part.size(); });
  return size;
}

template <std::size_t N>
constexpr markup::Piece<N> HtmlPage::fixedLink(std::string_view label, std::string_view target) {
  markup::Piece<N> link{};
  std::size_t at = 0;
  forEachLinkPart(label, target, [&link, &at](const auto& part) {
    for (const char c : std::string_view(part)) link.bytes[at++] = c;
  });
  link.bytes[at] = '\0';
  return link;
}

// Pieces of up to 16 bytes as two copies of a fixed size that overlap, as
// memcpy does them, but without the call: names are mostly that short.
inline char* HtmlPage::put(char* out, std::string_view bytes) {
  const char* from = bytes.data();
  const std::size_t size = bytes.size();
  if (size >= 8 && size <= 16) {
    std::memcpy(out, from, 8);
    std::memcpy(out + size - 8, from + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(out, from, 4);
    std::memcpy(out + size - 4, from + size - 4, 4);
  } else if (size > 16) {
    std::memcpy(out, from, size);
  } else if (size > 0) {  // the first, the middle and the last byte
    out[0] = from[0];
    out[size / 2] = from[size / 2];
    out[size - 1] = from[size - 1];
  }
  return out + size;
}

}  // namespace kalipto

#endif  // KALIPTO_HTML_HTML_PAGE_H_
