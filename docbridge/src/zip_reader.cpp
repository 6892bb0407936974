// Reader half of the zip entry layer, over minizip's unzip. The central directory is read
// once at open, in stored order, so lookups by name and by index never depend on minizip's
// own search.
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "platform/large_memory.h"
#include "zip_handle.h"

namespace docbridge {

namespace {

bool EqualIgnoringAsciiCase(const std::string& a, const char* b, size_t bLength) {
  if (a.size() != bLength) return false;
  for (size_t i = 0; i < bLength; ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The central directory's size as the end record states it; nullopt when the file has no
// end record or a zip64 one (whose sizes minizip checks itself). Like minizip, the last
// signature within the largest possible comment wins.
std::optional<uint64_t> StatedDirectorySize(const char* path) {
  std::FILE* file = std::fopen(path, "rbe");
  if (!file) return std::nullopt;
  std::vector<unsigned char> tail;
  if (fseeko(file, 0, SEEK_END) == 0) {
    off_t size = ftello(file);
    off_t start = size > 0xFFFF + 22 ? size - (0xFFFF + 22) : 0;
    tail.resize(static_cast<size_t>(size - start));
    if (fseeko(file, start, SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), file) != tail.size()) {
      tail.clear();
    }
  }
  std::fclose(file);
  for (size_t at = tail.size() >= 22 ? tail.size() - 22 + 1 : 0; at-- > 0;) {
    const unsigned char* p = tail.data() + at;
    if (p[0] == 'P' && p[1] == 'K' && p[2] == 5 && p[3] == 6) {
      uint32_t size =
          uint32_t(p[12]) | uint32_t(p[13]) << 8 | uint32_t(p[14]) << 16 | uint32_t(p[15]) << 24;
      uint32_t offset =
          uint32_t(p[16]) | uint32_t(p[17]) << 8 | uint32_t(p[18]) << 16 | uint32_t(p[19]) << 24;
      if (size == 0xFFFFFFFF || offset == 0xFFFFFFFF) return std::nullopt;
      return size;
    }
  }
  return std::nullopt;
}

// Reads the record minizip stands on and where it ends; false for a damaged directory.
bool ReadRecord(unzFile reader, ZipDirectoryRecord* record, uint64_t* recordEnd) {
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(reader, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  record->name.assign(info.size_filename, '\0');
  if (info.size_filename > 0 &&
      unzGetCurrentFileInfo64(reader, &info, record->name.data(), info.size_filename, nullptr, 0,
                              nullptr, 0) != UNZ_OK) {
    return false;
  }
  if (unzGetFilePos64(reader, &record->position) != UNZ_OK) return false;
  record->uncompressedSize = info.uncompressed_size;
  record->compressedSize = info.compressed_size;
  record->crc32 = static_cast<uint32_t>(info.crc);
  record->method = static_cast<uint16_t>(info.compression_method);
  record->dosTimeDate = static_cast<uint32_t>(info.dosDate);
  record->externalAttributes = static_cast<uint32_t>(info.external_fa);
  record->flags = static_cast<uint16_t>(info.flag);
  *recordEnd = record->position.pos_in_zip_directory + 46 + info.size_filename +
               info.size_file_extra + info.size_file_comment;
  return true;
}

// Deflate cannot expand data more than about 1032 times, nor grow it by more than an eighth
// (literals of nine bits; stored blocks add five bytes in 65535), and stored data keeps its
// size, so sizes beyond that are forged and would only make us allocate for nothing.
bool PlausibleSize(const ZipDirectoryRecord& entry) {
  if (entry.method == 0) return entry.uncompressedSize == entry.compressedSize;
  if (entry.compressedSize > kZipMaxEntrySize) return false;
  return entry.uncompressedSize <= entry.compressedSize * 1032 + 1024 &&
         entry.compressedSize <= entry.uncompressedSize + entry.uncompressedSize / 8 + 1024;
}

}  // namespace

ZipHandle* ZipOpenReader(const char* path, int level) {
  if (!path || path[0] == 0) return nullptr;
  std::unique_ptr<ZipHandle> handle(new (std::nothrow) ZipHandle());
  if (!handle) return nullptr;
  handle->level = level;
  handle->reader = unzOpen64(path);
  if (!handle->reader) return nullptr;
  int status = unzGoToFirstFile(handle->reader);
  uint64_t first = 0, end = 0;
  bool damaged = false;
  while (status == UNZ_OK) {
    ZipDirectoryRecord record;
    if (!ReadRecord(handle->reader, &record, &end)) {
      damaged = true;
      break;
    }
    if (handle->directory.empty()) first = record.position.pos_in_zip_directory;
    handle->directory.push_back(std::move(record));
    status = unzGoToNextFile(handle->reader);
  }
  // The end record counts entries in 16 bits: with 65535 or more entries minizip's own count
  // is saturated or wrapped. The listing is whole only when the records read fill the
  // directory's stated size exactly; a shorter listing would drop entries from a rewrite.
  std::optional<uint64_t> statedSize = StatedDirectorySize(path);
  bool whole;
  if (statedSize) {
    uint64_t span = handle->directory.empty() ? 0 : end - first;
    whole =
        span == *statedSize && (status == UNZ_END_OF_LIST_OF_FILE || handle->directory.empty() ||
                                handle->directory.size() % 65536 == 0xFFFF);
  } else {
    whole = status == UNZ_END_OF_LIST_OF_FILE;
  }
  if (damaged || !whole) {
    unzClose(handle->reader);
    return nullptr;
  }
  return handle.release();
}

int ZipReaderOpenEntry(ZipHandle* handle, std::unique_ptr<char[]> name) {
  const size_t length = std::strlen(name.get());
  for (size_t i = 0; i < handle->directory.size(); ++i) {
    const ZipDirectoryRecord& record = handle->directory[i];
    if (record.name.size() <= 0xFFFF && EqualIgnoringAsciiCase(record.name, name.get(), length)) {
      handle->entryName = std::move(name);
      handle->entry = record;
      handle->entryIndex = static_cast<int64_t>(i);
      return 0;
    }
  }
  return -1;
}

namespace {

// Whether the open entry may be extracted at all: a method we read, sizes deflate can reach,
// within the entry limit.
bool Extractable(const ZipHandle* handle) {
  const ZipDirectoryRecord& entry = handle->entry;
  return entry.uncompressedSize <= handle->entrySizeLimit &&
         entry.uncompressedSize <= kZipMaxEntrySize && PlausibleSize(entry) &&
         (entry.method == 0 || entry.method == 8);
}

// The open entry's data as stored (deflated or not) into `target` of compressedSize bytes;
// minizip checks the local header and hands the bytes over.
bool ReadStoredBytes(ZipHandle* handle, unsigned char* target) {
  const ZipDirectoryRecord& entry = handle->entry;
  if (unzGoToFilePos64(handle->reader, &entry.position) != UNZ_OK) return false;
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile2(handle->reader, &method, &level, 1) != UNZ_OK) return false;
  bool ok = true;
  for (uint64_t done = 0; ok && done < entry.compressedSize;) {
    const uint64_t chunk = std::min<uint64_t>(entry.compressedSize - done, 1u << 30);
    int n = unzReadCurrentFile(handle->reader, target + done, static_cast<unsigned>(chunk));
    if (n <= 0) {
      ok = false;
    } else {
      done += static_cast<uint64_t>(n);
    }
  }
  if (unzCloseCurrentFile(handle->reader) != UNZ_OK) ok = false;
  return ok;
}

// Inflates the open entry's stored bytes in one call into `data` of uncompressedSize bytes and
// checks them against the entry's CRC-32.
bool InflateAndCheck(ZipHandle* handle, const unsigned char* stored, unsigned char* data) {
  const ZipDirectoryRecord& entry = handle->entry;
  if (!handle->decompressor) handle->decompressor = libdeflate_alloc_decompressor();
  return handle->decompressor &&
         libdeflate_deflate_decompress(handle->decompressor, stored, entry.compressedSize, data,
                                       entry.uncompressedSize, nullptr) == LIBDEFLATE_SUCCESS &&
         libdeflate_crc32(0, data, entry.uncompressedSize) == entry.crc32;
}

}  // namespace

int ZipReaderRead(ZipHandle* handle, ZipBuffer* buffer, size_t* size) {
  buffer->reset();
  *size = 0;
  const ZipDirectoryRecord& entry = handle->entry;
  const uint64_t expected = entry.uncompressedSize;
  if (!Extractable(handle)) return 0;
  ZipBuffer data(static_cast<unsigned char*>(platform::AllocateLarge(expected)));
  if (!data) return 0;
  bool ok;
  if (entry.method == 8) {
    ZipBuffer stored(static_cast<unsigned char*>(platform::AllocateLarge(entry.compressedSize)));
    ok = stored && ReadStoredBytes(handle, stored.get()) &&
         InflateAndCheck(handle, stored.get(), data.get());
  } else {
    ok = ReadStoredBytes(handle, data.get()) &&
         libdeflate_crc32(0, data.get(), expected) == entry.crc32;
  }
  if (!ok) return 0;
  *buffer = std::move(data);
  *size = static_cast<size_t>(expected);
  return static_cast<int>(expected);
}

bool ZipReaderReadDeflated(ZipHandle* handle, ZipBuffer* stored) {
  stored->reset();
  const ZipDirectoryRecord& entry = handle->entry;
  if (!Extractable(handle) || entry.method != 8) return false;
  ZipBuffer bytes(static_cast<unsigned char*>(platform::AllocateLarge(entry.compressedSize)));
  if (!bytes || !ReadStoredBytes(handle, bytes.get())) return false;
  // Inflated once only to check them, into a block kept for the handle's later entries.
  if (handle->checkBlockSize < entry.uncompressedSize || !handle->checkBlock) {
    handle->checkBlock.reset(
        static_cast<unsigned char*>(platform::AllocateLarge(entry.uncompressedSize)));
    handle->checkBlockSize = handle->checkBlock ? entry.uncompressedSize : 0;
    if (!handle->checkBlock) return false;
  }
  if (!InflateAndCheck(handle, bytes.get(), handle->checkBlock.get())) return false;
  *stored = std::move(bytes);
  return true;
}

}  // namespace docbridge
