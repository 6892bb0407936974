// One text file in memory: its bytes, the encoding guessed from them, the decoded text and
// the index of its line ends; after a replacement, the new text encoded back into the file's
// encoding (with the byte-order mark the file had) and written to a new file.
//
// One buffer per file and per worker call; not shared between threads. Read and
// BuildLineEnds poll the engine's `running` flag so that a stop does not wait for a long file.
#pragma once

#include <cerrno>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "textswap/encoding.h"

namespace textswap {

class CTextFileBuffer {
public:
    // Reads the file, no more than the size its open found. True when its text is in memory
    // (decoded, or binary). False when it could not be opened or read (`encoding` 0,
    // `readFailure` why), is larger than the memory cap (`encoding` the code detected over its
    // first bytes; the caller then searches it through a mapping), or, with `stopAtBinary`,
    // was found binary before its end (`encoding` ENC_BINARY).
    bool Read(const std::wstring& path, std::int32_t& encoding, bool forceUtf8,
              const std::atomic<std::int32_t>* running);
    // Guesses the encoding of bytes (never 0), using `binaryThreshold`.
    std::int32_t DetectEncoding(const char* bytes, std::size_t count) const;
    // Rebuilds `lineEnds` over `text`. False when there is no data; stops early (keeping what
    // it has) when `running` is cleared.
    bool BuildLineEnds(const std::atomic<std::int32_t>* running);
    // Encodes `newText` into `data` in the buffer's encoding; `text` becomes `newText` when
    // data exists, else "". UTF-8 stops at the first NUL; ANSI and UTF-16 keep every character.
    // False when some character has no form in the encoding (CP936 then holds "?" for it):
    // such data must not be written over the file.
    bool Encode(const std::wstring& newText);
    // Encode taking the new text over instead of copying it.
    bool Encode(std::wstring&& newText);
    // The bytes Encode would store for `newText`, into *bytes, leaving the buffer as it is;
    // false (and *bytes empty) for an encoding that cannot be written or when memory runs
    // out. `exact` as Encode's result.
    bool EncodeInto(const std::wstring& newText, std::string* bytes, bool& exact) const;
    // Writes `data` to a new file at `path` (replacing one). False without data or on failure.
    bool WriteTo(const std::wstring& path) const;

    std::string data;                    // the file's bytes, or the encoded new text
    std::size_t size = 0;                // valid bytes in data
    bool hasData = false;                // data holds a file or an encoding (possibly of 0 bytes)
    std::wstring text;                   // the decoded text
    std::vector<std::int32_t> lineEnds;  // index of the last character of each line break
    std::int32_t encoding = ENC_UNKNOWN;
    std::wstring fileName;
    bool hasByteOrderMark = false;
    std::int32_t binaryThreshold = 2;  // zero 16-bit units above which a file is binary

    // Bytes a file may have to be read into memory; 0 means a quarter of the physical memory
    // available at the time of the read. Tests set it to exercise the large-file path.
    std::uint64_t memoryCap = 0;
    // Read stops as soon as the bytes read make the file binary, for a caller that would not
    // search it.
    bool stopAtBinary = false;
    // Why the last Read could not read the file (`encoding` 0): the errno of the failed call
    // (ENOMEM also when memory ran out on the way), or kReadCutShort when the file ended
    // before the size found at its open.
    int readFailure = 0;
    // The file as the last Read opened it; none when it could not be opened.
    std::optional<platform::FileIdentity> identity;
    // The last Read could not open the file for want of descriptors: it may open once other
    // work has given its descriptors back.
    bool ShortOfDescriptors() const { return readFailure == EMFILE || readFailure == ENFILE; }
};

// The readFailure of a file that was shortened while it was read.
inline constexpr int kReadCutShort = -1;

// Writes `size` bytes to a new file at `path` (replacing one). False on failure.
bool WriteNewFile(const std::wstring& path, const char* bytes, std::size_t size);
// Whether a WriteNewFile of the calling thread failed for want of descriptors or room since
// the last call; the next call answers false until another such failure.
bool TakeWriteShortage();

}  // namespace textswap
