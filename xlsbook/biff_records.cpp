/*
 * Splits a BIFF stream into records and appends little-endian fields and records to a byte vector;
 * AppendRecord writes the same id-then-size header that SplitRecords reads.
 */
#include "xlsbook/biff_records.h"

namespace xlsbook::biff {

std::vector<Record> SplitRecords(std::span<const uint8_t> stream, uint32_t* coveredEnd) {
  std::vector<Record> records;
  size_t pos = 0;
  while (stream.size() - pos >= kHeaderSize) {
    const uint16_t id = GetU16(stream.data() + pos);
    const uint16_t size = GetU16(stream.data() + pos + 2);
    // Comparing what remains after the header avoids overflow: with 6 data bytes left and a size
    // of 8, the cut-off record ends the split.
    if (stream.size() - pos - kHeaderSize < size) break;
    records.push_back({id, static_cast<uint32_t>(pos), size});
    pos += kHeaderSize + size;
  }
  *coveredEnd = static_cast<uint32_t>(pos);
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
