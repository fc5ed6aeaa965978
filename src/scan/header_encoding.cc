#include "scan/header_encoding.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kalipto {

namespace {

constexpr std::uint32_t kLastLatin1 = 0xFF;
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr std::size_t kMaxReferenceSize = 10;  // mark, "#", 7 digits, ";"

// Whether any byte of the |kBlock| at |data| is zero or 128-255: those are
// the bytes that, less one, are 127 or more (zero wraps round to 255). A
// loop the compiler turns into vector instructions, and unrolls whole: it
// takes the block's four quarters side by side, so that its one reduction
// at the end is spread over twice the bytes of a plain loop so unrolled.
constexpr std::size_t kBlock = 512;
bool blockHoldsZeroOrHigh(const unsigned char* data) {
  unsigned char most = 0;
  for (std::size_t i = 0; i < kBlock / 4; ++i) {
    const unsigned char* at = data + i;
    most = std::max(most, static_cast<unsigned char>(at[0] - 1));
    most = std::max(most, static_cast<unsigned char>(at[kBlock / 4] - 1));
    most = std::max(most, static_cast<unsigned char>(at[kBlock / 2] - 1));
    most = std::max(most, static_cast<unsigned char>(at[kBlock / 4 * 3] - 1));
  }
  return most >= 0x7F;
}

bool blockHoldsHigh(const unsigned char* data) {
  unsigned char seen = 0;
  for (std::size_t i = 0; i < kBlock / 4; ++i) {
    const unsigned char* at = data + i;
    seen |= at[0] | at[kBlock / 4] | at[kBlock / 2] | at[kBlock / 4 * 3];
  }
  return (seen & 0x80) != 0;
}

// The first byte from |from| on that is zero or 128-255, or |size|.
std::size_t findZeroOrHigh(const unsigned char* data, std::size_t size, std::size_t from) {
  while (size - from >= kBlock && !blockHoldsZeroOrHigh(data + from)) from += kBlock;
  while (from < size && data[from] != 0 && data[from] < 0x80) ++from;
  return from;
}

bool holdsHigh(const unsigned char* data, std::size_t size, std::size_t from) {
  while (size - from >= kBlock && !blockHoldsHigh(data + from)) from += kBlock;
  for (; from < size; ++from)
    if (data[from] >= 0x80) return true;
  return false;
}

// The position of the first byte from |from| on that is not ASCII, or
// |size|. A block at a time, then eight bytes at a time, since most header
// text is ASCII.
std::size_t skipAscii(const unsigned char* data, std::size_t size, std::size_t from) {
  while (size - from >= kBlock && !blockHoldsHigh(data + from)) from += kBlock;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (size - from >= 8) {
    std::uint64_t word;
    std::memcpy(&word, data + from, 8);
    if (word & kHighBits) break;
    from += 8;
  }
  while (from < size && data[from] < 0x80) ++from;
  return from;
}

// One multi-byte UTF-8 sequence: its length in bytes and its code point.
struct Sequence {
  std::size_t length;  // 0 when the bytes are not a valid sequence
  std::uint32_t codePoint;
};

// The sequence at the start of |bytes|, |rest| bytes long. Stray
// continuation bytes, overlong forms, surrogates, code points past U+10FFFF
// and sequences cut short are not valid.
Sequence readSequence(const unsigned char* bytes, std::size_t rest) {
  const unsigned char lead = bytes[0];
  // The second byte's range narrows for the leads that could start an
  // overlong form, a surrogate or a code point past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  std::size_t length;
  std::uint32_t codePoint;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 0};
  }
  if (rest < length || bytes[1] < low || bytes[1] > high) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return {0, 0};
    codePoint = codePoint << 6 | (bytes[i] & 0x3Fu);
  }
  return {length, codePoint};
}

// Writes the ISO-8859-1 form of |codePoint| at |out| and returns its end.
char* writeCharacter(char* out, std::uint32_t codePoint) {
  if (codePoint <= kLastLatin1) {
    *out++ = static_cast<char>(codePoint);
    return out;
  }
  *out++ = kReferenceMark;
  *out++ = '#';
  out = std::to_chars(out, out + 7, codePoint).ptr;
  *out++ = ';';
  return out;
}

std::size_t encodedSize(std::uint32_t codePoint) {
  char scratch[kMaxReferenceSize];
  return static_cast<std::size_t>(writeCharacter(scratch, codePoint) - scratch);
}

// What the validity scan found out about a text.
struct Survey {
  bool isUtf8 = false;      // valid, with at least one multi-byte sequence
  bool references = false;  // some character has no ISO-8859-1 byte
  std::size_t start = 0;    // where the text begins after a byte-order mark
  std::size_t decoded = 0;  // the size of the ISO-8859-1 form
};

bool startsWithByteOrderMark(const unsigned char* data, std::size_t size) {
  return size >= sizeof kByteOrderMark &&
         std::memcmp(data, kByteOrderMark, sizeof kByteOrderMark) == 0;
}

Survey survey(const unsigned char* data, std::size_t size) {
  Survey found;
  bool multiByte = false;
  if (startsWithByteOrderMark(data, size)) {
    found.start = sizeof kByteOrderMark;
    multiByte = true;
  }
  found.decoded = size - found.start;
  for (std::size_t at = skipAscii(data, size, found.start); at < size;
       at = skipAscii(data, size, at)) {
    const Sequence sequence = readSequence(data + at, size - at);
    if (sequence.length == 0) return Survey();
    multiByte = true;
    const std::size_t encoded = encodedSize(sequence.codePoint);
    found.references = found.references || sequence.codePoint > kLastLatin1;
    found.decoded = found.decoded - sequence.length + encoded;
    at += sequence.length;
  }
  found.isUtf8 = multiByte;
  return found;
}

// Writes at |out| the ISO-8859-1 form of the valid UTF-8 |data| that |found|
// describes. |out| may be |data| itself when no character needs a
// reference: each character then takes no more room than it had.
void decode(const unsigned char* data, std::size_t size, const Survey& found, char* out) {
  std::size_t at = found.start;
  while (at < size) {
    const std::size_t asciiEnd = skipAscii(data, size, at);
    std::memmove(out, data + at, asciiEnd - at);
    out += asciiEnd - at;
    at = asciiEnd;
    if (at == size) break;
    const Sequence sequence = readSequence(data + at, size - at);
    out = writeCharacter(out, sequence.codePoint);
    at += sequence.length;
  }
}

void settle(char* first, char* last) { std::replace(first, last, kReferenceMark, '&'); }
void settle(std::string& text) { settle(text.data(), text.data() + text.size()); }

// Settles the comment |comment|, a view into |text|, in place.
void settleComment(std::string_view comment, char* text) {
  if (comment.empty()) return;
  char* const begin = text + (comment.data() - text);
  std::replace(begin, begin + comment.size(), kReferenceMark, '&');
}

// A top-level class's header is a file name, which was not decoded; a
// nested class's is its enclosing class's name, which was.
void settleClassFields(ClassDoc& doc, bool nested, char* text) {
  settle(doc.name);
  if (nested) settle(doc.header);
  settleComment(doc.comment, text);
  doc.baseNames.editEach([](char* first, char* last) { settle(first, last); });
}

}  // namespace

ByteSurvey surveyBytes(std::string_view text) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  ByteSurvey found;
  // Up to the first byte of either kind one test tells both apart; past it
  // only the other kind is looked for.
  const std::size_t first = findZeroOrHigh(data, size, 0);
  if (first == size) return found;
  if (data[first] == 0) {
    found.zeroBytes = true;
    found.highBytes = holdsHigh(data, size, first);
  } else {
    found.highBytes = true;
    found.zeroBytes = std::memchr(data + first, 0, size - first) != nullptr;
  }
  return found;
}

bool decodeHeaderText(std::string* text) { return decodeHeaderText(text, surveyBytes(*text)); }

bool decodeHeaderText(std::string* text, const ByteSurvey& bytes) {
  if (!bytes.highBytes) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(text->data());
  const Survey found = survey(data, text->size());
  if (!found.isUtf8) return false;
  if (found.references) {
    std::string decoded(found.decoded, '\0');
    decode(data, text->size(), found, decoded.data());
    text->swap(decoded);
  } else {
    decode(data, text->size(), found, text->data());
    text->resize(found.decoded);
  }
  return found.references;
}

bool decodeHeaderText(platform::ReadRoom* room, const ByteSurvey& bytes) {
  if (!bytes.highBytes) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(room->data());
  const Survey found = survey(data, room->size);
  if (!found.isUtf8) return false;
  if (found.references) {
    platform::RoomBytes decoded(found.decoded);
    decode(data, room->size, found, decoded.data());
    room->bytes.swap(decoded);
  } else {
    decode(data, room->size, found, room->data());
  }
  room->size = found.decoded;
  room->plain = 0;
  return found.references;
}

void settleReferences(DocSet& docs, char* text, std::size_t first) {
  // Holds the classes whose own fields are settled and whose members are not.
  std::vector<ClassDoc*> pending;
  for (std::size_t i = first; i < docs.classes.size(); ++i) {
    settleClassFields(*docs.classes[i], false, text);
    pending.push_back(docs.classes[i]);
  }
  while (!pending.empty()) {
    ClassDoc* doc = pending.back();
    pending.pop_back();
    doc->members.noteDecodedReferences();
    for (const MemberList::Entry entry : doc->members) {
      if (ClassDoc* nested = entry.nestedClass()) {
        settleClassFields(*nested, true, text);
        pending.push_back(nested);
      } else {
        settleComment(entry.member().comment, text);  // the declaration keeps its marks
      }
    }
  }
}

std::string decodeFileName(std::string_view name) {
  // A name of ASCII alone, as most are, is no UTF-8 to decode; a name
  // holding byte 26 is no text that decoding may take.
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  if (skipAscii(bytes, name.size(), 0) == name.size() ||
      name.find(kReferenceMark) != std::string_view::npos)
    return std::string(name);
  // Decoded behind a blank, a U+FEFF that starts the name is one of its
  // characters like any other, not the mark that may start a header's text.
  std::string decoded;
  decoded.reserve(name.size() + 1);
  decoded.append(1, ' ').append(name);
  if (decodeHeaderText(&decoded)) settle(decoded);
  decoded.erase(0, 1);
  return decoded;
}

}  // namespace kalipto
