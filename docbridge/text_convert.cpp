/*
 * Converts text between UTF-16, UTF-8 and raw path bytes, and escapes XML. Utf16ToUtf8 replaces
 * unpaired surrogates with U+FFFD, while Utf8ToUtf16 rejects the whole input on any malformed
 * sequence. PathBytesToUtf16 and Utf16PathToBytes form a pair. Each byte that starts no
 * well-formed UTF-8 sequence becomes the lone low surrogate 0xDC00 plus that byte, and the reverse
 * maps 0xDC80–0xDCFF back to the byte, so names that are not UTF-8 survive the round trip. The
 * UTF-16 input converters stop at the first NUL unit.
 */
#include "text_convert.h"

namespace docbridge {

namespace {

// Picks one to four bytes by the code point's range and spreads its bits over them. Example:
// U+00E9 falls in the two-byte range and gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

size_t Utf16Length(const char16_t* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    if (u == 0) break;
    // A pair combines as 0x10000 + ((high − 0xD800) << 10) + (low − 0xDC00), so D83D DE00 gives
    // 0x10000 + 0xF400 + 0x200 = U+1F600. The extra ++i skips the low unit that was consumed.
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      AppendUtf8(out, cp);
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::string Utf16ToUtf8(const char16_t* text) {
  return text ? Utf16ToUtf8(std::u16string_view(text, Utf16Length(text))) : std::string();
}

bool Utf8ToUtf16(std::string_view text, std::u16string* out) {
  out->clear();
  out->reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char b = s[i];
    char32_t cp;
    size_t len;
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      cp = b & 0x1F;
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      cp = b & 0x0F;
      len = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      cp = b & 0x07;
      len = 4;
    } else {
      out->clear();
      return false;
    }
    if (i + len > n) {
      out->clear();
      return false;
    }
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        out->clear();
        return false;
      }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF (reachable with lead 0xF4) and encoded
    // surrogates. Each failure clears out, so a failed call never leaves partial output.
    bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out->clear();
      return false;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return true;
}

std::u16string PathBytesToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::u16string units;
  size_t i = 0;
  while (i < bytes.size()) {
    // The longest well-formed sequence at i, one to four bytes.
    size_t length = 0;
    // Shorter prefixes of a multi-byte sequence fail the length check, so the first prefix that
    // decodes is the sequence's full length. Example: C3 A9 fails at n=1 and succeeds at n=2 with
    // U+00E9.
    for (size_t n = 1; n <= 4 && i + n <= bytes.size(); ++n) {
      if (Utf8ToUtf16(bytes.substr(i, n), &units)) {
        length = n;
        break;
      }
    }
    if (length == 0) {
      // Bytes below 0x80 always decode as one byte, so only 0x80–0xFF reach here, giving
      // 0xDC80–0xDCFF; for example 0xFF becomes U+DCFF.
      out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[i])));
      ++i;
      continue;
    }
    out += units;
    i += length;
  }
  return out;
}

std::string Utf16PathToBytes(std::u16string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    const char16_t u = path[i];
    if (u == 0) break;
    if (IsHighSurrogate(u) && i + 1 < path.size() && IsLowSurrogate(path[i + 1])) {
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(path[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      out.push_back(static_cast<char>(u - 0xDC00));
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      // Any other lone surrogate has no byte form, and the whole result becomes empty rather than
      // a partial path.
      return std::string();
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::string Utf16PathToBytes(const char16_t* path) {
  return path ? Utf16PathToBytes(std::u16string_view(path, Utf16Length(path))) : std::string();
}

// Replaces the five XML special characters with their entities, so the text can stand inside
// element content or a quoted attribute value.
std::u16string XmlEscape(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t u : text) {
    switch (u) {
      case u'"': out += u"&quot;"; break;
      case u'&': out += u"&amp;"; break;
      case u'\'': out += u"&apos;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out.push_back(u);
    }
  }
  return out;
}

}  // namespace docbridge
