// Record framing of a BIFF8 workbook stream: the record ids this kit looks at, the split of a
// stream into records, and little-endian field access. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/large_memory.h"

namespace xlsbook::biff {

enum RecordId : uint16_t {
  kFormula = 0x0006,
  kEof = 0x000A,
  kFilePass = 0x002F,
  kContinue = 0x003C,
  kBoundSheet = 0x0085,
  kMulRk = 0x00BD,
  kMulBlank = 0x00BE,
  kRString = 0x00D6,
  kDbCell = 0x00D7,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kExtSst = 0x00FF,
  kDimensions = 0x0200,
  kBlank = 0x0201,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRow = 0x0208,
  kIndex = 0x020B,
  kRk = 0x027E,
  kBof = 0x0809,
};

constexpr uint16_t kBiff8Version = 0x0600;
constexpr uint16_t kBofGlobals = 0x0005;
constexpr uint16_t kBofWorksheet = 0x0010;
constexpr uint16_t kBofMacroSheet = 0x0040;
// Largest data part of one record; longer contents go on in CONTINUE records.
constexpr size_t kMaxRecordData = 8224;
constexpr size_t kHeaderSize = 4;
// BIFF8 sheets have 256 columns; cells beyond are ignored.
constexpr int kMaxColumns = 256;
constexpr int kMaxRows = 65536;

struct Record {
  uint16_t id = 0;
  uint32_t offset = 0;  // stream position of the record header
  uint32_t size = 0;    // bytes of data after the header

  uint32_t dataOffset() const { return offset + kHeaderSize; }
  uint32_t end() const { return offset + kHeaderSize + size; }
};

// A workbook's records: one list as long as the stream has records, made in one allocation.
using RecordList = std::vector<Record, platform::LargeAllocator<Record>>;

// Splits `stream` into whole records from its start. Bytes after the last whole record (padding
// or a cut-off record) are not covered; *coveredEnd receives where the last whole record ends.
RecordList SplitRecords(std::span<const uint8_t> stream, uint32_t* coveredEnd);

inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void AppendU16(std::vector<uint8_t>& out, uint16_t v);
void AppendU32(std::vector<uint8_t>& out, uint32_t v);
// Appends a record header and `data`.
void AppendRecord(std::vector<uint8_t>& out, uint16_t id, std::span<const uint8_t> data);

}  // namespace xlsbook::biff
