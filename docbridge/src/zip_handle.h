// Internal state of a ZipHandle, shared by the reader and the writer halves of the zip entry
// layer. Not for the handlers: they use zip_entry.h only.
#pragma once

#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <minizip/unzip.h>

#include "docbridge/zip_entry.h"

namespace docbridge {

// One central-directory record: what a reader found, or what a writer will write.
struct ZipDirectoryRecord {
  std::string name;
  unz64_file_pos position{};  // reader only: where minizip finds the record
  uint64_t uncompressedSize = 0;
  uint64_t compressedSize = 0;
  uint32_t crc32 = 0;
  uint64_t headerOffset = 0;
  uint16_t method = 0;
  uint16_t flags = 0;        // reader only: general-purpose flags (bit 0: encrypted)
  uint32_t dosTimeDate = 0;  // time in the low 16 bits, date in the high 16 bits
  uint32_t externalAttributes = 0;
};

struct ZipHandle {
  ZipHandle() = default;
  ~ZipHandle();
  ZipHandle(const ZipHandle&) = delete;
  ZipHandle& operator=(const ZipHandle&) = delete;

  // Archive state: exactly one of reader and writer is set.
  unzFile reader = nullptr;
  std::FILE* writer = nullptr;
  int level = 0;
  uint64_t entrySizeLimit = kZipMaxEntrySize;  // reader: larger entries are never extracted
  std::vector<ZipDirectoryRecord> directory;   // reader: stored order; writer: completed entries
  uint64_t archiveSize = 0;                    // writer: bytes written so far
  bool writeFailed = false;                    // writer: some entry or write failed

  // The open entry.
  std::unique_ptr<char[]> entryName;
  int64_t entryIndex = -1;
  ZipDirectoryRecord entry;
  uint64_t dataOffset = 0;  // writer: where the entry's data starts
  std::time_t timeStamp = 0;
  // Writer: the bytes handed to ZipEntryWrite since the entry was opened, borrowed from the
  // caller; the entry is compressed whole when it is closed.
  std::vector<std::pair<const unsigned char*, size_t>> pieces;
  // Writer: the pieces are already deflated (a raw copy); the entry's CRC-32 and size are set.
  bool piecesDeflated = false;
  // Reader: where raw copies are inflated to check them, kept for the handle's later entries.
  ZipBuffer checkBlock;
  uint64_t checkBlockSize = 0;

  // Whole-buffer codecs, made on first use and kept for the handle's later entries.
  libdeflate_compressor* compressor = nullptr;
  libdeflate_decompressor* decompressor = nullptr;
};

// Reader and writer halves; each REQUIRES a handle of its own kind.
int ZipReaderOpenEntry(ZipHandle* handle, std::unique_ptr<char[]> name);
int ZipReaderRead(ZipHandle* handle, ZipBuffer* buffer, size_t* size);
// The open entry's deflated bytes as stored (compressedSize of them), after inflating them once
// to check their CRC-32. False for an entry that is not deflated, or damaged, or too large.
bool ZipReaderReadDeflated(ZipHandle* handle, ZipBuffer* stored);
int ZipWriterOpenEntry(ZipHandle* handle, std::unique_ptr<char[]> name);
int ZipWriterWrite(ZipHandle* handle, const void* data, size_t length);
// The open entry's whole data, already raw-deflated, with the CRC-32 and size of what it
// inflates to. REQUIRES: the bytes stay valid until ZipWriterCloseEntry.
int ZipWriterWriteDeflated(ZipHandle* handle, const void* data, size_t length, uint32_t crc32,
                           uint64_t uncompressedSize);
int ZipWriterCloseEntry(ZipHandle* handle);
int ZipWriterFinish(ZipHandle* handle);
void ZipWriterAbandonEntry(ZipHandle* handle);

}  // namespace docbridge
