// CDocHandler: the base of the plug-in's document handlers and the text rules they share.
//
// One handler per document type lives in every plug-in context. The base prepares the search
// and replacement texts for its document type (ASCII-only lower-casing unless case-sensitive,
// XML escaping for .xlsx, UTF-8 for .xlsx and .docx) and matches and replaces them literally,
// on UTF-16 units (MatchText, ReplaceText) or on bytes (MatchBytes, ReplaceBytes).
// The four operations are virtual: a document type without a handler of its own keeps the
// base's operations, which refuse (false). A handler is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "docbridge/plugin_protocol.h"

namespace docbridge {

class ByteBlock;

// The document's path in both forms the handlers use: UTF-16 for .xls, UTF-8 for the others.
struct DocumentPath {
  std::u16string utf16;
  std::string utf8;
};

// Outcome of one replacement: occurrences replaced and the resulting text.
template <class Text>
struct CReplaceResult {
  int count = 0;
  Text text;
};

class CDocHandler {
 public:
  explicit CDocHandler(int docType);
  virtual ~CDocHandler() = default;
  CDocHandler(const CDocHandler&) = delete;
  CDocHandler& operator=(const CDocHandler&) = delete;

  // Operations reached from the exports once the path has been checked. Each sets *outCount
  // (never null). The base refuses every operation with false and a count of 0.
  virtual bool Search(const DocumentPath& path, const char16_t* searchText, int flags,
                      int* outCount);
  virtual bool Replace(const DocumentPath& path, const char16_t* searchText,
                       const char16_t* outputPath, const char16_t* replaceText, int flags,
                       int* outCount);
  virtual bool SearchVar(const DocumentPath& path, int* outCount, SearchVarCallback callback,
                         void* userData);
  virtual bool ReplaceVar(const DocumentPath& path, const char16_t* outputPath, int* outCount,
                          ReplaceVarCallback callback, void* userData);

  // caseSensitive = bit 0, wholeText = bit 1; other bits are ignored.
  void SetFlags(int flags);
  // Clears both flags and all four texts (SearchVar and ReplaceVar).
  void ClearTexts();

  // Prepares the search text of a search (null counts as empty). REQUIRES: SetFlags first.
  void SetSearchText(const char16_t* searchText);
  // Prepares both texts of a replacement. REQUIRES: SetFlags first.
  void SetReplaceTexts(const char16_t* searchText, const char16_t* replaceText);

  // Does the text match the prepared search text (substring, or whole text when wholeText)?
  bool MatchText(const char16_t* text, size_t length) const;
  bool MatchBytes(const char* text, size_t length) const;

  // Every non-overlapping occurrence (or the whole text) replaced by the prepared replacement.
  CReplaceResult<std::u16string> ReplaceText(const char16_t* text, size_t length) const;
  CReplaceResult<std::string> ReplaceBytes(const char* text, size_t length) const;
  // ReplaceBytes appending its resulting text (the text itself when nothing was replaced) to
  // *out; returns the count.
  // REQUIRES: *out has room for the result.
  int AppendReplacedBytes(const char* text, size_t length, ByteBlock* out) const;
  // Leftmost occurrence of the prepared UTF-8 search text in `text` at or after `from`, exact
  // or folded; npos when there is none or the search text is empty.
  size_t FindBytes(std::string_view text, size_t from) const;

  // Document parts larger than a quarter of the available memory are refused before they are
  // read. 0 (the default) asks the system at each operation; tests set a figure.
  void SetAvailableMemory(uint64_t bytes) { availableMemory_ = bytes; }
  uint64_t PartSizeLimit() const;

  int docType() const { return docType_; }
  bool caseSensitive() const { return caseSensitive_; }
  bool wholeText() const { return wholeText_; }
  const std::u16string& searchW() const { return searchW_; }
  const std::u16string& replaceW() const { return replaceW_; }
  const std::string& searchUtf8() const { return searchUtf8_; }
  const std::string& replaceUtf8() const { return replaceUtf8_; }
  int count() const { return count_; }

 protected:
  // Stores the path form the handler uses and clears the other.
  void SetPathUtf16(const std::u16string& path);
  void SetPathUtf8(const std::string& path);
  // The start of a Search (withReplace false) or Replace on a document reached by its UTF-8
  // path: the path, the flags, the prepared texts and the count set to 0.
  void BeginUtf8Call(const DocumentPath& path, int flags, const char16_t* searchText,
                     const char16_t* replaceText, bool withReplace);

  std::u16string filePathW_;
  std::string filePathUtf8_;
  std::u16string searchW_;
  std::u16string replaceW_;
  std::string searchUtf8_;
  std::string replaceUtf8_;
  bool caseSensitive_ = false;
  bool wholeText_ = false;
  const int docType_;
  int count_ = 0;
  uint64_t availableMemory_ = 0;

 private:
  void PrepareTexts(const char16_t* searchText, const char16_t* replaceText, bool withReplace);
};

}  // namespace docbridge
