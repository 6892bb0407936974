// A plain-text search over the stored bytes of a small CP936, UTF-8 or UTF-16 file that records its
// hits exactly as the in-memory engine would (1-based lines, columns in characters, the
// decoded text of each line with a hit) while decoding only the lines that hold hits.
// Private to the engine sources; any thread.
#pragma once

#include <bitset>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace textswap {

class CSearchFileItem;

// The result when the file must take the full path (bytes that do not decode one character
// per sequence, a search text without an exact form in the file's encoding).
constexpr int kByteSearchNotHandled = INT_MIN;

// The bytes of the search text in each encoding, each empty unless it is the only byte form
// that decodes to the text; with the fold mask of each (LiteralFinder), empty when the
// search is case-sensitive.
struct LiteralForms {
    const std::string& ansi;
    const std::string& utf8;
    const std::string& utf16le;
    const std::string& utf16be;
    const std::string& ansiFold;
    const std::string& utf8Fold;
    const std::string& utf16leFold;
    const std::string& utf16beFold;
    // Whole words: the ASCII word characters, where no other character is one; a hit counts
    // only where the characters on either side of it are none. Null: any hit counts.
    const std::bitset<128>* wordCharacters = nullptr;
};

// The encoding the reader detects in the bytes; a binary file's is also set in the item.
std::int32_t DetectBytesEncoding(CSearchFileItem& item, const char* data, std::size_t size,
                                 std::int32_t binaryThreshold);

// `literal` is the text as typed. Returns the number of hits (the first only with
// firstOnly), -1 for a binary file, or kByteSearchNotHandled. Sets the item's encoding when
// handled.
int SearchLiteralInBytes(CSearchFileItem& item, const char* data, std::size_t size, const std::wstring& literal,
                         const LiteralForms& forms, std::int32_t binaryThreshold, bool firstOnly);
// The same over bytes whose encoding the caller has detected (not binary). `hitOffsets`,
// when given, receives the byte offset of each hit from the start of the data; it is left
// empty when the file is not handled.
int SearchLiteralInBytes(CSearchFileItem& item, const char* data, std::size_t size, std::int32_t encoding,
                         const std::wstring& literal, const LiteralForms& forms, bool firstOnly,
                         std::vector<std::size_t>* hitOffsets);

}  // namespace textswap
