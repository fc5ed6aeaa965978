/*
 * Frees the comment and members of classes and reads them back from their header when wanted.
 * Shelving leaves each class a pointer to its source; restoring rereads that file, provided its
 * stamp is unchanged, and matches classes by position and name.
 */
#include "scan/shelved_details.h"

#include <string>

#include "scan/header_encoding.h"
#include "scan/loader.h"

namespace kalipto {

// Swapping with temporaries releases the memory, which clear() need not do. |source| is kept by
// address and must outlive the shelving.
void shelveDetails(ClassDoc& doc, const HeaderSource& source) {
  std::string().swap(doc.comment);
  decltype(doc.members)().swap(doc.members);
  doc.shelvedIn = &source;
}

bool restoreDetails(const std::vector<ClassDoc*>& classes) {
  if (classes.empty() || classes.front()->shelvedIn == nullptr) return false;
  const HeaderSource& source = *classes.front()->shelvedIn;
  std::string text;
  platform::FileStamp stamp;
  if (!platform::readTextFile(source.path, &text, &stamp) || !(stamp == source.stamp)) return false;

  const bool hasReferences = decodeHeaderText(&text);
  DocSet fresh;
  loadText(fresh, text, source.name);
  if (hasReferences) settleReferences(fresh);
  if (fresh.classes.size() != classes.size()) return false;
  // Compared before anything is moved, so a mismatch leaves |classes| untouched.
  for (std::size_t i = 0; i < classes.size(); ++i)
    if (fresh.classes[i]->name != classes[i]->name) return false;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    classes[i]->comment = std::move(fresh.classes[i]->comment);
    classes[i]->members = std::move(fresh.classes[i]->members);
    classes[i]->shelvedIn = nullptr;
  }
  return true;
}

}  // namespace kalipto
