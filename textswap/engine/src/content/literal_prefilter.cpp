// The byte forms are CP936, UTF-8 and UTF-16 in both byte orders. UTF-16 is only looked for
// in files that the reader could take for UTF-16: those with a mark or with a NUL byte. A
// file whose bytes read so far make it binary is settled there: the job does not search it.
// Files are read into a buffer of the thread rather than mapped: unmapping a view costs
// every processor a TLB flush, which stalls all workers when many small files go by. The
// platform layer has no call that reads into a caller's buffer, so this reads with POSIX.
#include "literal_prefilter.h"

#include "ansi_pairs.h"
#include "binary_probe.h"
#include "byte_buffer.h"
#include "expression_traits.h"
#include "literal_finder.h"
#include "mapped_text.h"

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
#include "textswap/file_read_hook.h"

namespace textswap {

namespace {

// Larger files are mapped, so that no thread keeps a buffer of more than some MiB.
constexpr std::size_t kMappedFrom = 8u << 20;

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

// Closes the file on every way out, a want of memory among them.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

bool Marked(const char* data, std::size_t length) {
    return length >= 2 && ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '\xFE' && data[1] == '\xFF'));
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
    if (!usable_) return;
    utf8Finder_ = LiteralFinder(utf8_, utf8Fold_);
    ansiDiffers_ = ansi_ != utf8_ || ansiFold_ != utf8Fold_;
    if (ansiDiffers_) ansiFinder_ = LiteralFinder(ansi_, ansiFold_);
    utf16leFinder_ = LiteralFinder(utf16le_, utf16leFold_);
    utf16beFinder_ = LiteralFinder(utf16be_, utf16beFold_);
}

// The file's bytes as they come in: the probe of the binary test, and the forms looked for
// in the bytes not yet searched (with the reach of the longest form back into the searched
// ones). The UTF-16 forms count once the file has a mark or a NUL byte: from then on all
// forms are looked for in one pass, and the bytes before are searched for the UTF-16 forms.
class LiteralPrefilter::Scan {
public:
    Scan(const LiteralPrefilter& forms, BinaryProbe& probe) : probe_(probe) {
        narrow_.Add(forms.utf8Finder_);
        all_.Add(forms.utf8Finder_);
        if (forms.ansiDiffers_) {
            narrow_.Add(forms.ansiFinder_);
            all_.Add(forms.ansiFinder_);
        }
        wideOnly_.Add(forms.utf16leFinder_);
        wideOnly_.Add(forms.utf16beFinder_);
        all_.Add(forms.utf16leFinder_);
        all_.Add(forms.utf16beFinder_);
    }

    // Takes in the first `available` bytes of the file; true when they make it binary.
    bool Step(const char* data, std::size_t available) {
        const std::size_t from = seen_;
        seen_ = available;
        if (!nul_ && std::memchr(data + from, 0, available - from) != nullptr) nul_ = true;
        if (nul_ && probe_.Feed(data, available)) return true;
        if (present_) return false;
        const char* last = data + available;
        if (!wide_ && (nul_ || Marked(data, available))) {
            wide_ = true;
            present_ = wideOnly_.FindAny(data, last) || narrow_.FindAny(Behind(data, from, narrow_), last);
        } else {
            const LiteralSetFinder& set = wide_ ? all_ : narrow_;
            present_ = set.FindAny(Behind(data, from, set), last);
        }
        return false;
    }
    bool present() const { return present_; }

private:
    static const char* Behind(const char* data, std::size_t from, const LiteralSetFinder& set) {
        return data + (from > set.Reach() ? from - set.Reach() : 0);
    }

    BinaryProbe& probe_;
    LiteralSetFinder narrow_;    // CP936 and UTF-8
    LiteralSetFinder wideOnly_;  // UTF-16 in both byte orders
    LiteralSetFinder all_;
    std::size_t seen_ = 0;
    bool nul_ = false;
    bool wide_ = false;
    bool present_ = false;
};

LiteralPrefilter::Verdict LiteralPrefilter::Check(const std::wstring& path, const Reading& reading, const char** bytes,
                                                  std::size_t* size, platform::FileIdentity* identity) const {
    *bytes = nullptr;
    *size = 0;
    if (!usable_) return Verdict::Unknown;
    // Only a regular file, never waiting on a pipe; a file it cannot open goes to the full path,
    // which says why.
    std::uint64_t expected = 0;
    platform::FileIdentity opened;
    const int fd = platform::OpenFileToRead(path, &expected, &opened);
    if (fd < 0) return Verdict::Unknown;
    FileDescriptor file(fd);
    FileOpenedToRead(path);
    const std::uint64_t memoryCap = ReaderMemoryCap(reading.memoryCap);

    if (expected >= kMappedFrom) {
        file.Close();
        // Pages are read in as the chunks are looked at; a file found to hold the text goes to
        // the full path, which reads it again.
        auto checkMapped = [&](const char* data, std::size_t length) {
            if (length == 0) return Verdict::Absent;
            BinaryProbe probe(DetectedLength(length, memoryCap), reading.binaryThreshold);
            Scan scan(*this, probe);
            for (std::size_t to = 0; to < length && !scan.present();) {
                to = std::min(length, to + kReadChunk);
                if (scan.Step(data, to)) return Verdict::Binary;
            }
            return scan.present() ? Verdict::Present : Verdict::Absent;
        };
        // A file cut short while it was read is judged again as it is then; one that keeps
        // changing is left to the full path, which reads what is there.
        for (int attempt = 0; attempt < platform::kMappingAttempts; ++attempt) {
            platform::MappedFile mapping;
            if (!mapping.Open(path)) return Verdict::Unknown;
            const Verdict verdict = checkMapped(mapping.data(), mapping.size());
            if (!mapping.CutShort()) return verdict;
        }
        return Verdict::Unknown;
    }

    // A regular file below kMappedFrom bytes into the buffer: one read when it is small, else
    // one per chunk until the size the open found or until it is found binary. A file that
    // gives more (one of /proc, which says 0, or one that grows meanwhile) is read no further,
    // as the mapping is: what lies beyond is the next job's.
    thread_local ByteBuffer buffer;
    BinaryProbe probe(DetectedLength(expected, memoryCap), reading.binaryThreshold);
    Scan scan(*this, probe);
    // Room for the whole file only once its first chunk did not make it binary.
    buffer.Reserve(static_cast<std::size_t>(std::min<std::uint64_t>(expected, kFirstReadChunk)));
    std::size_t length = 0;
    while (length < expected) {
        if (length > 0) buffer.Reserve(static_cast<std::size_t>(expected), length);
        const std::size_t chunk = length == 0 ? kFirstReadChunk : kReadChunk;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(expected - length, chunk));
        const ssize_t got = ::read(file.get(), buffer.bytes.get() + length, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Verdict::Unknown;
        if (got == 0) break;  // shortened since the open: judged by what it had
        length += static_cast<std::size_t>(got);
        if (scan.Step(buffer.bytes.get(), length)) return Verdict::Binary;
    }
    file.Close();
    if (length == 0 || !scan.present()) return Verdict::Absent;
    *bytes = buffer.bytes.get();
    *size = length;
    *identity = opened;
    return Verdict::Present;
}

}  // namespace textswap
