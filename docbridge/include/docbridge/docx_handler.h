// CDocxHandler: Search and Replace on .docx documents (DocType 2).
//
// Compares the text of each run's first "w:t" element, in its decoded form, with the
// prepared search text (not XML-escaped); texts are never joined across runs. A replacement
// writes a new document to the output path. One thread at a time.
#pragma once

#include "docbridge/doc_handler.h"

namespace docbridge {

class CDocxHandler : public CDocHandler {
 public:
  CDocxHandler();

  bool Search(const DocumentPath& path, const char16_t* searchText, int flags,
              int* outCount) override;
  bool Replace(const DocumentPath& path, const char16_t* searchText, const char16_t* outputPath,
               const char16_t* replaceText, int flags, int* outCount) override;
};

}  // namespace docbridge
