// Text conversions between wide strings (UTF-32 wchar_t) and the byte encodings the tools
// meet: the ANSI code page (CP936/GBK, the users' script files), UTF-8 and UTF-16.
//
// Characters that the target cannot hold become "?" (as Windows does); bytes that do not
// decode become "?" (CP936) or U+FFFD (UTF-8, UTF-16). CP936 includes GBK's three
// user-defined areas, mapped one to one onto U+E000..U+E765 as Windows maps them. Paths use
// the escaping forms below. These do not stop at a NUL: callers that want C-string semantics
// cut first. Safe on any thread (iconv state is per thread).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

std::wstring DecodeAnsi(const char* bytes, std::size_t size);
std::string EncodeAnsi(const wchar_t* text, std::size_t size);
// As EncodeAnsi; `exact` becomes false when some character had no form in the code page and
// was written as "?", true otherwise.
std::string EncodeAnsi(const wchar_t* text, std::size_t size, bool& exact);
inline std::wstring DecodeAnsi(const std::string& s) { return DecodeAnsi(s.data(), s.size()); }
inline std::string EncodeAnsi(const std::wstring& s) { return EncodeAnsi(s.data(), s.size()); }

std::wstring DecodeUtf8(const char* bytes, std::size_t size);
std::string EncodeUtf8(const wchar_t* text, std::size_t size);
inline std::wstring DecodeUtf8(const std::string& s) { return DecodeUtf8(s.data(), s.size()); }
inline std::string EncodeUtf8(const std::wstring& s) { return EncodeUtf8(s.data(), s.size()); }

// UTF-8 that keeps every byte: a byte that does not begin a well-formed sequence becomes the
// lone surrogate U+DC00 + byte, and such a surrogate is written back as that byte (Python's
// "surrogateescape"). Any byte string survives the round trip, and valid UTF-8 decodes as by
// DecodeUtf8. Surrogates outside U+DC80..U+DCFF, which the decoder never makes, are written
// in their three-byte form.
std::wstring DecodeUtf8WithEscapes(const char* bytes, std::size_t size);
std::string EncodeUtf8WithEscapes(const wchar_t* text, std::size_t size);
inline std::wstring DecodeUtf8WithEscapes(const std::string& s) { return DecodeUtf8WithEscapes(s.data(), s.size()); }
inline std::string EncodeUtf8WithEscapes(const std::wstring& s) { return EncodeUtf8WithEscapes(s.data(), s.size()); }

// UTF-16 code units <-> wide characters (surrogate pairs joined and split; a lone surrogate
// becomes U+FFFD).
std::wstring DecodeUtf16(const char16_t* units, std::size_t count);
std::u16string EncodeUtf16(const wchar_t* text, std::size_t size);
inline std::wstring DecodeUtf16(const std::u16string& s) { return DecodeUtf16(s.data(), s.size()); }
inline std::u16string EncodeUtf16(const std::wstring& s) { return EncodeUtf16(s.data(), s.size()); }
// The same for paths: a lone surrogate stays that surrogate both ways, as in Windows' wide
// strings, so that the escaped bytes of a path cross a UTF-16 interface unchanged.
std::wstring DecodeUtf16KeepingSurrogates(const char16_t* units, std::size_t count);
std::u16string EncodeUtf16KeepingSurrogates(const wchar_t* text, std::size_t size);

// True when every byte sequence is well-formed UTF-8.
bool IsValidUtf8(const char* bytes, std::size_t size);

}  // namespace platform
