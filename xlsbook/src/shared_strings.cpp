/*
 * Reads and writes the workbook's shared string table. ReadSharedStrings pulls each string through
 * ReadOne from a ContinuedReader, which follows the data across record boundaries.
 * WriteSharedStrings lays strings out through a ContinuedWriter into SST and CONTINUE payloads,
 * and notes the record and offset of every bucketSize-th string. FinishExtSst must run afterwards,
 * once the SST's stream position is known, to turn those notes into the absolute positions of the
 * EXTSST data. key() gives the bytes by which duplicate strings are recognised.
 */
#include "shared_strings.h"

#include <algorithm>

#include "biff_records.h"

namespace xlsbook {
namespace {

// Flag bits of a string's header byte; with kHighByte clear every character is stored in one byte.
constexpr uint8_t kHighByte = 0x01;
constexpr uint8_t kPhonetic = 0x04;
constexpr uint8_t kRich = 0x08;
// The EXTSST holds one bucket per max(strings / 128 + 1, 8) strings.
constexpr size_t kMaxBuckets = 128;
constexpr size_t kMinBucketSize = 8;

// Text with any character above 0xFF cannot use the one-byte form; otherwise it is written
// compressed.
bool NeedsHighByte(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
}

// Field order is count, flags, run count (rich only), phonetic size (phonetic only), characters,
// 4-byte runs, phonetic block. A failed read returns false with `s` partly filled. runCount and
// extraSize stay 0 when their flag is clear, so those reads take no bytes.
bool ReadOne(ContinuedReader& reader, SharedString* s) {
  uint16_t count = 0;
  uint8_t flags = 0;
  if (!reader.readU16(&count) || !reader.readU8(&flags)) return false;
  s->rich = (flags & kRich) != 0;
  s->phonetic = (flags & kPhonetic) != 0;
  uint16_t runCount = 0;
  uint32_t extraSize = 0;
  if (s->rich && !reader.readU16(&runCount)) return false;
  if (s->phonetic && !reader.readU32(&extraSize)) return false;
  if (!reader.readChars(count, (flags & kHighByte) != 0, &s->text)) return false;
  if (!reader.readBytes(size_t{runCount} * 4, &s->runs)) return false;
  return reader.readBytes(extraSize, &s->extra);
}

}  // namespace

// Layout is the flags byte, each character as two bytes low first, a zero, the runs, a zero, the
// phonetic block. For a plain "A" that gives 00 41 00 00 00. kHighByte is left out because the
// writer derives it from the text.
std::string SharedString::key() const {
  std::string k;
  k.reserve(3 + text.size() * 2 + runs.size() + extra.size());
  k.push_back(static_cast<char>((rich ? kRich : 0) | (phonetic ? kPhonetic : 0)));
  for (char16_t c : text) {
    k.push_back(static_cast<char>(c & 0xFF));
    k.push_back(static_cast<char>(c >> 8));
  }
  k.push_back('\0');
  k.append(runs.begin(), runs.end());
  k.push_back('\0');
  k.append(extra.begin(), extra.end());
  return k;
}

bool ReadSharedStrings(ContinuedReader& reader, SharedStringTable* strings) {
  uint32_t total = 0;
  uint32_t unique = 0;
  if (!reader.readU32(&total) || !reader.readU32(&unique)) return false;
  // Every string takes at least three bytes, so a forged count cannot reserve beyond the data;
  // reserved once, the table is never moved while it fills.
  strings->reserve(strings->size() + std::min<uint64_t>(unique, reader.remaining() / 3));
  // Running out of data before `unique` strings ends the read with true, not false.
  while (strings->size() < unique && !reader.atEnd()) {
    SharedString s;
    if (!ReadOne(reader, &s)) return false;
    strings->push_back(std::move(s));
  }
  return true;
}

SharedStringRecords WriteSharedStrings(const std::vector<const SharedString*>& strings,
                                       uint32_t totalReferences) {
  ContinuedWriter writer;
  std::vector<uint8_t> field;
  // The header holds the reference count and then the number of unique strings.
  biff::AppendU32(field, totalReferences);
  biff::AppendU32(field, static_cast<uint32_t>(strings.size()));
  writer.append(field);

  // For 2000 strings, 2000 / 128 + 1 = 16 strings per bucket. For 100 strings, 100 / 128 + 1 = 1,
  // raised to 8.
  const size_t bucketSize =
      std::clamp<size_t>(strings.size() / kMaxBuckets + 1, kMinBucketSize, 0xFFFF);
  SharedStringRecords out;
  for (size_t i = 0; i < strings.size(); ++i) {
    const SharedString& s = *strings[i];
    const bool highByte = NeedsHighByte(s.text);
    field.clear();
    // Text lengths are limited when cells are written; longer ones come only from the table itself.
    biff::AppendU16(field, static_cast<uint16_t>(s.text.size()));
    field.push_back(static_cast<uint8_t>((highByte ? kHighByte : 0) | (s.rich ? kRich : 0) |
                                         (s.phonetic ? kPhonetic : 0)));
    // The run count is derived from the byte count, 4 bytes per run.
    if (s.rich) biff::AppendU16(field, static_cast<uint16_t>(s.runs.size() / 4));
    if (s.phonetic) biff::AppendU32(field, static_cast<uint32_t>(s.extra.size()));
    // The header and the first character always share a record.
    writer.keepTogether(field.size() + (s.text.empty() ? 0 : (highByte ? 2 : 1)));
    // This is taken after keepTogether, so if the header moved to a new record the bucket points
    // there.
    if (i % bucketSize == 0) out.buckets.push_back({writer.recordIndex(), writer.offsetInRecord()});
    writer.append(field);
    writer.appendChars(s.text, highByte);
    // Only whole 4-byte runs are written, which matches the count above. Each run stays inside one
    // record.
    for (size_t r = 0; r + 4 <= s.runs.size(); r += 4) {
      writer.keepTogether(4);
      writer.append(std::span(s.runs).subspan(r, 4));
    }
    writer.keepTogether(s.extra.size());
    writer.appendSplittable(s.extra);
  }
  out.sstPayloads = writer.payloads();

  // EXTSST is one record of 2 bytes plus 8 per bucket; buckets that do not fit are dropped.
  if (out.buckets.size() * 8 + 2 > biff::kMaxRecordData)
    out.buckets.resize((biff::kMaxRecordData - 2) / 8);
  biff::AppendU16(out.extSst, static_cast<uint16_t>(bucketSize));
  // These are zeroed placeholders that FinishExtSst fills in.
  out.extSst.resize(2 + out.buckets.size() * 8, 0);
  return out;
}

// Each payload's header starts where the previous record ended. If the SST header is at 1000,
// record 1 starts at 1000 + kHeaderSize + size of payload 0. A bucket at offset 10 in record 1
// stores that start + kHeaderSize + 10 as a u32, and kHeaderSize + 10 as a u16.
void FinishExtSst(SharedStringRecords* records, uint32_t sstPosition) {
  std::vector<uint32_t> recordStart;
  uint32_t pos = sstPosition;
  for (const auto& payload : records->sstPayloads) {
    recordStart.push_back(pos);
    pos += static_cast<uint32_t>(biff::kHeaderSize + payload.size());
  }
  for (size_t b = 0; b < records->buckets.size(); ++b) {
    const auto& bucket = records->buckets[b];
    const uint32_t inRecord = static_cast<uint32_t>(biff::kHeaderSize + bucket.offset);
    uint8_t* info = records->extSst.data() + 2 + b * 8;
    biff::PutU32(info, recordStart[bucket.record] + inRecord);
    biff::PutU16(info + 4, static_cast<uint16_t>(inRecord));
    biff::PutU16(info + 6, 0);
  }
}

}  // namespace xlsbook
