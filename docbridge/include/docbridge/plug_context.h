// CPlugContext: the per-document object behind the handle of Initialize and Display.
//
// It holds one handler per document type and the scratch buffer of the path conversion, and
// carries out the dispatch shared by the four operations: unpack and check the path, then
// route to the handler of the document type. One thread at a time; separate contexts are
// independent.
#pragma once

#include <memory>
#include <string>

#include "docbridge/doc_handler.h"
#include "docbridge/docx_handler.h"
#include "docbridge/xlsx_handler.h"

namespace docbridge {

// The .xls handler of every context. Defined by the .xls handler's own source when it is
// built in; otherwise a plain CDocHandler of DOC_XLS that refuses every operation.
std::unique_ptr<CDocHandler> MakeXlsHandler();

// Path packets whose raw length reaches this are refused.
inline constexpr size_t kMaxPackedRawLength = 32767;

class CPlugContext {
 public:
  CPlugContext();

  // The UTF-8 path of a packet, converted to UTF-16 through the scratch buffer; false (and
  // both forms empty) for a null or malformed packet, a raw length of 0 or above
  // kMaxPackedRawLength, LZF data that does not give exactly the raw length, UTF-8 that
  // cannot be converted, or a path holding a NUL byte.
  // REQUIRES: a non-null packet is 4 + its packed length bytes long.
  bool UnpackPath(const PackedPath* packet, DocumentPath* path);

  // Steps shared by the operations after the count has been cleared: the document type
  // (above 2 refused before the packet is read), the packet, and the file it names, which must
  // exist and be a regular file. The handler, or null when the call is refused; `varOnly`
  // admits only DOC_XLS.
  CDocHandler* Route(int docType, const PackedPath* packet, bool varOnly, DocumentPath* path);

 private:
  std::unique_ptr<CDocHandler> xlsHandler_;
  CXlsxHandler xlsxHandler_;
  CDocxHandler docxHandler_;
  std::u16string scratch_;
};

// Whether outputPath names the document itself (so writing it would destroy the source).
bool OutputIsDocument(const DocumentPath& document, const char16_t* outputPath);

}  // namespace docbridge
