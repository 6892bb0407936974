// UTF-16 <-> UTF-8 conversions and XML escaping used by the plug-in's handlers and exports.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace docbridge {

// UTF-16 up to its first NUL (or the view's end) as UTF-8. A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// NUL-terminated form; a null pointer gives an empty result.
std::string Utf16ToUtf8(const char16_t* text);

// Strict UTF-8 to UTF-16: false (and *out cleared) for malformed, overlong or surrogate
// sequences, so that a path never names a different file after the round trip.
bool Utf8ToUtf16(std::string_view text, std::u16string* out);

// Paths. The bytes of a file name need not be UTF-8 (names copied from Windows archives are
// often GBK): a byte that does not begin a well-formed sequence is carried in UTF-16 as the
// lone surrogate U+DC00 + byte, and turned back into that byte, as the hosts do. Any byte
// string survives the round trip, so a path never names a different file.
std::u16string PathBytesToUtf16(std::string_view bytes);
// Empty for a surrogate that stands for no byte (the hosts never send one).
std::string Utf16PathToBytes(std::u16string_view path);
std::string Utf16PathToBytes(const char16_t* path);

// The five XML special characters as entities: " & ' < >.
std::u16string XmlEscape(std::u16string_view text);

// ASCII-only case folding: 'A'..'Z' become 'a'..'z', every other unit is unchanged.
template <class Unit>
constexpr Unit FoldAscii(Unit unit) {
  return (unit >= Unit('A') && unit <= Unit('Z')) ? Unit(unit + ('a' - 'A')) : unit;
}

// Length of a NUL-terminated UTF-16 text; 0 for null.
size_t Utf16Length(const char16_t* text);

}  // namespace docbridge
