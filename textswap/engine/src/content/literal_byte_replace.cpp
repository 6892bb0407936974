// The rewrite from the stored bytes equals the rewrite from the decoded text because the
// encoders are stateless (the encoding of a text is the encodings of its pieces one after
// the other) and the file is taken only when its own bytes come back from encoding its
// decoded text; everything else goes the full way.
#include "literal_byte_replace.h"

#include "ansi_pairs.h"
#include "byte_buffer.h"
#include "byte_scan.h"

#include <cstring>
#include <vector>

#include "textswap/encoding.h"
#include "textswap/search_file_item.h"
#include "textswap/text_file_buffer.h"
#include "textswap/write_failures.h"

namespace textswap {

namespace {

// Output buffers up to this size stay with their thread for the next file.
constexpr std::size_t kKeptOutput = 16u << 20;

bool IsHighSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Every surrogate in a pair and no odd byte at the end: the decoder turns neither into the
// text it came from.
bool UnitsRoundTrip(const unsigned char* b, std::size_t size, bool bigEndian) {
    if (size % 2 != 0) return false;
    const std::size_t count = size / 2;
    const auto at = [&](std::size_t i) -> unsigned {
        return bigEndian ? b[2 * i] << 8 | b[2 * i + 1] : b[2 * i + 1] << 8 | b[2 * i];
    };
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned u = at(i);
        if (IsLowSurrogate(u)) return false;
        if (IsHighSurrogate(u)) {
            if (i + 1 >= count || !IsLowSurrogate(at(i + 1))) return false;
            ++i;
        }
    }
    return true;
}

}  // namespace

bool BytesRoundTrip(const char* data, std::size_t size, std::int32_t encoding) {
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    switch (encoding) {
        case ENC_ANSI: return AnsiPairs::Get().IsExact() && AnsiPairs::Get().RoundTrips(b, b + size);
        case ENC_UTF8:  // the encoder stops at a NUL
            return std::memchr(data, 0, size) == nullptr && byte_scan::IsStrictUtf8(b, size);
        case ENC_UTF16LE:
        case ENC_UTF16BE: return UnitsRoundTrip(b, size, encoding == ENC_UTF16BE);
        default: return false;
    }
}

namespace {

// A replacement that encodes on its own as it would inside the text: no NUL (the UTF-8
// encoder would end the whole text there) and only characters that are code points.
bool EncodesAlone(const std::wstring& text) {
    for (const wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u == 0 || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return false;
    }
    return true;
}

const std::string& NeedleFor(const LiteralForms& forms, std::int32_t encoding) {
    switch (encoding) {
        case ENC_UTF8: return forms.utf8;
        case ENC_UTF16LE: return forms.utf16le;
        case ENC_UTF16BE: return forms.utf16be;
        default: return forms.ansi;
    }
}

class Output {
public:
    explicit Output(ByteBuffer& buffer, std::size_t expected) : buffer_(buffer) { buffer_.Reserve(expected); }
    void Append(const char* bytes, std::size_t count) {
        if (count == 0) return;
        buffer_.Reserve(used_ + count, used_);
        std::memcpy(buffer_.bytes.get() + used_, bytes, count);
        used_ += count;
    }
    const char* Data() const { return buffer_.bytes.get(); }
    std::size_t Size() const { return used_; }

private:
    ByteBuffer& buffer_;
    std::size_t used_ = 0;
};

}  // namespace

int ReplaceLiteralInBytes(CSearchFileItem& item, const char* data, std::size_t size, const std::wstring& literal,
                          const LiteralForms& forms, std::int32_t binaryThreshold, bool firstOnly,
                          CSequenceTemplate<wchar_t>& replacement, const std::atomic<std::int32_t>& running,
                          const CommitBytes& commit) {
    const std::int32_t encoding = DetectBytesEncoding(item, data, size, binaryThreshold);
    if (encoding == ENC_BINARY) return -1;
    if (!BytesRoundTrip(data, size, encoding)) return kByteSearchNotHandled;
    {
        // Sequence fields change only digits from one hit to the next.
        CSequenceTemplate<wchar_t> probe = replacement;
        if (!EncodesAlone(probe.FormatPlain())) return kByteSearchNotHandled;
    }

    std::vector<std::size_t> offsets;
    const int hits = SearchLiteralInBytes(item, data, size, encoding, literal, forms, firstOnly, &offsets);
    if (hits <= 0) return hits;
    if (running.load() == 0) {
        item.errorText = kStoppedBeforeRewrite;
        return -1;
    }

    CTextFileBuffer encoder;
    encoder.encoding = encoding;  // no mark: the file's own stays in front of the first hit
    const std::size_t needle = NeedleFor(forms, encoding).size();
    thread_local ByteBuffer outBuffer;
    // A replacement much longer than the text can make one file's output large: not kept.
    struct Trim {
        ByteBuffer& buffer;
        ~Trim() {
            if (buffer.capacity > kKeptOutput) buffer = ByteBuffer();
        }
    } trim{outBuffer};
    Output out(outBuffer, size + size / 16);
    std::string piece;
    bool pieceReady = false;
    bool exact = true;
    std::size_t copied = 0;
    for (const std::size_t offset : offsets) {
        out.Append(data + copied, offset - copied);
        if (!pieceReady || !replacement.fields.empty()) {
            bool pieceExact = true;
            if (!encoder.EncodeInto(replacement.FormatPlain(), &piece, pieceExact)) {
                item.errorText = kOutOfMemoryUnchanged;
                return -1;
            }
            exact = exact && pieceExact;
            pieceReady = true;
        }
        out.Append(piece.data(), piece.size());
        copied = offset + needle;
    }
    out.Append(data + copied, size - copied);
    if (!exact) {
        // Writing would put "?" where the replacement has a character the file cannot hold.
        item.errorText = kUnencodableReplacementText;
        return -1;
    }
    return commit(out.Data(), out.Size()) ? hits : -1;
}

}  // namespace textswap
