// The bytes of a hit (its line or its matched text) as the window shows them: in the
// encoding found for the hit's file. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

// Bytes of a file whose encoding is `encoding` (a foundation::EncodingCode) as wide text:
// UTF-8 for a UTF-8 file (a byte-order mark dropped), CP936 for every other file.
std::wstring HitBytesToWide(const std::string& bytes, std::int32_t encoding);
