// Helpers of the engine that searches a file's stored bytes through a mapping: texts turned
// into the bytes of a file encoding, wide texts turned into UTF-16 units (one unit per
// wchar_t, so that offsets stay unit-exact), and the index of line starts built over the
// mapped text after a search. Pure functions and per-call objects; any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace textswap {

// The text in the bytes of an EncodingCode: ANSI (CP936) and UTF-8 end at the first NUL of
// the result; UTF-16 LE as byte pairs; UTF-16 BE with every unit byte-swapped. Any other
// code, or an empty text, gives "".
std::string ToFileEncoding(const std::wstring& text, std::int32_t code);

// True when ToFileEncoding gives every character of the text (up to its first NUL) its own
// form; false when CP936 has none for some character and would hold "?" instead.
bool HasFileEncodingForm(const std::wstring& text, std::int32_t code);

// The UTF-16 units of a wide text, one unit per wchar_t (characters past U+FFFF become a
// surrogate pair); with swap, the two bytes of every unit exchanged.
std::wstring ToUtf16Units(const std::wstring& text, bool swap);

// Line starts of a mapped text: one entry per terminator (CR LF, lone CR, lone LF) holding
// the offset just after it, and the text length when the text does not end with one.
// Line n (1-based) runs from entry n-2 (0 for line 1) up to entry n-1.
class LineStartIndex {
public:
    // Texts at least this long poll the running flag before every unit.
    static constexpr std::size_t kPolledLength = 0x10000000;

    // Bytes (byte form). Stops when `running` is cleared, for long texts.
    void Build(const char* first, const char* last, const std::atomic<std::int32_t>* running);
    // UTF-16 units stored little-endian at `bytes`, `units` of them (UTF-16 form).
    void BuildUnits(const char* bytes, std::size_t units, const std::atomic<std::int32_t>* running);

    // 1 + the number of entries not greater than offset; 0 for an empty index.
    std::uint32_t LineOf(std::size_t offset) const;

    std::vector<std::uint32_t> entries;
    bool complete = true;  // false when a stop ended the pass early
};

}  // namespace textswap
