// A plain-text search over the stored bytes of a small CP936 or UTF-8 file that records its
// hits exactly as the in-memory engine would (1-based lines, columns in characters, the
// decoded text of each line with a hit) while decoding only the lines that hold hits.
// Private to the engine sources; any thread.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

class CSearchFileItem;

// The result when the file must take the full path (UTF-16, bytes that do not decode).
constexpr int kByteSearchNotHandled = INT_MIN;

// `literal` is the text as typed; `ansi` and `utf8` are its bytes in CP936 and UTF-8, each
// empty unless it is the only byte form that decodes to the text.
// Returns the number of hits (the first only with firstOnly), -1 for a binary file, or
// kByteSearchNotHandled. Sets the item's encoding when handled.
int SearchLiteralInBytes(CSearchFileItem& item, const char* data, std::size_t size, const std::wstring& literal,
                         const std::string& ansi, const std::string& utf8, std::int32_t binaryThreshold,
                         bool firstOnly);
