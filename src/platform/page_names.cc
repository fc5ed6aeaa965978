#include "platform/page_names.h"

#include "platform/platform.h"

namespace kalipto {
namespace platform {

PageNameRefusal refusalOfPageName(std::string_view name) {
  if (name.empty()) return PageNameRefusal::Empty;
  // Two searches for one byte each: find_first_of searches the set anew
  // for every byte.
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return PageNameRefusal::Separator;
  // Only a name of the index's length can be its page; the check spares
  // every other name the key.
  if (name.size() == 5 && pageNameKey(name) == "index") return PageNameRefusal::Index;
  if (!systemHoldsPageName(name)) return PageNameRefusal::Unholdable;
  return PageNameRefusal::None;
}

}  // namespace platform
}  // namespace kalipto
