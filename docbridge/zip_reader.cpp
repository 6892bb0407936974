// Reader half of the zip entry layer, over minizip's unzip. The central directory is read
// once at open, in stored order, so lookups by name and by index never depend on minizip's
// own search.
#include <cstring>
#include <new>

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

// Reads the record minizip stands on; false for a damaged directory.
bool ReadRecord(unzFile reader, ZipDirectoryRecord* record) {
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
  return true;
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
  while (status == UNZ_OK) {
    ZipDirectoryRecord record;
    if (!ReadRecord(handle->reader, &record)) break;
    handle->directory.push_back(std::move(record));
    status = unzGoToNextFile(handle->reader);
  }
  // An archive without entries ends its (empty) list at once; anything else is damage.
  if (status != UNZ_END_OF_LIST_OF_FILE) {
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

int ZipReaderRead(ZipHandle* handle, ZipBuffer* buffer, size_t* size) {
  buffer->reset();
  *size = 0;
  const uint64_t expected = handle->entry.uncompressedSize;
  if (expected > kZipMaxEntrySize) return 0;
  if (unzGoToFilePos64(handle->reader, &handle->entry.position) != UNZ_OK) return 0;
  if (unzOpenCurrentFile(handle->reader) != UNZ_OK) return 0;
  ZipBuffer data(static_cast<unsigned char*>(std::malloc(expected > 0 ? expected : 1)));
  bool ok = data != nullptr;
  uint64_t done = 0;
  while (ok && done < expected) {
    uint64_t chunk = expected - done;
    if (chunk > (1u << 20)) chunk = 1u << 20;
    int n = unzReadCurrentFile(handle->reader, data.get() + done, static_cast<unsigned>(chunk));
    if (n <= 0) {
      ok = false;
    } else {
      done += static_cast<uint64_t>(n);
    }
  }
  // The CRC-32 is checked by minizip once the whole entry has been read.
  unsigned char extra;
  if (ok && unzReadCurrentFile(handle->reader, &extra, 1) != 0) ok = false;
  if (unzCloseCurrentFile(handle->reader) != UNZ_OK) ok = false;
  if (!ok) return 0;
  *buffer = std::move(data);
  *size = static_cast<size_t>(expected);
  return static_cast<int>(expected);
}

}  // namespace docbridge
