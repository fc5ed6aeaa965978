/*
 * Gives a class its own page exactly when platform::refusalOfPageName returns None.
 */
#include "html/page_name.h"

#include "platform/platform.h"

namespace kalipto {

bool hasOwnPage(std::string_view name) {
  return platform::refusalOfPageName(name) == platform::PageNameRefusal::None;
}

}  // namespace kalipto
