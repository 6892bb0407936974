#include "docbridge/plug_context.h"

#include <lzf.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "docbridge/text_convert.h"

namespace docbridge {

namespace {

uint16_t ReadLe16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

CPlugContext::CPlugContext() : xlsHandler_(MakeXlsHandler()) { scratch_.reserve(1024); }

bool CPlugContext::UnpackPath(const PackedPath* packet, DocumentPath* path) {
  path->utf8.clear();
  path->utf16.clear();
  if (!packet) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(packet);
  const size_t packedLength = ReadLe16(bytes);
  const size_t rawLength = ReadLe16(bytes + 2);
  if (packedLength == 0 || rawLength == 0 || rawLength > kMaxPackedRawLength) return false;
  // The hosts' buffer size, kept so that every packet they accept unpacks the same way here.
  std::vector<char> raw((2 * rawLength) % 65536, 0);
  unsigned got = lzf_decompress(bytes + 4, static_cast<unsigned>(packedLength), raw.data(),
                                static_cast<unsigned>(raw.size()));
  if (got != rawLength) return false;
  std::string_view utf8(raw.data(), rawLength);
  // A NUL inside would make the system calls see a shorter, different path.
  if (utf8.find('\0') != std::string_view::npos) return false;
  // The bytes are the file's name as the system has it; those that are no UTF-8 travel as
  // escapes in the UTF-16 form, so both forms name this file and no other.
  scratch_ = PathBytesToUtf16(utf8);
  path->utf8.assign(utf8);
  path->utf16 = scratch_;
  return true;
}

CDocHandler* CPlugContext::Route(int docType, const PackedPath* packet, bool varOnly,
                                 DocumentPath* path) {
  if (docType > DOC_DOCX) return nullptr;
  if (!UnpackPath(packet, path)) return nullptr;
  // Only a regular file is a document: folders are refused, and so are FIFOs and devices,
  // which would block or never end when read.
  struct stat info {};
  if (stat(path->utf8.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  switch (docType) {
    case DOC_XLS: return xlsHandler_.get();
    case DOC_XLSX: return varOnly ? nullptr : &xlsxHandler_;
    case DOC_DOCX: return varOnly ? nullptr : &docxHandler_;
    default: return nullptr;
  }
}

bool OutputIsDocument(const DocumentPath& document, const char16_t* outputPath) {
  std::string output = Utf16PathToBytes(outputPath);
  if (output.empty()) return false;
  struct stat a {
  }, b{};
  if (stat(document.utf8.c_str(), &a) != 0 || stat(output.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace docbridge
