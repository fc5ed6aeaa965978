#include "html/page_name.h"

#include "html/html_page.h"
#include "platform/platform.h"

namespace kalipto {

bool hasOwnPage(std::string_view name) {
  // Two searches for one byte each: find_first_of searches the set anew
  // for every byte.
  return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         platform::canHoldPageName(name);
}

void writeClassName(HtmlPage& page, std::string_view name) {
  if (hasOwnPage(name))
    page.link(name, name);
  else
    page.text(name);
}

}  // namespace kalipto
