#include "docbridge/xlsx_handler.h"

#include <utility>

#include "archive_rewrite.h"
#include "docbridge/text_convert.h"

namespace docbridge {

namespace {

constexpr std::string_view kOpenMarker = "<t";
constexpr std::string_view kTagEnd = ">";
constexpr std::string_view kCloseMarker = "</t>";

}  // namespace

CXlsxHandler::CXlsxHandler() : CDocHandler(DOC_XLSX) {}

bool CXlsxHandler::OpenSource() {
  if (filePathUtf8_.empty()) return false;
  source_.reset(ZipOpenReader(filePathUtf8_.c_str(), 0));
  if (!source_) return false;
  const uint64_t limit = PartSizeLimit();
  ZipSetEntryLimit(source_.get(), limit);
  if (ZipEntryOpen(source_.get(), entryName_.c_str()) != 0) return false;
  // A part too large for the memory at hand is refused, not mistaken for an empty one.
  if (ZipEntrySize(source_.get()) > limit) {
    ZipEntryClose(source_.get());
    return false;
  }
  int result = ZipEntryRead(source_.get(), &entryBuffer_, &entrySize_);
  ZipEntryClose(source_.get());
  // No buffer means the extraction failed (a damaged part); an empty part still has one.
  if (result < 0 || !entryBuffer_) {
    entrySize_ = 0;
    return false;
  }
  return true;
}

void CXlsxHandler::CloseSource() {
  entryBuffer_.reset();
  entrySize_ = 0;
  source_.reset();
  rebuiltText_.release();
}

// Both walks below visit the text elements as the plain scan does ("<t", its ">", then
// "</t>"), but look at an element's text only when an occurrence of the search text found in
// the whole part can lie inside it: every match is an occurrence, so text before the next
// occurrence cannot match, and after the last one nothing can.
bool CXlsxHandler::ScanSharedStrings(std::string_view part) const {
  if (searchUtf8_.empty()) return false;
  const size_t length = searchUtf8_.size();
  size_t hit = FindBytes(part, 0);
  size_t pos = 0;
  while (hit != std::string_view::npos) {
    size_t open = part.find(kOpenMarker, pos);
    if (open == std::string_view::npos) return false;
    size_t tagEnd = part.find(kTagEnd, open);
    if (tagEnd == std::string_view::npos) return false;
    pos = tagEnd + 1;
    if (part[tagEnd - 1] == '/') continue;  // "<t/>": no text
    size_t close = part.find(kCloseMarker, pos);
    if (close == std::string_view::npos) return false;
    if (close >= hit + length) {
      if (MatchBytes(part.data() + pos, close - pos)) return true;
      hit = FindBytes(part, close);
    }
    pos = close + kCloseMarker.size();
  }
  return false;
}

bool CXlsxHandler::RebuildSharedStrings(std::string_view part, ByteBlock* rebuilt,
                                        int* count) const {
  rebuilt->clear();
  if (searchUtf8_.empty()) return false;
  const size_t length = searchUtf8_.size();
  size_t hit = FindBytes(part, 0);
  if (hit == std::string_view::npos) return true;
  // Room for every occurrence replaced, so the text is never moved while it grows.
  size_t room = part.size();
  if (replaceUtf8_.size() > length) {
    for (size_t at = hit; at != std::string_view::npos; at = FindBytes(part, at + length)) {
      room += replaceUtf8_.size() - length;
    }
  }
  if (!rebuilt->Reserve(room)) return false;
  size_t copied = 0;  // part bytes before this are in *rebuilt
  size_t pos = 0;
  while (hit != std::string_view::npos) {
    size_t open = part.find(kOpenMarker, pos);
    if (open == std::string_view::npos) break;
    size_t tagEnd = part.find(kTagEnd, open);
    if (tagEnd == std::string_view::npos) break;
    pos = tagEnd + 1;
    if (part[tagEnd - 1] == '/') continue;
    size_t close = part.find(kCloseMarker, pos);
    if (close == std::string_view::npos) break;
    if (close >= hit + length) {
      const char* text = part.data() + pos;
      if (MatchBytes(text, close - pos)) {
        rebuilt->append(part.substr(copied, pos - copied));
        *count += AppendReplacedBytes(text, close - pos, rebuilt);
        copied = close;
      }
      hit = FindBytes(part, close);
    }
    pos = close + kCloseMarker.size();
  }
  if (*count == 0) {
    rebuilt->clear();
  } else {
    rebuilt->append(part.substr(copied));
  }
  return true;
}

bool CXlsxHandler::Search(const DocumentPath& path, const char16_t* searchText, int flags,
                          int* outCount) {
  BeginUtf8Call(path, flags, searchText, nullptr, false);
  bool found = false;
  if (OpenSource()) {
    found = ScanSharedStrings(
        std::string_view(reinterpret_cast<const char*>(entryBuffer_.get()), entrySize_));
    if (found) count_ = 1;
  }
  CloseSource();
  *outCount = count_;
  return found;
}

bool CXlsxHandler::Replace(const DocumentPath& path, const char16_t* searchText,
                           const char16_t* outputPath, const char16_t* replaceText, int flags,
                           int* outCount) {
  BeginUtf8Call(path, flags, searchText, replaceText, true);
  bool result = false;
  if (OpenSource()) {
    std::string_view part(reinterpret_cast<const char*>(entryBuffer_.get()), entrySize_);
    // A replacement no longer than the search text never overtakes the bytes still to be read,
    // so the part is rebuilt where it lies instead of in a second block of its size.
    if (replaceUtf8_.size() <= searchUtf8_.size()) {
      rebuiltText_.Adopt(std::move(entryBuffer_), entrySize_);
    }
    if (RebuildSharedStrings(part, &rebuiltText_, &count_)) {
      // The old part is not needed once the new one stands: a call holds at most the two.
      entryBuffer_.reset();
      entrySize_ = 0;
      result = count_ == 0 || WriteWorkbook(Utf16PathToBytes(outputPath));
    }
  }
  CloseSource();
  *outCount = count_;
  return result;
}

bool CXlsxHandler::WriteWorkbook(const std::string& outputPath) {
  OutputArchive output;
  return output.Create(outputPath) && output.CopyEntriesExcept(source_.get(), entryName_) &&
         output.AddEntry(entryName_, rebuiltText_.view().data(), rebuiltText_.size()) &&
         output.Commit();
}

}  // namespace docbridge
