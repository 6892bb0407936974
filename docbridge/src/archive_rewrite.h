// Building a rewritten document archive: the new archive is written to the host's output
// path entry by entry and, unless it is completed whole, removed again, so a host never moves
// a damaged document over a good one. Used by the .xlsx and .docx handlers; one thread.
#pragma once

#include <string>
#include <string_view>

#include "docbridge/zip_entry.h"

namespace docbridge {

// The output archive of one replacement. Destroying it before Commit succeeded removes the
// file it created.
class OutputArchive {
 public:
  OutputArchive() = default;
  ~OutputArchive();
  OutputArchive(const OutputArchive&) = delete;
  OutputArchive& operator=(const OutputArchive&) = delete;

  // Creates the archive at a UTF-8 path; false when it cannot be created.
  bool Create(const std::string& path);
  // Writes one whole entry; false when any step fails.
  bool AddEntry(std::string_view name, const void* data, size_t length);
  // Copies every file entry of source, in stored order, leaving out directory entries and the
  // entry named `skipName` (ASCII case ignored, as the lookups are). False as soon as one entry
  // cannot be extracted or written.
  bool CopyEntriesExcept(ZipHandle* source, std::string_view skipName);
  // Completes the archive on disk; true only when every entry and the directory were written.
  bool Commit();

 private:
  ZipHandle* writer_ = nullptr;
  std::string path_;
  bool committed_ = false;
};

// Whether two entry names are equal after folding 'A'..'Z' to 'a'..'z'.
bool EntryNamesEqual(std::string_view a, std::string_view b);

}  // namespace docbridge
