// The byte forms are CP936, UTF-8 and UTF-16 in both byte orders. UTF-16 is only looked for
// in files that the reader could take for UTF-16: those with a mark or with a NUL byte.
// Files are read into a buffer of the thread rather than mapped: unmapping a view costs
// every processor a TLB flush, which stalls all workers when many small files go by. The
// platform layer has no call that reads into a caller's buffer, so this reads with POSIX.
#include "literal_prefilter.h"

#include "ansi_pairs.h"
#include "byte_buffer.h"
#include "expression_traits.h"
#include "literal_finder.h"
#include "mapped_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/mapping.h"
#include "textswap/encoding.h"

namespace textswap {

namespace {

// Larger files are mapped, so that no thread keeps a buffer of more than some MiB.
constexpr std::size_t kMappedFrom = 8u << 20;

bool Contains(const char* data, std::size_t size, const std::string& needle, const std::string& fold) {
    if (needle.empty() || needle.size() > size) return false;
    return LiteralFinder(needle, fold).Find(data, data + size) != data + size;
}

// The fold mask of `text`'s form in `encoding`: 0x20 at the byte of each folded letter. The
// encoders are stateless, so the form is the forms of the characters one after another.
std::string FoldMask(const CaseFold& fold, const std::wstring& text, std::int32_t encoding) {
    std::string mask;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string form = ToFileEncoding(std::wstring(1, text[i]), encoding);
        std::string part(form.size(), '\0');
        // A letter's one byte; in UTF-16 the low byte of its unit.
        if (fold.folds[i] && !part.empty()) part[encoding == ENC_UTF16BE ? part.size() - 1 : 0] = 0x20;
        mask += part;
    }
    return mask;
}

enum class ReadResult { Read, Large, Failed };

// A regular file below kMappedFrom bytes whole into the buffer: one open, one fstat and, for
// a file that does not change meanwhile, one read.
ReadResult ReadSmallFile(const std::wstring& path, ByteBuffer& buffer, std::size_t& size) {
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(platform::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ReadResult::Failed;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadResult::Failed;
    }
    const auto expected = static_cast<std::uint64_t>(info.st_size);
    if (expected >= kMappedFrom) {
        ::close(fd);
        return ReadResult::Large;
    }
    buffer.Reserve(static_cast<std::size_t>(expected) + 1);
    size = 0;
    for (;;) {
        if (size == buffer.capacity) buffer.Reserve(buffer.capacity * 2, size);  // the file grew since fstat
        const ssize_t got = ::read(fd, buffer.bytes.get() + size, buffer.capacity - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return ReadResult::Failed;
        }
        size += static_cast<std::size_t>(got);
        // A short read that reaches the size fstat gave is the end of the file.
        if (got == 0 || (size >= expected && size < buffer.capacity)) break;
    }
    ::close(fd);
    return ReadResult::Read;
}

}  // namespace

LiteralPrefilter::LiteralPrefilter(const std::wstring& typed, bool caseSensitive) {
    if (typed.empty()) return;
    for (const wchar_t c : typed)
        if (c == L'\r' || c == L'\n' || c == L'?' || c == L'\0' || c == 0xFFFD) return;
    // Case-insensitive: the forms of the text in lower case, whose letters match either case.
    CaseFold fold;
    if (!caseSensitive) {
        fold = FoldAsciiCase(typed);
        if (!fold.usable) return;
    }
    const std::wstring& text = caseSensitive ? typed : fold.lower;
    ansi_ = platform::EncodeAnsi(text);
    utf8_ = platform::EncodeUtf8(text);
    utf16le_ = ToFileEncoding(text, ENC_UTF16LE);
    utf16be_ = ToFileEncoding(text, ENC_UTF16BE);
    const AnsiPairs& pairs = AnsiPairs::Get();
    ansiExact_ = pairs.IsOnlyForm(text, ansi_);
    utf8Exact_ = platform::DecodeUtf8(utf8_) == text;
    utf16Exact_ = DecodeBytes(utf16le_.data(), utf16le_.size(), ENC_UTF16LE) == text;
    if (!caseSensitive) {
        // Each letter has one byte form in each case, so the text in upper case must be as exact.
        ansiExact_ = ansiExact_ && pairs.IsOnlyForm(fold.upper, platform::EncodeAnsi(fold.upper));
        ansiFold_ = FoldMask(fold, text, ENC_ANSI);
        utf8Fold_ = FoldMask(fold, text, ENC_UTF8);
        utf16leFold_ = FoldMask(fold, text, ENC_UTF16LE);
        utf16beFold_ = FoldMask(fold, text, ENC_UTF16BE);
        // The masks must line up with the forms, byte for byte.
        if (ansiFold_.size() != ansi_.size() || utf8Fold_.size() != utf8_.size() ||
            utf16leFold_.size() != utf16le_.size() || utf16beFold_.size() != utf16be_.size())
            return;
    }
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
    thread_local ByteBuffer buffer;
    platform::MappedFile mapping;
    const char* data = nullptr;
    std::size_t length = 0;
    const ReadResult read = ReadSmallFile(path, buffer, length);
    if (read == ReadResult::Failed) return Verdict::Unknown;
    const bool mapped = read == ReadResult::Large;
    if (mapped) {
        if (!mapping.Open(path)) return Verdict::Unknown;
        data = mapping.data();
        length = mapping.size();
    } else {
        data = buffer.bytes.get();
    }
    if (length == 0) return Verdict::Absent;
    bool present = Contains(data, length, utf8_, utf8Fold_) ||
                   ((ansi_ != utf8_ || ansiFold_ != utf8Fold_) && Contains(data, length, ansi_, ansiFold_));
    if (!present) {
        const bool marked =
            length >= 2 && ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '\xFE' && data[1] == '\xFF'));
        if (marked || std::memchr(data, 0, length) != nullptr)
            present = Contains(data, length, utf16le_, utf16leFold_) || Contains(data, length, utf16be_, utf16beFold_);
    }
    if (!present) return Verdict::Absent;
    if (!mapped) {
        *bytes = data;
        *size = length;
    }
    return Verdict::Present;
}

}  // namespace textswap
