/*
 * Searches and rewrites the text runs of one zip entry of a workbook, the entry named by
 * entryName_. OpenSource reads that entry whole into entryBuffer_. ScanSharedStrings and
 * RebuildSharedStrings walk it from each "<t" opening to the next "</t>", handing only the bytes
 * between them to MatchBytes or ReplaceBytes. Replace writes the new archive while source_ is
 * still open, because WriteWorkbook copies the other entries from it. CloseSource then releases
 * the buffer, the reader and the rebuilt text.
 */
#include "xlsx_handler.h"

#include "archive_rewrite.h"
#include "text_convert.h"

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
  if (ZipEntryOpen(source_.get(), entryName_.c_str()) != 0) return false;
  int result = ZipEntryRead(source_.get(), &entryBuffer_, &entrySize_);
  ZipEntryClose(source_.get());
  if (result < 0) return false;
  // A null buffer after a successful read is treated as an empty entry, so the callers'
  // string_view gets length 0.
  if (!entryBuffer_) entrySize_ = 0;
  return true;
}

void CXlsxHandler::CloseSource() {
  entryBuffer_.reset();
  entrySize_ = 0;
  source_.reset();
  rebuiltText_.clear();
}

bool CXlsxHandler::ScanSharedStrings(std::string_view part) const {
  if (searchUtf8_.empty()) return false;
  size_t pos = 0;
  while (true) {
    size_t open = part.find(kOpenMarker, pos);
    if (open == std::string_view::npos) return false;
    size_t tagEnd = part.find(kTagEnd, open);
    if (tagEnd == std::string_view::npos) return false;
    pos = tagEnd + 1;
    // A self-closing "<t/>" carries no text. tagEnd is at least open+2, so tagEnd−1 never reads
    // before the marker.
    if (part[tagEnd - 1] == '/') continue;  // "<t/>": no text
    size_t close = part.find(kCloseMarker, pos);
    if (close == std::string_view::npos) return false;
    if (MatchBytes(part.data() + pos, close - pos)) return true;
    pos = close + kCloseMarker.size();
  }
}

bool CXlsxHandler::RebuildSharedStrings(std::string_view part, std::string* rebuilt,
                                        int* count) const {
  rebuilt->clear();
  if (searchUtf8_.empty()) return false;
  rebuilt->reserve(part.size());
  size_t pos = 0;
  while (pos < part.size()) {
    size_t open = part.find(kOpenMarker, pos);
    if (open == std::string_view::npos) break;
    rebuilt->append(part.substr(pos, open - pos));
    size_t tagEnd = part.find(kTagEnd, open);
    // On an unterminated tag or run, pos goes back to open, so the final append copies the tail
    // from "<t" on unchanged.
    if (tagEnd == std::string_view::npos) {
      pos = open;
      break;
    }
    std::string_view tag = part.substr(open, tagEnd + 1 - open);
    pos = tagEnd + 1;
    if (part[tagEnd - 1] == '/') {
      rebuilt->append(tag);
      continue;
    }
    size_t close = part.find(kCloseMarker, pos);
    if (close == std::string_view::npos) {
      pos = open;
      break;
    }
    rebuilt->append(tag);
    // Only the run's text goes to ReplaceBytes, and the tags around it are copied as they were. A
    // run without hits is copied from the source bytes.
    CReplaceResult<std::string> replaced = ReplaceBytes(part.data() + pos, close - pos);
    if (replaced.count > 0) {
      rebuilt->append(replaced.text);
      *count += replaced.count;
    } else {
      rebuilt->append(part.substr(pos, close - pos));
    }
    rebuilt->append(kCloseMarker);
    pos = close + kCloseMarker.size();
  }
  if (pos < part.size()) rebuilt->append(part.substr(pos));
  return true;
}

bool CXlsxHandler::Search(const DocumentPath& path, const char16_t* searchText, int flags,
                          int* outCount) {
  SetPathUtf8(path.utf8);
  SetFlags(flags);
  SetSearchText(searchText);
  count_ = 0;
  bool found = false;
  if (OpenSource()) {
    found = ScanSharedStrings(
        std::string_view(reinterpret_cast<const char*>(entryBuffer_.get()), entrySize_));
    // The scan stops at the first matching run, so Search reports 0 or 1, not the number of hits.
    if (found) count_ = 1;
  }
  CloseSource();
  *outCount = count_;
  return found;
}

bool CXlsxHandler::Replace(const DocumentPath& path, const char16_t* searchText,
                           const char16_t* outputPath, const char16_t* replaceText, int flags,
                           int* outCount) {
  SetPathUtf8(path.utf8);
  SetFlags(flags);
  SetReplaceTexts(searchText, replaceText);
  count_ = 0;
  bool result = false;
  if (OpenSource()) {
    std::string_view part(reinterpret_cast<const char*>(entryBuffer_.get()), entrySize_);
    if (RebuildSharedStrings(part, &rebuiltText_, &count_)) {
      // With no replacement nothing is written and the call still succeeds. Otherwise the output
      // path is turned into bytes and the workbook is written before CloseSource drops source_.
      result = count_ == 0 || WriteWorkbook(Utf16PathToBytes(outputPath));
    }
  }
  CloseSource();
  *outCount = count_;
  return result;
}

// Copies every other entry of the source archive, adds the rebuilt entry under the same name, then
// commits. The && chain stops at the first step that fails.
bool CXlsxHandler::WriteWorkbook(const std::string& outputPath) {
  OutputArchive output;
  return output.Create(outputPath) && output.CopyEntriesExcept(source_.get(), entryName_) &&
         output.AddEntry(entryName_, rebuiltText_.data(), rebuiltText_.size()) && output.Commit();
}

}  // namespace docbridge
