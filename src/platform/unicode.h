// Conversions between UTF-8 names and the characters a system names files
// with. Windows names files in UTF-16, where a lone surrogate is a valid
// name: such a name is carried in UTF-8 form too (an encoded surrogate), so
// that every name the system gives can be handed back to it unchanged.

#ifndef KALIPTO_PLATFORM_UNICODE_H_
#define KALIPTO_PLATFORM_UNICODE_H_

#include <string>
#include <string_view>

namespace kalipto {
namespace platform {

/// Decodes |utf8| into |characters|. Returns false, leaving |characters|
/// unspecified, when it is not UTF-8: a stray or missing continuation byte,
/// an overlong form or a value past U+10FFFF. Encoded surrogates are taken
/// as the surrogate values, so that a lone one comes back as it went in.
bool decodeUtf8(std::string_view utf8, std::u32string* characters);

/// Appends the UTF-8 form of |character| to |utf8|.
void appendUtf8(char32_t character, std::string* utf8);

/// The UTF-8 form of UTF-16 |units|: a pair of surrogates is one character,
/// a lone surrogate is encoded as it stands.
std::string utf16ToUtf8(std::u16string_view units);

/// The UTF-16 form of |utf8| into |units|; false where it is not UTF-8.
bool utf8ToUtf16(std::string_view utf8, std::u16string* units);

/// |utf8| in the tool's console bytes: each character ISO-8859-1 has is that
/// byte, any other character, and any byte that is not UTF-8, is '?'.
std::string utf8ToLatin1(std::string_view utf8);

}  // namespace platform
}  // namespace kalipto

#endif  // KALIPTO_PLATFORM_UNICODE_H_
