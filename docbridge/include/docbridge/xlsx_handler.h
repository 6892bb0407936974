// CXlsxHandler: Search and Replace on .xlsx workbooks (DocType 1).
//
// Only the shared-strings part "xl/sharedStrings.xml" is examined, scanned as raw bytes: the
// content of every element that begins with "<t" is one text, compared with the prepared
// (XML-escaped) search text. A replacement rebuilds the part byte by byte and writes a new
// workbook: every other file entry in stored order, then the new part. One thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "docbridge/byte_block.h"
#include "docbridge/doc_handler.h"
#include "docbridge/zip_entry.h"

namespace docbridge {

class CXlsxHandler : public CDocHandler {
 public:
  CXlsxHandler();

  bool Search(const DocumentPath& path, const char16_t* searchText, int flags,
              int* outCount) override;
  bool Replace(const DocumentPath& path, const char16_t* searchText, const char16_t* outputPath,
               const char16_t* replaceText, int flags, int* outCount) override;

  // True when some text element of the part matches the prepared search text.
  bool ScanSharedStrings(std::string_view part) const;
  // The part with every text element replaced; adds the replacements to *count. Left empty
  // when nothing was replaced. False for an empty search text or when memory runs out.
  bool RebuildSharedStrings(std::string_view part, ByteBlock* rebuilt, int* count) const;

 private:
  bool OpenSource();
  void CloseSource();
  bool WriteWorkbook(const std::string& outputPath);

  ZipHandlePtr source_;
  ZipBuffer entryBuffer_;
  size_t entrySize_ = 0;
  const std::string entryName_ = "xl/sharedStrings.xml";
  ByteBlock rebuiltText_;
};

}  // namespace docbridge
