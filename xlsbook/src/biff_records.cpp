/*
 * Splits a BIFF stream into records in two passes, first counting whole records and then filling
 * the list, and appends little-endian fields and records to byte vectors in the same header layout
 * the split reads.
 */
#include "biff_records.h"

namespace xlsbook::biff {

RecordList SplitRecords(std::span<const uint8_t> stream, uint32_t* coveredEnd) {
  // Counted first, so the list is allocated once and never moved while it fills.
  size_t count = 0;
  size_t pos = 0;
  while (stream.size() - pos >= kHeaderSize) {
    const uint16_t size = GetU16(stream.data() + pos + 2);
    // E.g. 13 bytes holding one 9-byte record, then a header claiming 2 data bytes: 13-9-4 = 0 <
    // 2, so one record is counted and coveredEnd is 9.
    if (stream.size() - pos - kHeaderSize < size) break;
    ++count;
    pos += kHeaderSize + size;
  }
  *coveredEnd = static_cast<uint32_t>(pos);
  RecordList records;
  records.reserve(count);
  pos = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t size = GetU16(stream.data() + pos + 2);
    records.push_back({GetU16(stream.data() + pos), static_cast<uint32_t>(pos), size});
    pos += kHeaderSize + size;
  }
  return records;
}

void AppendU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AppendRecord(std::vector<uint8_t>& out, uint16_t id, std::span<const uint8_t> data) {
  AppendU16(out, id);
  AppendU16(out, static_cast<uint16_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace xlsbook::biff
