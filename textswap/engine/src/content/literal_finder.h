// Finds a byte string by looking for two of its rarest bytes at their distance from each other
// and comparing the whole string only where both stand. Script texts are mostly lower-case
// letters, spaces and CJK bytes, so upper-case letters, digits and punctuation of the search
// text give few candidates; a pair of them gives far fewer than one, even where the commands
// of a script share single capitals with the search text. Private to the engine sources; any
// thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textswap {

class LiteralFinder {
public:
    explicit LiteralFinder(const std::string& needle) : LiteralFinder(needle, std::string()) {}

    // `fold`, when not empty, has the needle's length and 0x20 at each byte of an ASCII letter
    // that matches in either case (0 elsewhere): a byte b matches there when b | 0x20 is the
    // letter in lower case.
    LiteralFinder(const std::string& needle, const std::string& fold) : needle_(needle), fold_(fold) {
        for (std::size_t i = 0; i < fold_.size(); ++i)
            if (fold_[i] != 0) needle_[i] = static_cast<char>(needle_[i] | 0x20);
        if (fold_.find_first_not_of('\0') == std::string::npos) fold_.clear();
        int best = 1000;
        for (std::size_t i = 0; i < needle_.size(); ++i) {
            const int rank = RankAt(i);
            if (rank < best) {
                best = rank;
                rareIndex_ = i;
            }
        }
        // The second byte: the rarest at another place, another byte value first.
        int second = 2000;
        for (std::size_t i = 0; i < needle_.size(); ++i) {
            if (i == rareIndex_) continue;
            const int rank = RankAt(i) * 2 + (needle_[i] == needle_[rareIndex_]);
            if (rank < second) {
                second = rank;
                pairIndex_ = i;
            }
        }
    }

    // The first occurrence in [pos, last), or last. REQUIRES: a non-empty needle.
    const char* Find(const char* pos, const char* last) const {
        const std::size_t n = needle_.size();
        if (n == 0 || static_cast<std::size_t>(last - pos) < n) return last;
        const char* start = pos;
#if defined(__SSE2__)
        if (n >= 2) {
            // 64 places a step, tested once; each load stays inside [pos, last) because a
            // place is tried only when the whole needle fits behind it.
            const __m128i rare = _mm_set1_epi8(needle_[rareIndex_]);
            const __m128i pair = _mm_set1_epi8(needle_[pairIndex_]);
            const __m128i rareFold = _mm_set1_epi8(FoldAt(rareIndex_));
            const __m128i pairFold = _mm_set1_epi8(FoldAt(pairIndex_));
            const std::size_t rareAt = rareIndex_;  // locals, which the loads cannot alias
            const std::size_t pairAt = pairIndex_;
            for (; static_cast<std::size_t>(last - start) >= n + 63; start += 64) {
                unsigned masks[4];
                unsigned any = 0;
                for (int k = 0; k < 4; ++k) {
                    const __m128i a = _mm_or_si128(
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 16 * k + rareAt)), rareFold);
                    const __m128i b = _mm_or_si128(
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 16 * k + pairAt)), pairFold);
                    masks[k] = static_cast<unsigned>(
                        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, rare), _mm_cmpeq_epi8(b, pair))));
                    any |= masks[k];
                }
                if (any == 0) continue;
                for (int k = 0; k < 4; ++k) {
                    for (unsigned mask = masks[k]; mask != 0; mask &= mask - 1) {
                        const char* candidate = start + 16 * k + __builtin_ctz(mask);
                        if (MatchesAt(candidate)) return candidate;
                    }
                }
            }
        }
#endif
        // The places the blocks left, or all of them: memchr for the rarest byte.
        const char rare = needle_[rareIndex_];
        const char* scan = start + rareIndex_;
        const char* scanEnd = last - (n - 1 - rareIndex_);
        if (FoldAt(rareIndex_) != 0) {  // a letter of either case: no memchr for it
            for (; scan < scanEnd; ++scan)
                if ((*scan | 0x20) == rare && MatchesAt(scan - rareIndex_)) return scan - rareIndex_;
            return last;
        }
        while (scan < scanEnd) {
            const void* found = std::memchr(scan, rare, static_cast<std::size_t>(scanEnd - scan));
            if (!found) return last;
            const char* candidate = static_cast<const char*>(found) - rareIndex_;
            if (MatchesAt(candidate)) return candidate;
            scan = static_cast<const char*>(found) + 1;
        }
        return last;
    }

    std::size_t size() const { return needle_.size(); }

private:
    friend class LiteralSetFinder;

    char FoldAt(std::size_t i) const { return fold_.empty() ? 0 : fold_[i]; }

    // Whether the needle stands at `candidate`, folded letters in either case.
    bool MatchesAt(const char* candidate) const {
        if (fold_.empty()) return std::memcmp(candidate, needle_.data(), needle_.size()) == 0;
        for (std::size_t i = 0; i < needle_.size(); ++i)
            if ((candidate[i] | fold_[i]) != needle_[i]) return false;
        return true;
    }

    // A folded letter is as common as its lower-case form.
    int RankAt(std::size_t i) const {
        return FoldAt(i) != 0 ? Rank('a') : Rank(static_cast<unsigned char>(needle_[i]));
    }

    static int Rank(unsigned char c) {
        // Lower-case letters by how common they are in English words, which script commands
        // and labels are made of: "e" most, "z" least.
        static constexpr char kByUse[] = "etaoinshrdlcumwfgypbvkjxqz";
        if (c >= 'a' && c <= 'z') {
            int index = 0;
            while (kByUse[index] != static_cast<char>(c)) ++index;
            return 90 - index / 2;
        }
        if (c == ' ' || c == '\t') return 100;
        if (c == '\r' || c == '\n') return 90;
        if (c >= 0x80) return 60;
        if (c >= 'A' && c <= 'Z') return 30;
        if (c >= '0' && c <= '9') return 40;
        // NUL is the high byte of every ASCII unit in UTF-16 text, the only place it is looked for.
        return c == 0 ? 95 : 20;
    }

    std::string needle_;  // folded letters in lower case
    std::string fold_;    // empty when no letter folds
    std::size_t rareIndex_ = 0;
    std::size_t pairIndex_ = 0;
};

// Whether any of a few byte strings occurs in a range, in one pass over its bytes: each block
// of places is tested for every string's pair of rare bytes before the next block is loaded.
// The finders must outlive the set.
class LiteralSetFinder {
public:
    static constexpr std::size_t kMaxFinders = 4;

    // REQUIRES: fewer than kMaxFinders finders so far, each with a non-empty needle.
    void Add(const LiteralFinder& finder) {
        finders_[count_++] = &finder;
        longest_ = std::max(longest_, finder.size());
        shortest_ = count_ == 1 ? finder.size() : std::min(shortest_, finder.size());
    }
    bool empty() const { return count_ == 0; }
    // The longest string's length less one: how far an occurrence may reach back before a place.
    std::size_t Reach() const { return longest_ > 0 ? longest_ - 1 : 0; }

    // True when one of the strings lies wholly inside [pos, last).
    bool FindAny(const char* pos, const char* last) const {
        const char* start = pos;
#if defined(__SSE2__)
        if (shortest_ >= 2) {
            __m128i rare[kMaxFinders], pair[kMaxFinders], rareFold[kMaxFinders], pairFold[kMaxFinders];
            for (std::size_t f = 0; f < count_; ++f) {
                const LiteralFinder& finder = *finders_[f];
                rare[f] = _mm_set1_epi8(finder.needle_[finder.rareIndex_]);
                pair[f] = _mm_set1_epi8(finder.needle_[finder.pairIndex_]);
                rareFold[f] = _mm_set1_epi8(finder.FoldAt(finder.rareIndex_));
                pairFold[f] = _mm_set1_epi8(finder.FoldAt(finder.pairIndex_));
            }
            // As in LiteralFinder::Find, with room behind every place for the longest string.
            for (; last - start >= static_cast<std::ptrdiff_t>(longest_ + 63); start += 64) {
                for (std::size_t f = 0; f < count_; ++f) {
                    const LiteralFinder& finder = *finders_[f];
                    unsigned masks[4];
                    unsigned any = 0;
                    for (int k = 0; k < 4; ++k) {
                        const __m128i a = _mm_or_si128(
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 16 * k + finder.rareIndex_)),
                            rareFold[f]);
                        const __m128i b = _mm_or_si128(
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 16 * k + finder.pairIndex_)),
                            pairFold[f]);
                        masks[k] = static_cast<unsigned>(
                            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, rare[f]), _mm_cmpeq_epi8(b, pair[f]))));
                        any |= masks[k];
                    }
                    if (any == 0) continue;
                    for (int k = 0; k < 4; ++k)
                        for (unsigned mask = masks[k]; mask != 0; mask &= mask - 1)
                            if (finder.MatchesAt(start + 16 * k + __builtin_ctz(mask))) return true;
                }
            }
        }
#endif
        for (std::size_t f = 0; f < count_; ++f)
            if (finders_[f]->Find(start, last) != last) return true;
        return false;
    }

private:
    const LiteralFinder* finders_[kMaxFinders] = {};
    std::size_t count_ = 0;
    std::size_t longest_ = 0;
    std::size_t shortest_ = 0;
};

}  // namespace textswap
