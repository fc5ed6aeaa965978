#include "scan/doc_item.h"

#include <string_view>

#include "scan/line_reader.h"

namespace kalipto {

void MemberDoc::parse(LineReader& reader) {
  std::string_view line = reader.readLine();
  declaration = line.substr(0, line.find('{'));
}

ClassDoc::~ClassDoc() {
  // Take over the members of every nested class before it is destroyed, so
  // that each destructor finds nothing left to free but flat data.
  std::vector<std::unique_ptr<DocItem>> pending = std::move(members);
  while (!pending.empty()) {
    std::unique_ptr<DocItem> item = std::move(pending.back());
    pending.pop_back();
    if (ClassDoc* nested = item->asClass()) {
      for (auto& member : nested->members) pending.push_back(std::move(member));
      nested->members.clear();
    }
  }
}

}  // namespace kalipto
