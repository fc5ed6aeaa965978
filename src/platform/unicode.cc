/*
 * Converts names between UTF-8, UTF-16 and Latin-1 by way of single code points. Everything that
 * reads UTF-8 goes through decodeOne(), which moves on at least one byte even when it fails.
 * decodeUtf8() gives up at the first failure, and utf8ToUtf16() with it, while utf8ToLatin1() puts
 * a '?' and carries on. A lone surrogate passes through both UTF-16 directions unchanged.
 */
#include "platform/unicode.h"

namespace kalipto {
namespace platform {

namespace {

constexpr char32_t kLastCharacter = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;

// The number of bytes of a sequence that |lead| begins, 0 where it begins none.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could begin only overlong forms, and leads above F4 only values past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes the sequence at |*at| in |utf8|, moving |*at| past it. Returns
// false where it is not UTF-8; |*at| then stands on the next byte.
bool decodeOne(std::string_view utf8, std::size_t* at, char32_t* character) {
  const auto lead = static_cast<unsigned char>(utf8[*at]);
  const int length = sequenceLength(lead);
  // Checked before any continuation byte is read, so that a sequence cut short by the end of
  // |utf8| is not read past it.
  if (length == 0 || *at + static_cast<std::size_t>(length) > utf8.size()) {
    ++*at;
    return false;
  }
  static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = lead & kLeadBits[length];
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[*at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) {
      ++*at;
      return false;
    }
    // Each continuation byte adds six bits: E4 B8 AD gives 0x4, then 0x138, then 0x4E2D.
    value = (value << 6) | (next & 0x3Fu);
  }
  // The smallest value that needs each length. E0 80 AF decodes to 0x2F, below 0x800, and is
  // refused as overlong.
  static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > kLastCharacter) {
    ++*at;
    return false;
  }
  *at += static_cast<std::size_t>(length);
  *character = value;
  return true;
}

}  // namespace

bool decodeUtf8(std::string_view utf8, std::u32string* characters) {
  characters->clear();
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t character = 0;
    if (!decodeOne(utf8, &at, &character)) return false;
    characters->push_back(character);
  }
  return true;
}

void appendUtf8(char32_t character, std::string* utf8) {
  if (character < 0x80) {
    *utf8 += static_cast<char>(character);
    return;
  }
  int length = character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
  // U+00E7 takes two bytes: C0 | 3 is C3, then 80 | 27 is A7.
  static const unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
  *utf8 += static_cast<char>(kLeadMarks[length] | (character >> (6 * (length - 1))));
  for (int i = length - 2; i >= 0; --i)
    *utf8 += static_cast<char>(0x80 | ((character >> (6 * i)) & 0x3F));
}

std::string utf16ToUtf8(std::u16string_view units) {
  std::string utf8;
  utf8.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t unit = units[i];
    const bool pairs = unit >= kFirstSurrogate && unit < kFirstLowSurrogate &&
                       i + 1 < units.size() && units[i + 1] >= kFirstLowSurrogate &&
                       units[i + 1] <= kLastSurrogate;
    if (pairs) {
      // D83D DCD0 gives 0x10000 + 0xF400 + 0xD0 = 0x1F4D0. The increment also consumes the low
      // half.
      unit = 0x10000 + ((unit - kFirstSurrogate) << 10) + (units[++i] - kFirstLowSurrogate);
    }
    appendUtf8(unit, &utf8);
  }
  return utf8;
}

bool utf8ToUtf16(std::string_view utf8, std::u16string* units) {
  units->clear();
  std::u32string characters;
  if (!decodeUtf8(utf8, &characters)) return false;
  units->reserve(characters.size());
  for (char32_t character : characters) {
    if (character < 0x10000) {
      units->push_back(static_cast<char16_t>(character));
    } else {
      // Twenty bits remain, ten for each half: 0x1F4D0 leaves 0xF4D0, which splits into D83D and
      // DCD0.
      character -= 0x10000;
      units->push_back(static_cast<char16_t>(kFirstSurrogate + (character >> 10)));
      units->push_back(static_cast<char16_t>(kFirstLowSurrogate + (character & 0x3FF)));
    }
  }
  return true;
}

std::string utf8ToLatin1(std::string_view utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t character = 0;
    const bool decoded = decodeOne(utf8, &at, &character);
    latin1 += decoded && character <= 0xFF ? static_cast<char>(character) : '?';
  }
  return latin1;
}

}  // namespace platform
}  // namespace kalipto
