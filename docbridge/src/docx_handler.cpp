/*
 * Searches and replaces in the runs of a .docx main part, matching the UTF-8 bytes of each run's
 * text against the prepared UTF-8 texts.
 */
#include "docbridge/docx_handler.h"

#include "docx_document.h"
#include "docbridge/text_convert.h"

namespace docbridge {

CDocxHandler::CDocxHandler() : CDocHandler(DOC_DOCX) {}

bool CDocxHandler::Search(const DocumentPath& path, const char16_t* searchText, int flags,
                          int* outCount) {
  BeginUtf8Call(path, flags, searchText, nullptr, false);
  CDocxDocument document(filePathUtf8_, PartSizeLimit());
  if (!document.Load()) {
    *outCount = 0;
    return false;
  }
  document.ForEachRun([this](pugi::xml_node run) {
    std::string_view text = CDocxDocument::RunText(run);
    // Search stops at the first matching run, so the count it reports is 0 or 1.
    if (!MatchBytes(text.data(), text.size())) return true;
    count_ = 1;
    return false;
  });
  *outCount = count_;
  return count_ > 0;
}

bool CDocxHandler::Replace(const DocumentPath& path, const char16_t* searchText,
                           const char16_t* outputPath, const char16_t* replaceText, int flags,
                           int* outCount) {
  BeginUtf8Call(path, flags, searchText, replaceText, true);
  *outCount = 0;
  CDocxDocument document(filePathUtf8_, PartSizeLimit());
  if (!document.Load()) return false;
  document.ForEachRun([this](pugi::xml_node run) {
    std::string_view text = CDocxDocument::RunText(run);
    CReplaceResult<std::string> replaced = ReplaceBytes(text.data(), text.size());
    if (replaced.count > 0) {
      // Only runs with at least one hit are rewritten.
      CDocxDocument::SetRunText(run, replaced.text);
      count_ += replaced.count;
    }
    return true;
  });
  *outCount = count_;
  // When nothing was replaced, no output file is written and the call still succeeds; otherwise
  // the result is that of Save.
  return count_ == 0 || document.Save(Utf16PathToBytes(outputPath));
}

}  // namespace docbridge
