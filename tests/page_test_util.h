// Helpers shared by the tests that look at pages and console output: the
// markup of a link, the frame every page shares, the golden pages, and a
// console that records what reaches each stream.

#ifndef KALIPTO_TESTS_PAGE_TEST_UTIL_H_
#define KALIPTO_TESTS_PAGE_TEST_UTIL_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace kalipto {
namespace testing {

/// A link to the page of the class |name|, labelled with the name.
std::string link(const std::string& name);
/// How the pages name the class |name|: link(name) where this platform gives
/// it a page of its own, else the name alone.
std::string classReference(const std::string& name);

/// The link back to the index that ends every class page.
extern const char kIndexLink[];

/// The page head with |title|, as stored in the file (CR LF line ends).
std::string pageHead(const std::string& title);

/// The page foot, as stored in the file.
std::string pageFoot();

/// A whole page file: the head with |title|, |body| and the foot.
std::string frame(const std::string& title, const std::string& body);

/// The part of |page| between its head and its foot; fails the current
/// test when |page| is not framed as a page.
std::string bodyOf(const std::string& page);

/// The golden page tests/golden/|name|, with the home-page address the
/// tool was built with in place of its placeholder.
std::string readGolden(const std::string& name);

/// Records every text in the order it reaches the console.
class RecordingConsole : public Console {
 public:
  using Emitted = std::vector<std::pair<platform::ConsoleStream, std::string>>;

  Emitted emitted;

  /// Everything that reached the standard error stream, in order.
  std::string errors() const;

 protected:
  void emit(platform::ConsoleStream stream, std::string_view text) override {
    emitted.emplace_back(stream, std::string(text));
  }
};

}  // namespace testing
}  // namespace kalipto

#endif  // KALIPTO_TESTS_PAGE_TEST_UTIL_H_
