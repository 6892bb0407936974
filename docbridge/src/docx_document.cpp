/*
 * Reads the main part of a .docx zip archive into a buffer owned by part_ and parses it in place
 * with pugixml, so node texts point into that buffer. The handler then walks the runs and changes
 * their texts. Save prints the changed tree and copies every other entry from the source archive,
 * which it opens again.
 */
#include "docx_document.h"

#include <cstdlib>
#include <cstring>

#include "archive_rewrite.h"

namespace docbridge {

namespace {

// pugixml's defaults (escapes decoded, line ends normalised, CDATA kept), and a text that is
// only white space survives when it is an element's only child: "<w:t> </w:t>" keeps its
// blank instead of losing it on every rewrite.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

pugi::xml_node FirstTextChild(pugi::xml_node element) {
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    // Comments and other node kinds are skipped. A null element yields a null node.
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child;
  }
  return pugi::xml_node();
}

}  // namespace

void xml_string_writer::write(const void* data, size_t size) {
  result.append(static_cast<const char*>(data), size);
}

CDocxDocument::CDocxDocument(std::string sourcePath, uint64_t partSizeLimit)
    : sourcePath_(std::move(sourcePath)), partSizeLimit_(partSizeLimit) {}

bool CDocxDocument::Load() {
  if (sourcePath_.empty()) return false;
  ZipHandlePtr source(ZipOpenReader(sourcePath_.c_str(), 6));
  if (!source) return false;
  ZipSetEntryLimit(source.get(), partSizeLimit_);
  if (ZipEntryOpen(source.get(), kMainPart) != 0) return false;
  // The size is checked before reading, so an oversized part is refused without being loaded into
  // memory.
  if (ZipEntrySize(source.get()) > partSizeLimit_) return false;
  size_t size = 0;
  int result = ZipEntryRead(source.get(), &part_, &size);
  ZipEntryClose(source.get());
  if (result < 0 || !part_) return false;
  return ParsePart(size);
}

bool CDocxDocument::Parse(std::string_view bytes) {
  // At least one byte is allocated, so empty input still gets a buffer and reaches the parser.
  part_.reset(static_cast<unsigned char*>(std::malloc(bytes.size() > 0 ? bytes.size() : 1)));
  if (!part_) return false;
  if (!bytes.empty()) std::memcpy(part_.get(), bytes.data(), bytes.size());
  return ParsePart(bytes.size());
}

bool CDocxDocument::ParsePart(size_t size) {
  // Cleared first, so that after a failed parse ForEachRun finds no body and visits nothing.
  body_ = pugi::xml_node();
  pugi::xml_parse_result parsed =
      document_.load_buffer_inplace(part_.get(), size, kParseOptions, pugi::encoding_utf8);
  if (!parsed) return false;
  // This is a null node when the root is not w:document or has no w:body; the walk is then empty.
  body_ = document_.child("w:document").child("w:body");
  return true;
}

std::string_view CDocxDocument::RunText(pugi::xml_node run) {
  pugi::xml_node text = FirstTextChild(run.child("w:t"));
  return text ? std::string_view(text.value()) : std::string_view();
}

void CDocxDocument::SetRunText(pugi::xml_node run, std::string_view text) {
  pugi::xml_node element = run.child("w:t");
  pugi::xml_node child = FirstTextChild(element);
  if (!child) child = element.append_child(pugi::node_pcdata);
  // set_value needs a NUL-terminated string, which a string_view does not guarantee.
  child.set_value(std::string(text).c_str());
}

void CDocxDocument::Print(pugi::xml_writer& writer) const {
  document_.save(writer, "\t", pugi::format_default | pugi::format_no_declaration,
                 pugi::encoding_utf8);
}

bool CDocxDocument::Save(const std::string& outputPath) {
  if (outputPath.empty()) return false;
  OutputArchive output;
  if (!output.Create(outputPath)) return false;
  {
    xml_string_writer printed;
    Print(printed);
    // The main part is written first, and CopyEntriesExcept skips it in the source, so the archive
    // holds it only once.
    if (!output.AddEntry(kMainPart, printed.result.data(), printed.result.size())) return false;
  }
  if (sourcePath_.empty()) return false;
  ZipHandlePtr source(ZipOpenReader(sourcePath_.c_str(), 6));
  if (!source) return false;
  ZipSetEntryLimit(source.get(), partSizeLimit_);
  // Commit runs only after every other entry was copied.
  return output.CopyEntriesExcept(source.get(), kMainPart) && output.Commit();
}

}  // namespace docbridge
