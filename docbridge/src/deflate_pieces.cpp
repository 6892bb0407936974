// The pieces are compressed into separate regions of the output, each as large as libdeflate's
// bound for it plus room for the joint, and moved together afterwards. Where a piece's last
// block ends inside a byte is known only by walking its blocks, which zlib's inflate does
// block by block (Z_BLOCK); the same walk finds every last-block mark to clear.
#include "docbridge/deflate_pieces.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace docbridge {

namespace {

constexpr int kMaxPieces = 8;
// An empty stored block after a piece: at most one byte for its header bits, then LEN and NLEN.
constexpr size_t kJointSize = 8;

std::atomic<int> extraThreadsInUse{0};

int ExtraThreadLimit() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 1 ? static_cast<int>(std::min(processors, 64u)) - 1 : 0;
}

// Clears the last-block mark of every block of a complete raw deflate stream, so that more
// blocks may follow it. Returns how many bits of its final byte are unused (0 to 7), or -1
// when the stream is damaged or does not end where its last block ends.
int ClearLastBlockMarks(unsigned char* stream, size_t size) {
  if (size == 0) return -1;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return -1;
  // The inflated bytes are not needed; they only pass through this window.
  std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[1 << 16]);
  int unusedBits = -1;
  if (scratch) {
    z.next_in = stream;
    z.avail_in = static_cast<uInt>(size);
    bool last = stream[0] & 1;
    stream[0] &= ~1u;
    for (;;) {
      z.next_out = scratch.get();
      z.avail_out = 1 << 16;
      const int status = inflate(&z, Z_BLOCK);
      if (status != Z_OK && status != Z_STREAM_END) break;
      if (z.data_type & 128) {  // just behind a block's end
        const int bits = z.data_type & 7;
        if (last) {
          if (z.next_in == stream + size) unusedBits = bits;
          break;
        }
        // The next block's mark is the first bit not yet used: in the byte inflate holds, or
        // the first byte it has not taken. inflate keeps its own copy of the bits it holds.
        if (bits != 0) {
          const unsigned char mark = static_cast<unsigned char>(0x100 >> bits);
          last = z.next_in[-1] & mark;
          z.next_in[-1] &= static_cast<unsigned char>(~mark);
        } else {
          if (z.avail_in == 0) break;
          last = z.next_in[0] & 1;
          z.next_in[0] &= ~1u;
        }
      }
      if (status == Z_STREAM_END) break;
    }
  }
  inflateEnd(&z);
  return unusedBits;
}

struct Piece {
  const unsigned char* data = nullptr;
  size_t length = 0;
  unsigned char* region = nullptr;
  size_t capacity = 0;
  size_t packed = 0;   // 0: failed
  int unusedBits = 0;  // of the packed stream's final byte
};

void CompressPiece(libdeflate_compressor* compressor, Piece* piece, bool final) {
  piece->packed = compressor ? libdeflate_deflate_compress(compressor, piece->data, piece->length,
                                                           piece->region, piece->capacity)
                             : 0;
  if (piece->packed == 0 || final) return;
  piece->unusedBits = ClearLastBlockMarks(piece->region, piece->packed);
  if (piece->unusedBits < 0) piece->packed = 0;
}

void CompressPieceWithOwnCompressor(int level, Piece* piece, bool final) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  CompressPiece(compressor, piece, final);
  if (compressor) libdeflate_free_compressor(compressor);
}

size_t PieceLength(size_t length, int pieces, int index) {
  const size_t base = length / static_cast<size_t>(pieces);
  return index + 1 < pieces ? base : length - base * static_cast<size_t>(pieces - 1);
}

}  // namespace

int ReserveDeflatePieces(size_t length) {
  const int wanted = static_cast<int>(std::min<size_t>(
                         kMaxPieces, std::max<size_t>(1, length / kDeflatePieceSize))) -
                     1;
  const int limit = ExtraThreadLimit();
  int inUse = extraThreadsInUse.load(std::memory_order_relaxed);
  int granted = 0;
  do {
    granted = std::min(wanted, limit - inUse);
    if (granted <= 0) return 1;
  } while (
      !extraThreadsInUse.compare_exchange_weak(inUse, inUse + granted, std::memory_order_relaxed));
  return 1 + granted;
}

void ReleaseDeflatePieces(int pieces) {
  if (pieces > 1) extraThreadsInUse.fetch_sub(pieces - 1, std::memory_order_relaxed);
}

size_t DeflatePiecesBound(size_t length, int pieces) {
  size_t bound = 0;
  for (int i = 0; i < pieces; ++i) {
    bound +=
        libdeflate_deflate_compress_bound(nullptr, PieceLength(length, pieces, i)) + kJointSize;
  }
  return bound;
}

size_t DeflateInPieces(libdeflate_compressor* compressor, int level, const unsigned char* data,
                       size_t length, int pieces, unsigned char* out, size_t capacity) {
  if (pieces <= 1) return libdeflate_deflate_compress(compressor, data, length, out, capacity);
  if (capacity < DeflatePiecesBound(length, pieces)) return 0;

  // Everything that allocates happens before the first thread starts, so nothing can throw
  // while threads run.
  std::vector<Piece> parts;
  std::vector<std::thread> threads;
  std::vector<int> leftOver;  // pieces whose thread could not be started
  try {
    parts.resize(static_cast<size_t>(pieces));
    threads.reserve(static_cast<size_t>(pieces - 1));
    leftOver.reserve(static_cast<size_t>(pieces - 1));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  size_t offset = 0, regionStart = 0;
  for (int i = 0; i < pieces; ++i) {
    Piece& piece = parts[static_cast<size_t>(i)];
    piece.data = data + offset;
    piece.length = PieceLength(length, pieces, i);
    piece.capacity = libdeflate_deflate_compress_bound(nullptr, piece.length);
    piece.region = out + regionStart;
    offset += piece.length;
    regionStart += piece.capacity + kJointSize;
  }

  for (int i = 1; i < pieces; ++i) {
    Piece* piece = &parts[static_cast<size_t>(i)];
    const bool final = i + 1 == pieces;
    try {
      threads.emplace_back(CompressPieceWithOwnCompressor, level, piece, final);
    } catch (...) {  // no thread to be had: the calling thread does the piece
      leftOver.push_back(i);
    }
  }
  CompressPiece(compressor, &parts[0], false);
  for (int i : leftOver) CompressPiece(compressor, &parts[static_cast<size_t>(i)], i + 1 == pieces);
  for (std::thread& thread : threads) thread.join();

  // Move the pieces together; a joint never reaches the next region, which starts kJointSize
  // beyond this one's bound.
  size_t written = 0;
  for (int i = 0; i < pieces; ++i) {
    const Piece& piece = parts[static_cast<size_t>(i)];
    if (piece.packed == 0) return 0;
    std::memmove(out + written, piece.region, piece.packed);
    written += piece.packed;
    if (i + 1 == pieces || piece.unusedBits == 0) continue;
    // An empty stored block: its three header bits (all 0) in the unused bits of the final
    // byte, or in a byte of its own when fewer than three are left, then LEN 0 and NLEN.
    out[written - 1] &= static_cast<unsigned char>(0xFF >> piece.unusedBits);
    if (piece.unusedBits < 3) out[written++] = 0;
    static constexpr unsigned char kEmptyStored[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(out + written, kEmptyStored, sizeof kEmptyStored);
    written += sizeof kEmptyStored;
  }
  return written;
}

}  // namespace docbridge
