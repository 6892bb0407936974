/*
 * Writes a replacement archive through a ZipHandle writer: Create opens the file, AddEntry and
 * CopyEntriesExcept add whole entries, and Commit closes the writer; until Commit succeeds, the
 * destructor deletes the file.
 */
#include "archive_rewrite.h"

#include <cstdio>

#include "docbridge/text_convert.h"

namespace docbridge {

bool EntryNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

OutputArchive::~OutputArchive() {
  if (writer_) ZipClose(writer_);
  // path_ is set only once the writer has opened, so a failed Create removes nothing, while a
  // failed Commit still removes the partial file.
  if (!committed_ && !path_.empty()) std::remove(path_.c_str());
}

bool OutputArchive::Create(const std::string& path) {
  if (path.empty() || writer_) return false;
  writer_ = ZipOpenWriter(path.c_str());
  if (!writer_) return false;
  path_ = path;
  return true;
}

bool OutputArchive::AddEntry(std::string_view name, const void* data, size_t length) {
  if (!writer_) return false;
  std::string entryName(name);
  if (ZipEntryOpen(writer_, entryName.c_str()) != 0) return false;
  bool ok = ZipEntryWrite(writer_, data, length) == 0;
  return ZipEntryClose(writer_) == 0 && ok;
}

bool OutputArchive::CopyEntriesExcept(ZipHandle* source, std::string_view skipName) {
  const int count = ZipEntryCount(source);
  if (count < 0 || !writer_) return false;
  for (int index = 0; index < count; ++index) {
    if (ZipEntryOpenByIndex(source, index) != 0) return false;
    const std::string name = ZipEntryName(source);
    bool ok = true;
    if (!ZipEntryIsDirectory(source) && !EntryNamesEqual(name, skipName)) {
      ZipBuffer buffer;
      size_t size = 0;
      // A failed extraction returns 0 with a null buffer, which the buffer test catches; a 0-byte
      // entry still gets a non-null buffer.
      ok = ZipEntryRead(source, &buffer, &size) >= 0 && buffer &&
           AddEntry(name, buffer.get(), size);
    }
    ZipEntryClose(source);
    if (!ok) return false;
  }
  return true;
}

bool OutputArchive::Commit() {
  if (!writer_) return false;
  int result = ZipClose(writer_);
  // ZipClose frees the handle even when it fails, so it is cleared before the destructor could
  // close it again.
  writer_ = nullptr;
  committed_ = result == 0;
  return committed_;
}

}  // namespace docbridge
