// Reading a text file, guessing its encoding, indexing its lines, and encoding new text back.
//
// A file is read with one call when it fits under the memory cap (a quarter of the available
// physical memory); a larger ANSI or UTF-8 file is left to the mapping path with its encoding
// told from its first bytes. UTF-16 files are always read whole, since the mapping path
// searches them only in regular-expression mode. For a caller that skips binary files, a file
// comes in chunks and reading stops at the one that makes it binary.
#include "textswap/text_file_buffer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

#include <unistd.h>

#include "binary_probe.h"
#include "byte_scan.h"
#include "foundation/text_encoding.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "textswap/file_read_hook.h"

namespace textswap {

namespace {

constexpr std::uint64_t kFourGiB = 4ull << 30;

class FileCloser {
public:
    explicit FileCloser(std::FILE* f) : file_(f) {}
    ~FileCloser() {
        if (file_ != nullptr) std::fclose(file_);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    std::FILE* file_;
};

// Opens for reading; a file held by another program may be free a moment later, a missing
// one will not be. Only a regular file is opened, and without waiting, so a pipe can never
// hold a worker. A want of descriptors is left to the caller, which can wait for others to
// give theirs back. On failure errno says why; on success `size` is the file's size at the open
// and `identity` the opened file's.
std::FILE* OpenWithRetries(const std::wstring& path, std::uint64_t& size,
                           std::optional<platform::FileIdentity>& identity) {
    static const int kWaitsMs[] = {70, 120, 170, 220};
    for (int attempt = 0;; ++attempt) {
        platform::FileIdentity opened;
        const int fd = platform::OpenFileToRead(path, &size, &opened);
        if (fd >= 0) {
            std::FILE* f = ::fdopen(fd, "rb");
            if (f != nullptr) {
                identity = opened;
                return f;
            }
            ::close(fd);
            return nullptr;
        }
        if (attempt == 4 || platform::LastFailureWasShortage() || errno == ENOENT || errno == ENOTDIR ||
            errno == EISDIR || errno == ENXIO) {
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitsMs[attempt]));
    }
}

// Reads exactly `count` bytes. A file that ends sooner was shortened since its size was read.
bool ReadBytes(std::FILE* f, char* into, std::size_t count, int& failure) {
    if (count == 0 || std::fread(into, 1, count, f) == count) return true;
    failure = std::ferror(f) != 0 ? (errno != 0 ? errno : EIO) : kReadCutShort;
    return false;
}

enum class Filled { Read, Binary, Failed };

// Reads `count` bytes into `data`, which holds them afterwards. With a probe, chunk by chunk
// until the probe finds the file binary.
Filled FillBytes(std::FILE* f, std::string& data, std::size_t count, BinaryProbe* probe, int& failure) {
    if (probe == nullptr) {
        data.resize(count);
        return ReadBytes(f, data.data(), count, failure) ? Filled::Read : Filled::Failed;
    }
    while (data.size() < count) {
        const std::size_t at = data.size();
        // Room for the whole file only once its first chunk did not make it binary.
        if (at > 0) data.reserve(count);
        const std::size_t chunk = std::min(count - at, at == 0 ? kFirstReadChunk : kReadChunk);
        data.resize(at + chunk);
        if (!ReadBytes(f, data.data() + at, chunk, failure)) return Filled::Failed;
        if (probe->Feed(data.data(), data.size())) return Filled::Binary;
    }
    return Filled::Read;
}

bool IsRunning(const std::atomic<std::int32_t>* running) { return running == nullptr || running->load() != 0; }

void AppendUnitsLittleEndian(std::string& out, const std::u16string& units) {
    for (char16_t unit : units) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
}

void SwapPairs(std::string& bytes, std::size_t count) {
    for (std::size_t i = 0; i + 1 < count; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

}  // namespace

bool CTextFileBuffer::Read(const std::wstring& path, std::int32_t& encodingOut, bool forceUtf8,
                           const std::atomic<std::int32_t>* running) {
    encoding = ENC_UNKNOWN;
    encodingOut = ENC_UNKNOWN;
    data.clear();
    data.shrink_to_fit();
    size = 0;
    hasData = false;
    text.clear();
    lineEnds.clear();
    hasByteOrderMark = false;
    readFailure = 0;
    identity.reset();
    try {
        // No more than the size the open found is read: a file that gives more (one of /proc,
        // which says 0, or one that grows meanwhile) is read up to it, as the mapping is.
        std::uint64_t fileSize = 0;
        std::FILE* f = OpenWithRetries(path, fileSize, identity);
        if (f == nullptr) {
            readFailure = errno != 0 ? errno : EIO;
            return false;
        }
        FileCloser closer(f);
        FileOpenedToRead(path);
        std::size_t sep = path.rfind(platform::kSeparator);
        fileName = sep == std::wstring::npos ? path : path.substr(sep + 1);

        const std::uint64_t cap = ReaderMemoryCap(memoryCap);
        const std::uint64_t readLength = DetectedLength(fileSize, cap);
        BinaryProbe probe(readLength, binaryThreshold);
        BinaryProbe* const stopper = stopAtBinary ? &probe : nullptr;

        const Filled filled = FillBytes(f, data, static_cast<std::size_t>(readLength), stopper, readFailure);
        if (filled != Filled::Read) {
            data.clear();
            data.shrink_to_fit();
            if (filled == Filled::Binary) {
                encoding = ENC_BINARY;
                encodingOut = encoding;
            }
            return false;
        }
        if (readLength < fileSize) {
            encoding = DetectEncoding(data.data(), data.size());
            encodingOut = encoding;
            if (fileSize >= kFourGiB || encoding == ENC_BINARY || encoding == ENC_ANSI || encoding == ENC_UTF8) {
                data.clear();
                data.shrink_to_fit();
                return false;
            }
            // UTF-16: read the rest behind what is already there.
            data.resize(static_cast<std::size_t>(fileSize));
            if (!IsRunning(running) || !ReadBytes(f, data.data() + readLength, fileSize - readLength, readFailure)) {
                data.clear();
                data.shrink_to_fit();
                return false;
            }
        }
        size = data.size();
        hasData = size > 0;

        if (encoding == ENC_UNKNOWN) {
            encoding = DetectEncoding(data.data(), size);
            if (forceUtf8 && encoding != ENC_BINARY) encoding = ENC_UTF8;
        }

        const auto* b = reinterpret_cast<const unsigned char*>(data.data());
        switch (encoding) {
            case ENC_UTF16BE: SwapPairs(data, size); [[fallthrough]];
            case ENC_UTF16LE:
                // Only a real mark is dropped: a first unit U+00FF also starts with the byte FF.
                if (size > 1 && b[0] == 0xFF && b[1] == 0xFE) {
                    hasByteOrderMark = true;
                    text = DecodeBytes(data.data() + 2, size - 2, ENC_UTF16LE);
                } else {
                    text = DecodeBytes(data.data(), size, ENC_UTF16LE);
                }
                break;
            case ENC_UTF8:
                text = platform::DecodeUtf8(data.data(), size);
                if (!text.empty() && text[0] == 0xFEFF) {
                    text.erase(0, 1);
                    hasByteOrderMark = true;
                }
                break;
            case ENC_BINARY:
                if (forceUtf8) {
                    text = platform::DecodeUtf8(data.data(), size);
                    if (!text.empty() && text[0] == 0xFEFF) {
                        text.erase(0, 1);
                        hasByteOrderMark = true;
                    }
                    break;
                }
                [[fallthrough]];
            default: text = platform::DecodeAnsi(data.data(), size); break;
        }
        encodingOut = encoding;
        if (encoding == ENC_BINARY) return true;
        return BuildLineEnds(running);
    } catch (const std::bad_alloc&) {
        data.clear();
        text.clear();
        lineEnds.clear();
        // Said apart from other failures where it counts: a file whose encoding is not known yet.
        readFailure = ENOMEM;
        return false;
    }
}

std::int32_t CTextFileBuffer::DetectEncoding(const char* bytes, std::size_t n) const {
    return foundation::DetectEncoding(bytes, n, binaryThreshold);
}

bool CTextFileBuffer::BuildLineEnds(const std::atomic<std::int32_t>* running) {
    if (!hasData) return false;
    lineEnds.clear();
    if (text.empty()) return true;
    lineEnds.reserve(text.size() / 10);
    const std::size_t n = text.size();
    bool endedWithBreak = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!IsRunning(running)) break;
        const wchar_t c = text[i];
        if (c == L'\r' && i + 1 < n && text[i + 1] == L'\n') {
            ++i;
            lineEnds.push_back(static_cast<std::int32_t>(i));
            endedWithBreak = true;
        } else if (c == L'\r' || c == L'\n') {
            lineEnds.push_back(static_cast<std::int32_t>(i));
            endedWithBreak = true;
        } else {
            endedWithBreak = false;
        }
    }
    if (!endedWithBreak) lineEnds.push_back(static_cast<std::int32_t>(n));
    return true;
}

bool CTextFileBuffer::EncodeInto(const std::wstring& newText, std::string* bytes, bool& exact) const {
    bytes->clear();
    exact = true;
    try {
        switch (encoding) {
            case ENC_BINARY:
            case ENC_ANSI: *bytes = platform::EncodeAnsi(newText.data(), newText.size(), exact); return true;
            case ENC_UTF16LE:
            case ENC_UTF16BE:
                if (hasByteOrderMark) bytes->assign("\xFF\xFE", 2);
                AppendUnitsLittleEndian(*bytes, platform::EncodeUtf16(newText));
                if (encoding == ENC_UTF16BE) SwapPairs(*bytes, bytes->size());
                return true;
            case ENC_UTF8: {
                const std::size_t nul = newText.find(L'\0');
                if (hasByteOrderMark) bytes->assign("\xEF\xBB\xBF", 3);
                *bytes += platform::EncodeUtf8(newText.data(), nul == std::wstring::npos ? newText.size() : nul);
                return true;
            }
            default: return false;
        }
    } catch (const std::bad_alloc&) {
        bytes->clear();
        return false;
    }
}

bool CTextFileBuffer::Encode(const std::wstring& newText) {
    bool exact = true;
    hasData = EncodeInto(newText, &data, exact);
    size = data.size();
    if (hasData) {
        text = newText;
    } else {
        text.clear();
    }
    return exact;
}

bool CTextFileBuffer::Encode(std::wstring&& newText) {
    bool exact = true;
    hasData = EncodeInto(newText, &data, exact);
    size = data.size();
    if (hasData) {
        text = std::move(newText);
    } else {
        text.clear();
    }
    return exact;
}

bool CTextFileBuffer::WriteTo(const std::wstring& path) const {
    return hasData && WriteNewFile(path, data.data(), size);
}

namespace {
thread_local bool writeWasShort = false;
}  // namespace

bool WriteNewFile(const std::wstring& path, const char* bytes, std::size_t size) {
    if (platform::WriteFileToReplace(path, bytes, size)) return true;
    // Noted at once: the caller's clean-up after the failure sets errors of its own.
    if (platform::LastFailureWasShortage()) writeWasShort = true;
    return false;
}

bool TakeWriteShortage() { return std::exchange(writeWasShort, false); }

}  // namespace textswap
