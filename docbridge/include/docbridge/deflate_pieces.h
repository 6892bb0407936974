// Raw deflate of one whole buffer on several threads: the buffer is cut into pieces, each piece
// is compressed by libdeflate on its own thread, and the pieces are joined into one ordinary
// deflate stream (the last-block marks of all but the final piece cleared, each piece closed
// with an empty stored block to reach a byte boundary), so any zip reader inflates it as one.
// A piece starts without the history of the one before it, which costs a few bytes per piece.
//
// Used by the zip writer for large entries; any thread. The extra threads of all calls in the
// process together stay below the machine's processor count, so hosts that already run several
// documents at once are not flooded with threads.
#pragma once

#include <cstddef>

struct libdeflate_compressor;

namespace docbridge {

// Entries below this are compressed in one piece: threads would not pay for themselves.
inline constexpr size_t kDeflatePieceSize = size_t(2) << 20;

// How many pieces `length` bytes are cut into now (1 to 8): one per processor the call may
// take, every piece at least kDeflatePieceSize. REQUIRES: a later ReleaseDeflatePieces(result).
int ReserveDeflatePieces(size_t length);
// Returns the threads of a ReserveDeflatePieces result.
void ReleaseDeflatePieces(int pieces);

// The output capacity DeflateInPieces needs for `length` bytes in `pieces` pieces.
size_t DeflatePiecesBound(size_t length, int pieces);

// Compresses data[0, length) into `out` (capacity DeflatePiecesBound(length, pieces)) as one
// raw deflate stream at `level`; the calling thread compresses the first piece with
// `compressor` (made at `level`), pieces - 1 threads the rest. Returns the stream's length,
// or 0 when memory or a thread runs out (nothing usable is left in `out` then).
// REQUIRES: length > 0, 1 <= pieces <= 8.
size_t DeflateInPieces(libdeflate_compressor* compressor, int level, const unsigned char* data,
                       size_t length, int pieces, unsigned char* out, size_t capacity);

}  // namespace docbridge
