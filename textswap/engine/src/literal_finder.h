// Finds a byte string by scanning for its rarest byte with memchr (vectorised in libc) and
// comparing the whole string only there. Script texts are mostly lower-case letters, spaces
// and CJK bytes, so an upper-case letter, a digit or a punctuation mark of the search text
// gives few candidates. Private to the engine sources; any thread.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace textswap {

class LiteralFinder {
public:
    explicit LiteralFinder(const std::string& needle) : needle_(needle) {
        int best = 1000;
        for (std::size_t i = 0; i < needle_.size(); ++i) {
            const int rank = Rank(static_cast<unsigned char>(needle_[i]));
            if (rank < best) {
                best = rank;
                rareIndex_ = i;
            }
        }
    }

    // The first occurrence in [pos, last), or last. REQUIRES: a non-empty needle.
    const char* Find(const char* pos, const char* last) const {
        const std::size_t n = needle_.size();
        if (n == 0 || static_cast<std::size_t>(last - pos) < n) return last;
        const char rare = needle_[rareIndex_];
        const char* scan = pos + rareIndex_;
        const char* scanEnd = last - (n - 1 - rareIndex_);
        while (scan < scanEnd) {
            const void* found = std::memchr(scan, rare, static_cast<std::size_t>(scanEnd - scan));
            if (!found) return last;
            const char* candidate = static_cast<const char*>(found) - rareIndex_;
            if (std::memcmp(candidate, needle_.data(), n) == 0) return candidate;
            scan = static_cast<const char*>(found) + 1;
        }
        return last;
    }

private:
    static int Rank(unsigned char c) {
        if (c >= 'a' && c <= 'z') return 80;
        if (c == ' ' || c == '\t') return 100;
        if (c == '\r' || c == '\n') return 90;
        if (c >= 0x80) return 60;
        if (c >= 'A' && c <= 'Z') return 30;
        if (c >= '0' && c <= '9') return 40;
        return c == 0 ? 70 : 20;
    }

    std::string needle_;
    std::size_t rareIndex_ = 0;
};

}  // namespace textswap
