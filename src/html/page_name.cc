#include "html/page_name.h"

#include "html/html_page.h"
#include "platform/platform.h"

namespace kalipto {

bool hasOwnPage(std::string_view name) {
  // A plain loop: find_first_of searches the set anew for every byte.
  for (const char c : name)
    if (c == '/' || c == '\\') return false;
  return platform::canHoldPageName(name);
}

void writeClassName(HtmlPage& page, std::string_view name) {
  if (hasOwnPage(name))
    page.link(name, name);
  else
    page.text(name);
}

}  // namespace kalipto
