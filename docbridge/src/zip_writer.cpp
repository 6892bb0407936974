// Writer half of the zip entry layer: each entry is a zeroed 30-byte local header, the name
// and the data, raw-deflated whole by libdeflate when the entry is closed; the header is then
// patched with the final CRC-32 and sizes, so no data descriptor is needed.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "docbridge/deflate_pieces.h"
#include "platform/large_memory.h"
#include "zip_handle.h"

namespace docbridge {

namespace {

// This is the ceiling of the 32-bit size and offset fields this writer fills; sizes or offsets
// past it make entries fail instead of wrapping.
constexpr uint64_t kMax32 = 0xFFFFFFFFull;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;

void Put16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

// The run of fields the local and the central header share, in the same order: method, time,
// CRC, both sizes and the name's length.
void PutEntryFields(unsigned char* p, const ZipDirectoryRecord& record) {
  // Sizes are narrowed to 32 bits here; a record reaches this only after ZipWriterCloseEntry
  // checked them against kMax32.
  Put16(p, record.method);
  Put32(p + 2, record.dosTimeDate);
  Put32(p + 6, record.crc32);
  Put32(p + 10, static_cast<uint32_t>(record.compressedSize));
  Put32(p + 14, static_cast<uint32_t>(record.uncompressedSize));
  Put16(p + 18, static_cast<uint32_t>(record.name.size()));
}

// Packs a local time into DOS form: hour << 11 | minute << 5 | second / 2 in the low half, and
// years since 1980 << 9 | month << 5 | day in the high half. For example, 14:30:58 gives 28672 +
// 960 + 29 = 29661, with odd seconds rounding down.
uint32_t DosTimeDate(std::time_t stamp) {
  std::tm local{};
  // A failed conversion, or a year before 1980 that the DOS field cannot hold, gives year field 0,
  // month 1, day 1 at time 0.
  if (!localtime_r(&stamp, &local) || local.tm_year < 80) return (1u << 5 | 1u) << 16;
  uint32_t time =
      uint32_t(local.tm_hour) << 11 | uint32_t(local.tm_min) << 5 | uint32_t(local.tm_sec / 2);
  uint32_t date =
      uint32_t(local.tm_year - 80) << 9 | uint32_t(local.tm_mon + 1) << 5 | uint32_t(local.tm_mday);
  return date << 16 | time;
}

uint16_t VersionNeeded(uint16_t method) { return method == 8 ? 20 : 10; }

// Each write seeks first because closing an entry patches its header behind the data;
// ZipWriterOpenEntry's name write relies on the position this leaves.
bool WriteAt(ZipHandle* handle, uint64_t offset, const void* data, size_t length) {
  if (fseeko(handle->writer, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return std::fwrite(data, 1, length, handle->writer) == length;
}

// An entryIndex of -1 means no entry is open, which ZipWriterOpenEntry requires; the record in
// entry is kept.
void ReleaseEntry(ZipHandle* handle) {
  handle->pieces.clear();
  handle->piecesDeflated = false;
  handle->entryName.reset();
  handle->entryIndex = -1;
  handle->timeStamp = 0;
}

struct FreeBytes {
  void operator()(unsigned char* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<unsigned char[], FreeBytes>;

// The entry's data as one span: the single piece itself, or the pieces gathered into `joined`.
bool EntryData(ZipHandle* handle, Bytes* joined, const unsigned char** data, size_t* length) {
  *data = nullptr;
  *length = 0;
  // A single piece is used where it lies. None or several are joined, and an empty total gives a
  // null span with success.
  if (handle->pieces.size() == 1) {
    *data = handle->pieces[0].first;
    *length = handle->pieces[0].second;
    return true;
  }
  size_t total = 0;
  for (const auto& piece : handle->pieces) total += piece.second;
  if (total == 0) return true;
  joined->reset(static_cast<unsigned char*>(std::malloc(total)));
  if (!*joined) return false;
  for (const auto& piece : handle->pieces) {
    std::memcpy(joined->get() + *length, piece.first, piece.second);
    *length += piece.second;
  }
  *data = joined->get();
  return true;
}

// Writes the entry's data behind its name, deflated unless the level stores; sets the CRC-32
// and both sizes.
bool WriteEntryData(ZipHandle* handle) {
  ZipDirectoryRecord& entry = handle->entry;
  Bytes joined;
  const unsigned char* data = nullptr;
  size_t length = 0;
  if (!EntryData(handle, &joined, &data, &length)) return false;
  if (handle->piecesDeflated) {  // CRC-32 and size came with the bytes
    // A raw copy is written as handed over, so its length is the compressed size.
    entry.compressedSize = length;
    return length == 0 || WriteAt(handle, handle->dataOffset, data, length);
  }
  entry.uncompressedSize = length;
  entry.crc32 = length > 0 ? static_cast<uint32_t>(libdeflate_crc32(0, data, length)) : 0;
  // Method 0 comes from a level whose low four bits are 0.
  if (entry.method != 8) {
    entry.compressedSize = length;
    return length == 0 || WriteAt(handle, handle->dataOffset, data, length);
  }
  // The compressor is made once and reused, so its level is the one in force at the handle's first
  // deflated entry.
  const int level = handle->level & 0xF;
  if (!handle->compressor) handle->compressor = libdeflate_alloc_compressor(level);
  if (!handle->compressor) return false;
  // Large entries are compressed on several threads; the one-piece bound stays enough for the
  // fallback to one piece. Untouched pages of the bound are never made resident.
  const int pieces = ReserveDeflatePieces(length);
  const size_t bound = std::max(libdeflate_deflate_compress_bound(handle->compressor, length),
                                DeflatePiecesBound(length, pieces));
  Bytes packed(static_cast<unsigned char*>(platform::AllocateLarge(bound)));
  size_t packedLength = 0;
  if (packed) {
    packedLength =
        DeflateInPieces(handle->compressor, level, data, length, pieces, packed.get(), bound);
    // When the run over more than one piece yields nothing, one call over the whole data is tried
    // into the same block, which the larger of the two bounds covers.
    if (packedLength == 0 && pieces > 1) {
      packedLength =
          libdeflate_deflate_compress(handle->compressor, data, length, packed.get(), bound);
    }
  }
  // The reserved pieces are released on every path, including when the block could not be
  // allocated.
  ReleaseDeflatePieces(pieces);
  if (packedLength == 0) return false;
  entry.compressedSize = packedLength;
  return WriteAt(handle, handle->dataOffset, packed.get(), packedLength);
}

}  // namespace

ZipHandle* ZipOpenWriter(const char* path) {
  if (!path || path[0] == 0) return nullptr;
  std::unique_ptr<ZipHandle> handle(new (std::nothrow) ZipHandle());
  if (!handle) return nullptr;
  // Writers deflate at level 6; the file is created or truncated.
  handle->level = 6;
  handle->writer = std::fopen(path, "wbe");
  if (!handle->writer) return nullptr;
  return handle.release();
}

int ZipWriterOpenEntry(ZipHandle* handle, std::unique_ptr<char[]> name) {
  // At most one entry may be open. In the room check, archiveSize 4294967000 with a 300-byte name
  // needs 4294967376, which is above kMax32, so the entry is refused.
  if (handle->entryIndex >= 0) return -1;
  const size_t nameLength = std::strlen(name.get());
  if (handle->directory.size() >= static_cast<size_t>(kZipMaxEntries) || nameLength > 0xFFFF ||
      handle->archiveSize + kLocalHeaderSize + kCentralHeaderSize + nameLength > kMax32) {
    return -1;
  }
  ZipDirectoryRecord& entry = handle->entry;
  // The record is reset so nothing of the previous entry carries over.
  entry = ZipDirectoryRecord();
  entry.name.assign(name.get(), nameLength);
  entry.headerOffset = handle->archiveSize;
  entry.method = (handle->level & 0xF) != 0 ? 8 : 0;

  // The zeroed header only reserves 30 bytes; closing the entry overwrites it once the CRC-32 and
  // sizes are known.
  unsigned char placeholder[kLocalHeaderSize] = {};
  if (!WriteAt(handle, entry.headerOffset, placeholder, sizeof placeholder) ||
      std::fwrite(name.get(), 1, nameLength, handle->writer) != nameLength) {
    // writeFailed makes ZipWriterFinish fail even if later entries succeed.
    handle->writeFailed = true;
    return -1;
  }
  handle->dataOffset = entry.headerOffset + kLocalHeaderSize + nameLength;
  handle->pieces.clear();
  handle->entryName = std::move(name);
  // This is the index the entry will have in directory once it closes.
  handle->entryIndex = static_cast<int64_t>(handle->directory.size());
  handle->timeStamp = std::time(nullptr);
  return 0;
}

int ZipWriterWriteDeflated(ZipHandle* handle, const void* data, size_t length, uint32_t crc32,
                           uint64_t uncompressedSize) {
  // Allowed only for a deflating entry and only before any plain data; after it, ZipWriterWrite
  // refuses more pieces.
  if (handle->entryIndex < 0 || handle->entry.method != 8 || !handle->pieces.empty()) return -1;
  handle->entry.crc32 = crc32;
  handle->entry.uncompressedSize = uncompressedSize;
  handle->piecesDeflated = true;
  if (length > 0) handle->pieces.emplace_back(static_cast<const unsigned char*>(data), length);
  return 0;
}

int ZipWriterWrite(ZipHandle* handle, const void* data, size_t length) {
  if (handle->piecesDeflated) return -1;
  // Pieces are only recorded here; they are joined and compressed when the entry closes.
  handle->pieces.emplace_back(static_cast<const unsigned char*>(data), length);
  return 0;
}

int ZipWriterCloseEntry(ZipHandle* handle) {
  if (handle->entryIndex < 0) return -1;
  ZipDirectoryRecord& entry = handle->entry;
  bool ok = WriteEntryData(handle);
  const uint64_t end = handle->dataOffset + entry.compressedSize;
  // The sizes are checked only after compression, when the deflated size is known; on failure the
  // local header stays zeroed.
  ok = ok && entry.compressedSize <= kMax32 && entry.uncompressedSize <= kMax32 && end <= kMax32;
  entry.dosTimeDate = DosTimeDate(handle->timeStamp);
  if (ok) {
    unsigned char header[kLocalHeaderSize] = {};
    Put32(header, 0x04034b50);
    Put16(header + 4, VersionNeeded(entry.method));
    Put16(header + 6, 0);
    PutEntryFields(header + 8, entry);
    Put16(header + 28, 0);
    ok = WriteAt(handle, entry.headerOffset, header, sizeof header);
  }
  // Only entries that pass reach directory, so the central directory names none of the failed
  // ones.
  if (ok) {
    handle->directory.push_back(entry);
    handle->archiveSize = end;
  } else {
    // The failed entry's bytes stay behind the last good one; the directory never names them.
    handle->writeFailed = true;
    handle->archiveSize = std::max(handle->archiveSize, end);
  }
  ReleaseEntry(handle);
  return ok ? 0 : -1;
}

void ZipWriterAbandonEntry(ZipHandle* handle) {
  handle->writeFailed = true;
  // Rewinds to the entry's data start: its zeroed header and name stay in the file, and the next
  // entry is written after them.
  handle->archiveSize = handle->dataOffset;
  ReleaseEntry(handle);
}

// Writes the central directory at archiveSize, after every byte written so far, then the end
// record, and closes the file in every case. Returns -1 when any entry or write failed or the end
// record would pass kMax32.
int ZipWriterFinish(ZipHandle* handle) {
  bool ok = !handle->writeFailed;
  const uint64_t directoryOffset = handle->archiveSize;
  uint64_t offset = directoryOffset;
  for (const ZipDirectoryRecord& record : handle->directory) {
    unsigned char header[kCentralHeaderSize] = {};
    Put32(header, 0x02014b50);
    Put16(header + 4, 20);
    Put16(header + 6, VersionNeeded(record.method));
    Put16(header + 8, 0);
    PutEntryFields(header + 10, record);
    Put32(header + 42, static_cast<uint32_t>(record.headerOffset));
    if (!WriteAt(handle, offset, header, sizeof header) ||
        std::fwrite(record.name.data(), 1, record.name.size(), handle->writer) !=
            record.name.size()) {
      ok = false;
      break;
    }
    offset += kCentralHeaderSize + record.name.size();
  }
  const uint64_t directorySize = offset - directoryOffset;
  if (ok && offset + kEndRecordSize <= kMax32) {
    unsigned char end[kEndRecordSize] = {};
    Put32(end, 0x06054b50);
    Put16(end + 8, static_cast<uint32_t>(handle->directory.size()));
    Put16(end + 10, static_cast<uint32_t>(handle->directory.size()));
    Put32(end + 12, static_cast<uint32_t>(directorySize));
    Put32(end + 16, static_cast<uint32_t>(directoryOffset));
    ok = WriteAt(handle, offset, end, sizeof end);
  } else {
    ok = false;
  }
  // A failed close, which can come from unflushed data, also fails the archive; writer is cleared
  // so the handle no longer owns the file.
  if (std::fclose(handle->writer) != 0) ok = false;
  handle->writer = nullptr;
  return ok ? 0 : -1;
}

}  // namespace docbridge
