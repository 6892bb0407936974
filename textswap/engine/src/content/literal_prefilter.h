// A cheap test that a file cannot hold a plain search text in any encoding the reader could
// decode it as, so that such a file is settled without being read and decoded. Only for
// text-mode searches whose text has no line break and no character that a failed decode
// produces ("?" or U+FFFD); a case-insensitive one only when its letters match nothing but
// their other ASCII case, which the byte forms then match in either case. A file that the
// bytes read so far make binary is settled after them, for jobs that do not search binary
// files. Private to the engine sources; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "literal_finder.h"
#include "platform/file_identity.h"

namespace textswap {

class LiteralPrefilter {
public:
    // Prepares the byte forms of `text`; Usable() is false when the test does not apply.
    LiteralPrefilter(const std::wstring& text, bool caseSensitive);
    bool Usable() const { return usable_; }

    // How the reader would judge a file: its binary threshold, and its memory cap (0: the
    // reader's own).
    struct Reading {
        std::int32_t binaryThreshold = 2;
        std::uint64_t memoryCap = 0;
    };
    // Absent: the file was read and holds none of the byte forms (and is not binary).
    // Binary: the bytes read so far make the file binary, as the reader would find it; the
    // rest was not read. Present: it may hold the text. Unknown: not usable, or the file
    // could not be read here.
    enum class Verdict { Absent, Present, Unknown, Binary };
    // With Present and a file small enough to be read whole, `bytes` and `size` give its
    // contents in a buffer of the calling thread, valid until its next call, and `identity`
    // the file as the read opened it; otherwise bytes is null.
    Verdict Check(const std::wstring& path, const Reading& reading, const char** bytes, std::size_t* size,
                  platform::FileIdentity* identity) const;

    // The text's bytes in CP936 and UTF-8 where they are the only byte form that decodes to
    // the text (what a search over stored bytes needs); empty otherwise.
    const std::string& ExactAnsiBytes() const { return ansiExact_ ? ansi_ : kNone; }
    const std::string& ExactUtf8Bytes() const { return utf8Exact_ ? utf8_ : kNone; }
    const std::string& ExactUtf16LeBytes() const { return utf16Exact_ ? utf16le_ : kNone; }
    const std::string& ExactUtf16BeBytes() const { return utf16Exact_ ? utf16be_ : kNone; }
    // For each byte form, 0x20 at the bytes of letters that match in either case and 0
    // elsewhere; empty for a case-sensitive search (see LiteralFinder).
    const std::string& AnsiFold() const { return ansiFold_; }
    const std::string& Utf8Fold() const { return utf8Fold_; }
    const std::string& Utf16LeFold() const { return utf16leFold_; }
    const std::string& Utf16BeFold() const { return utf16beFold_; }

private:
    class Scan;

    static inline const std::string kNone;
    bool usable_ = false;
    bool ansiExact_ = false;
    bool utf8Exact_ = false;
    bool utf16Exact_ = false;
    std::string ansi_;
    std::string utf8_;
    std::string utf16le_;
    std::string utf16be_;
    std::string ansiFold_;
    std::string utf8Fold_;
    std::string utf16leFold_;
    std::string utf16beFold_;
    // The forms' finders; the ANSI one only when its form differs from the UTF-8 one.
    LiteralFinder utf8Finder_{std::string()};
    LiteralFinder ansiFinder_{std::string()};
    LiteralFinder utf16leFinder_{std::string()};
    LiteralFinder utf16beFinder_{std::string()};
    bool ansiDiffers_ = false;
};

}  // namespace textswap
