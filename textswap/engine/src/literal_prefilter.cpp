// The byte forms are CP936, UTF-8 and UTF-16 in both byte orders. UTF-16 is only looked for
// in files that the reader could take for UTF-16: those with a mark or with a NUL byte.
// Files are read into a buffer of the thread rather than mapped: unmapping a view costs
// every processor a TLB flush, which stalls all workers when many small files go by.
#include "literal_prefilter.h"

#include "ansi_pairs.h"
#include "literal_finder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/mapping.h"
#include "textswap/encoding.h"
#include "textswap/mapped_text.h"

namespace {

// Larger files are mapped, so that no thread keeps a buffer of more than some MiB.
constexpr std::size_t kMappedFrom = 8u << 20;

bool Contains(const char* data, std::size_t size, const std::string& needle) {
    if (needle.empty() || needle.size() > size) return false;
    return LiteralFinder(needle).Find(data, data + size) != data + size;
}

// The whole file in the thread's buffer; false when it cannot be read.
bool ReadInto(const std::wstring& path, std::vector<char>& buffer, std::size_t& size) {
    std::FILE* f = std::fopen(platform::NativePath(path).c_str(), "rb");
    if (!f) return false;
    size = 0;
    bool ok = true;
    for (;;) {
        if (buffer.size() - size < 65536) buffer.resize(std::max<std::size_t>(buffer.size() * 2, 1 << 20));
        const std::size_t got = std::fread(buffer.data() + size, 1, buffer.size() - size, f);
        size += got;
        if (got == 0) {
            ok = std::ferror(f) == 0;
            break;
        }
    }
    std::fclose(f);
    return ok;
}

}  // namespace

LiteralPrefilter::LiteralPrefilter(const std::wstring& text, bool caseSensitive) {
    if (!caseSensitive || text.empty()) return;
    for (const wchar_t c : text)
        if (c == L'\r' || c == L'\n' || c == L'?' || c == L'\0' || c == 0xFFFD) return;
    ansi_ = platform::EncodeAnsi(text);
    utf8_ = platform::EncodeUtf8(text);
    utf16le_ = ToFileEncoding(text, ENC_UTF16LE);
    utf16be_ = ToFileEncoding(text, ENC_UTF16BE);
    const AnsiPairs& pairs = AnsiPairs::Get();
    ansiExact_ = pairs.IsOnlyForm(text, ansi_);
    utf8Exact_ = platform::DecodeUtf8(utf8_) == text;
    // A character that ANSI text can show from several byte forms may stand in a file in a
    // form other than ansi_; a character that no ANSI bytes give never stands in one.
    usable_ = !utf8_.empty() && !utf16le_.empty() && (ansiExact_ || pairs.NeverDecoded(text));
}

bool LiteralPrefilter::MayContain(const std::wstring& path) const {
    const char* bytes = nullptr;
    std::size_t size = 0;
    return Check(path, &bytes, &size) != Verdict::Absent;
}

LiteralPrefilter::Verdict LiteralPrefilter::Check(const std::wstring& path, const char** bytes,
                                                  std::size_t* size) const {
    *bytes = nullptr;
    *size = 0;
    if (!usable_) return Verdict::Unknown;
    platform::EntryInfo info;
    if (!platform::GetEntryInfo(path, info)) return Verdict::Unknown;
    platform::MappedFile mapping;
    thread_local std::vector<char> buffer;
    const char* data = nullptr;
    std::size_t length = 0;
    const bool mapped = info.size >= kMappedFrom;
    if (mapped) {
        if (!mapping.Open(path)) return Verdict::Unknown;
        data = mapping.data();
        length = mapping.size();
    } else {
        if (!ReadInto(path, buffer, length)) return Verdict::Unknown;
        data = buffer.data();
    }
    if (length == 0) return Verdict::Absent;
    bool present = Contains(data, length, utf8_) || (ansi_ != utf8_ && Contains(data, length, ansi_));
    if (!present) {
        const bool marked =
            length >= 2 && ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '\xFE' && data[1] == '\xFF'));
        if (marked || std::memchr(data, 0, length) != nullptr)
            present = Contains(data, length, utf16le_) || Contains(data, length, utf16be_);
    }
    if (!present) return Verdict::Absent;
    if (!mapped) {
        *bytes = data;
        *size = length;
    }
    return Verdict::Present;
}
