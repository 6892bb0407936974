/*
 * Converts text between UTF-16 and UTF-8. Path bytes that are not valid UTF-8 are carried in the
 * UTF-16 form as single units, 0xDC00 plus the byte, and Utf16PathToBytes turns the units 0xDC80
 * to 0xDCFF back into their bytes. XmlEscape replaces the five XML special characters with
 * entities.
 */
#include "docbridge/text_convert.h"

#include "platform/utf8.h"

namespace docbridge {

namespace {

using platform::utf8::AppendUtf8;
using platform::utf8::AppendUtf16;
using platform::utf8::IsHighSurrogate;
using platform::utf8::IsLowSurrogate;
using platform::utf8::JoinSurrogates;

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
    // A NUL unit ends the conversion, even inside the view.
    if (u == 0) break;
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, JoinSurrogates(u, text[i + 1]));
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
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const platform::utf8::Sequence s = platform::utf8::ReadSequence(bytes, i, text.size());
    if (s.length == 0) {
      // An invalid sequence discards the whole output, so a caller never gets a partial
      // conversion.
      out->clear();
      return false;
    }
    AppendUtf16(*out, s.codePoint);
    i += s.length;
  }
  return true;
}

std::u16string PathBytesToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    const platform::utf8::Sequence s = platform::utf8::ReadSequence(p, i, bytes.size());
    if (s.length == 0) {
      // One byte at a time, so that the bytes after a fault are read afresh.
      out.push_back(static_cast<char16_t>(0xDC00 + p[i]));
      ++i;
      continue;
    }
    AppendUtf16(out, s.codePoint);
    i += s.length;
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
      AppendUtf8(out, JoinSurrogates(u, path[i + 1]));
      ++i;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      out.push_back(static_cast<char>(u - 0xDC00));
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      // Any other lone surrogate gives an empty result, the same as an empty path.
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

// Each of the five characters becomes its entity, "&" included, so text that is already escaped is
// escaped again.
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
