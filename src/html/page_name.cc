#include "html/page_name.h"

#include "html/html_page.h"
#include "platform/platform.h"

namespace kalipto {

bool hasOwnPage(std::string_view name) {
  return platform::refusalOfPageName(name) == platform::PageNameRefusal::None;
}

void writeClassName(HtmlPage& page, std::string_view name) {
  if (hasOwnPage(name))
    page.link(name, name);
  else
    page.text(name);
}

}  // namespace kalipto
