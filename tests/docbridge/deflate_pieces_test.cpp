// Deflate on several threads: the joined pieces must be one ordinary raw deflate stream that
// independent inflaters (zlib, libdeflate, python's zipfile) read back whole.
#include <gtest/gtest.h>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "docbridge/deflate_pieces.h"
#include "docbridge/zip_entry.h"
#include "test_support.h"

namespace docbridge {
namespace {

// Shared-strings-like text: compresses well, with blocks of every kind of length.
std::string SharedStringsText(size_t size) {
  // A fixed seed makes every run build the same text, so a failing case repeats exactly.
  std::mt19937 random(19);
  static const char* const kWords[] = {"屠龙刀", "倚天剑", "item_", "攻击",
                                       "魔法",   " +7",    "<t>",   "</t>"};
  std::string text = "<sst>";
  while (text.size() < size) {
    text += "<si><t>";
    // Each entry holds one to six words, drawn from multibyte and ASCII words, followed by a
    // number below 100000.
    for (unsigned n = random() % 6 + 1; n > 0; --n) text += kWords[random() % 8];
    text += std::to_string(random() % 100000) + "</t></si>";
  }
  // The last entry is cut so the text is exactly size bytes long, possibly in the middle of a
  // character or a tag.
  text.resize(size);
  return text;
}

std::string RandomBytes(size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Inflates with zlib, requiring the stream to end exactly at its last byte.
bool ZlibInflatesTo(const std::vector<unsigned char>& stream, const std::string& expected) {
  z_stream z{};
  // Negative window bits select a raw deflate stream with no zlib header or trailer.
  if (inflateInit2(&z, -15) != Z_OK) return false;
  // One spare byte lets output longer than expected show up in total_out instead of stopping at
  // the buffer's end.
  std::string out(expected.size() + 1, '\0');
  z.next_in = const_cast<unsigned char*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<unsigned char*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  // avail_in must be zero, so bytes left after the final block also count as a failure.
  const bool whole = status == Z_STREAM_END && z.avail_in == 0 && z.total_out == expected.size();
  inflateEnd(&z);
  return whole && out.compare(0, expected.size(), expected) == 0;
}

bool LibdeflateInflatesTo(const std::vector<unsigned char>& stream, const std::string& expected) {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::string out(expected.size(), '\0');
  size_t in = 0, produced = 0;
  const bool ok =
      libdeflate_deflate_decompress_ex(d, stream.data(), stream.size(), out.data(), out.size(), &in,
                                       &produced) == LIBDEFLATE_SUCCESS;
  libdeflate_free_decompressor(d);
  // in and produced must match the whole stream and the expected size, so trailing bytes or short
  // output fail.
  return ok && in == stream.size() && produced == expected.size() && out == expected;
}

TEST(DeflatePieces, JoinedPiecesInflateAsOneStream) {
  struct Case {
    const char* what;
    std::string data;
  };
  // Text ends its pieces on every bit position sooner or later; random bytes give stored blocks
  // (byte-aligned ends); zeros give a tiny stream per piece.
  const std::vector<Case> cases = {
      {"text", SharedStringsText(3'000'017)},
      {"text, short", SharedStringsText(70'001)},
      {"random", RandomBytes(1'000'003)},
      {"zeros", std::string(1'000'000, '\0')},
      {"random then text", RandomBytes(400'000) + SharedStringsText(600'000)},
      {"pieces of one byte", "abcdefgh"},
  };
  // Level 6 here matches the level passed to DeflateInPieces below.
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  ASSERT_TRUE(compressor);
  for (const Case& c : cases) {
    const auto* data = reinterpret_cast<const unsigned char*>(c.data.data());
    // Every piece count from 1 to 8 must join into one valid stream for each input.
    for (int pieces = 1; pieces <= 8; ++pieces) {
      SCOPED_TRACE(std::string(c.what) + ", pieces " + std::to_string(pieces));
      std::vector<unsigned char> out(DeflatePiecesBound(c.data.size(), pieces));
      const size_t length =
          DeflateInPieces(compressor, 6, data, c.data.size(), pieces, out.data(), out.size());
      // A zero length is treated as failure, so inflating is not attempted on it.
      ASSERT_GT(length, 0u);
      out.resize(length);
      EXPECT_TRUE(ZlibInflatesTo(out, c.data));
      EXPECT_TRUE(LibdeflateInflatesTo(out, c.data));
    }
  }
  libdeflate_free_compressor(compressor);
}

TEST(DeflatePieces, PieceCountsFollowSizeAndStayReserved) {
  // Empty input, and input just under two pieces' worth, get a single piece.
  EXPECT_EQ(ReserveDeflatePieces(0), 1);
  EXPECT_EQ(ReserveDeflatePieces(kDeflatePieceSize * 2 - 1), 1);
  // Reservations of all callers together never pass the processor count.
  std::vector<int> held;
  int extra = 0;
  for (int i = 0; i < 64; ++i) {
    // Each call asks for a hundred pieces' worth, and nothing is released until all 64 are held,
    // so the limit must hold across callers.
    const int pieces = ReserveDeflatePieces(kDeflatePieceSize * 100);
    EXPECT_GE(pieces, 1);
    EXPECT_LE(pieces, 8);
    extra += pieces - 1;
    held.push_back(pieces);
  }
  // Only the pieces beyond each caller's first are summed, and their total must stay below the
  // processor count, taken as at least one.
  EXPECT_LT(extra, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  for (int pieces : held) ReleaseDeflatePieces(pieces);
  // On a machine with more than one processor, a fresh reservation after releasing everything must
  // again get more than one piece.
  if (std::thread::hardware_concurrency() > 1) {
    const int pieces = ReserveDeflatePieces(kDeflatePieceSize * 100);
    EXPECT_GT(pieces, 1);  // all given back
    ReleaseDeflatePieces(pieces);
  }
}

TEST(DeflatePieces, LargeEntryOfTheZipWriterReadsBackEverywhere) {
  TempFolder temp;
  const auto path = temp.path() / "large.zip";
  // The entry goes through the zip writer rather than DeflateInPieces directly, and is then read
  // back by Python and by the writer's own reader.
  const std::string part = SharedStringsText(9'000'000);
  ZipHandle* writer = ZipOpenWriter(path.c_str());
  ASSERT_TRUE(writer);
  ASSERT_EQ(ZipEntryOpen(writer, "xl/sharedStrings.xml"), 0);
  ASSERT_EQ(ZipEntryWrite(writer, part.data(), part.size()), 0);
  ASSERT_EQ(ZipEntryClose(writer), 0);
  ASSERT_EQ(ZipClose(writer), 0);

  // Python's testzip checks each entry's CRC, and the script prints the entry's length and CRC-32
  // for the comparisons below.
  nlohmann::json read = docbridge_test::RunPython(R"(
import json, sys, zipfile, zlib
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    data = z.read('xl/sharedStrings.xml')
    print(json.dumps([len(data), zlib.crc32(data)]))
)",
                                                  {path.string()});
  ASSERT_TRUE(read.is_array());
  EXPECT_EQ(read[0], part.size());
  EXPECT_EQ(read[1],
            crc32(0, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(part.size())));

  ZipHandlePtr reader(ZipOpenReader(path.c_str(), 0));
  ASSERT_TRUE(reader);
  ASSERT_EQ(ZipEntryOpen(reader.get(), "xl/sharedStrings.xml"), 0);
  ZipBuffer buffer;
  size_t size = 0;
  // ZipEntryRead's return value must equal the text's size in bytes.
  ASSERT_EQ(ZipEntryRead(reader.get(), &buffer, &size), static_cast<int>(part.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.get()), size), part);
}

}  // namespace
}  // namespace docbridge
