// Reading and writing contents that run on from one record into the CONTINUE records after it
// (the shared string table, long formula results). Character arrays cut by a record boundary
// carry a fresh option byte at the start of the next record; other fields just run on.
// Plain value types; any thread, one object per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace xlsbook {

class ContinuedReader {
 public:
  // `segments` are the data parts of the first record and of each CONTINUE, in order; they must
  // outlive the reader.
  explicit ContinuedReader(std::vector<std::span<const uint8_t>> segments);

  bool atEnd();
  // Bytes left over all segments.
  uint64_t remaining() const;
  bool readU8(uint8_t* value);
  bool readU16(uint16_t* value);
  bool readU32(uint32_t* value);
  // Copies `count` bytes, across segment ends without option bytes; false when too few are left.
  bool readBytes(size_t count, std::vector<uint8_t>* out);
  // Reads `count` characters stored compressed (one byte each) or not (two bytes each) as
  // `highByte` says; where a segment ends inside them, the next segment opens with an option
  // byte that says how the rest is stored. False when the data ends first.
  bool readChars(size_t count, bool highByte, std::u16string* out);

 private:
  bool advanceIfExhausted();

  std::vector<std::span<const uint8_t>> segments_;
  size_t segment_ = 0;
  size_t pos_ = 0;
  uint64_t remaining_ = 0;
};

// Builds a record followed by CONTINUE records, none with more than the BIFF8 maximum of data.
class ContinuedWriter {
 public:
  ContinuedWriter();

  size_t room() const;
  // Ends the current record; later bytes go into a new CONTINUE record.
  void breakRecord();
  // Makes sure `size` bytes fit in the current record, breaking it first when they do not and a
  // fresh record would hold them.
  void keepTogether(size_t size);
  void append(std::span<const uint8_t> bytes);
  // Appends bytes that may be cut anywhere by record boundaries.
  void appendSplittable(std::span<const uint8_t> bytes);
  // Appends characters, compressed when `highByte` is false, cutting only between characters
  // and repeating the option byte at the start of each new record.
  void appendChars(std::u16string_view text, bool highByte);

  size_t recordIndex() const { return payloads_.size() - 1; }
  size_t offsetInRecord() const { return payloads_.back().size(); }
  const std::vector<std::vector<uint8_t>>& payloads() const { return payloads_; }

 private:
  std::vector<std::vector<uint8_t>> payloads_;
};

}  // namespace xlsbook
