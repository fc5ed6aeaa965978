#include "platform/page_names.h"

#include "platform/platform.h"

namespace kalipto {
namespace platform {

namespace {

// Every page's name is asked about, and names are short: one pass over
// the bytes costs less than a search for each separator.
bool holdsSeparator(std::string_view name) {
  for (const char c : name)
    if (c == '/' || c == '\\') return true;
  return false;
}

// Only a name of the index's length whose first byte is 'i' or 'I' can have
// its key: that spares nearly every name the key. No other byte's key is an
// 'i' on any system (pageNameKey).
bool isIndexName(std::string_view name) {
  constexpr char kIndex[] = "index";
  return name.size() == sizeof kIndex - 1 && (name[0] | 0x20) == 'i' && pageNameKey(name) == kIndex;
}

}  // namespace

PageNameRefusal refusalOfPageName(std::string_view name) {
  if (name.empty()) return PageNameRefusal::Empty;
  if (holdsSeparator(name)) return PageNameRefusal::Separator;
  if (isIndexName(name)) return PageNameRefusal::Index;
  if (!systemHoldsPageName(name)) return PageNameRefusal::Unholdable;
  return PageNameRefusal::None;
}

}  // namespace platform
}  // namespace kalipto
