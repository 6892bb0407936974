// A plain-text replace over the stored bytes of a small CP936, UTF-8 or UTF-16 file whose
// decoded text encodes back to exactly those bytes. Its hits are recorded as the byte search
// records them, and its new contents are the stored bytes with each hit's bytes replaced by
// the replacement in the file's encoding: what encoding the replaced text would give, made
// without decoding the file. Private to the engine sources; any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "literal_byte_search.h"
#include "textswap/sequence_template.h"

namespace textswap {

// True when encoding the text that the reader decodes from the bytes of an `encoding` file
// (ANSI, UTF-8, or UTF-16 LE or BE) gives the bytes back; false also when that is unsure.
bool BytesRoundTrip(const char* data, std::size_t size, std::int32_t encoding);

// Writes the new contents over the file; false when nothing was changed.
using CommitBytes = std::function<bool(const char* bytes, std::size_t size)>;

// `literal` is the text as typed and `replacement` the job's template with this file's
// placeholders. Returns the number of hits (the file rewritten when there are any and the job
// still runs), -1 for a binary file, a replacement the encoding cannot hold (the file is left
// as it is and its errorText says why) or a failed commit, or kByteSearchNotHandled (nothing
// recorded) when the file must take the full path.
int ReplaceLiteralInBytes(CSearchFileItem& item, const char* data, std::size_t size, const std::wstring& literal,
                          const LiteralForms& forms, std::int32_t binaryThreshold, bool firstOnly,
                          CSequenceTemplate<wchar_t>& replacement, const std::atomic<std::int32_t>& running,
                          const CommitBytes& commit);

}  // namespace textswap
