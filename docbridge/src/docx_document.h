// CDocxDocument: the main part "word/document.xml" of one .docx document, parsed with
// pugixml for one operation of the .docx handler, and the walk over its runs.
//
// The walk visits the body's first "w:p" and every following sibling, and in each of them the
// first "w:r" and every following sibling; nothing deeper (hyperlinks, tables, text boxes)
// is entered. Built and used by one thread.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "docbridge/zip_entry.h"

namespace docbridge {

// Appends everything pugixml prints to a byte string.
class xml_string_writer : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override;
  std::string result;
};

class CDocxDocument {
 public:
  static constexpr const char* kMainPart = "word/document.xml";

  // Main parts larger than `partSizeLimit` bytes are refused before they are read.
  explicit CDocxDocument(std::string sourcePath, uint64_t partSizeLimit = kZipMaxEntrySize);

  // Reads and parses the main part of the source document; false when the archive, the part
  // or its XML cannot be read, or the part is larger than the limit.
  bool Load();
  // Parses main-part bytes (a leading UTF-8 byte-order mark is skipped); false for bad XML.
  bool Parse(std::string_view bytes);
  // Prints the parsed part as Save writes it: tab indent, no XML declaration, UTF-8.
  void Print(pugi::xml_writer& writer) const;
  // Writes a new document to the UTF-8 output path: the re-printed main part first, then
  // every other file entry of the source in stored order. False (and no file left at the
  // output path) when any step fails.
  bool Save(const std::string& outputPath);

  // Calls visit(run) for each run of the walk until it returns false.
  template <class Visit>
  void ForEachRun(Visit visit);

  // The run's first "w:t" element's first text or CDATA child's value, else empty.
  static std::string_view RunText(pugi::xml_node run);
  // Sets the text of the run's first "w:t" (appending a text child when it has none).
  // REQUIRES: the run has a "w:t" child.
  static void SetRunText(pugi::xml_node run, std::string_view text);

 private:
  // Parses part_ in place: the document's texts point into it.
  bool ParsePart(size_t size);

  std::string sourcePath_;
  uint64_t partSizeLimit_;
  ZipBuffer part_;
  pugi::xml_node body_;
  pugi::xml_node paragraph_;
  pugi::xml_node firstParagraph_;
  pugi::xml_node run_;
  pugi::xml_document document_;
};

template <class Visit>
void CDocxDocument::ForEachRun(Visit visit) {
  if (!body_) return;
  firstParagraph_ = body_.child("w:p");
  for (paragraph_ = firstParagraph_; paragraph_; paragraph_ = paragraph_.next_sibling()) {
    for (run_ = paragraph_.child("w:r"); run_; run_ = run_.next_sibling()) {
      if (!visit(run_)) return;
    }
  }
}

}  // namespace docbridge
