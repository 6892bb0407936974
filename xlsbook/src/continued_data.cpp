/*
 * ContinuedReader treats a list of byte segments, a record followed by its CONTINUE records, as
 * one little-endian stream, tracking the current segment, the position in it and the bytes left.
 * readChars applies the rule that text crossing into a new segment starts it with an option byte
 * giving the character width. ContinuedWriter builds record payloads of at most kMaxRecordData
 * bytes. It starts a new payload when the current one is full, uses keepTogether to avoid
 * splitting fixed fields, and uses appendChars to put an option byte at the head of each payload
 * that text runs into.
 */
#include "xlsbook/continued_data.h"

#include <algorithm>

#include "biff_records.h"

namespace xlsbook {

ContinuedReader::ContinuedReader(std::vector<std::span<const uint8_t>> segments)
    : segments_(std::move(segments)) {
  // `remaining_` starts as the sum of all segment sizes and drops by each byte consumed.
  for (const auto& s : segments_) remaining_ += s.size();
}

bool ContinuedReader::advanceIfExhausted() {
  // Skips used-up and empty segments; false means every segment is used up.
  while (segment_ < segments_.size() && pos_ == segments_[segment_].size()) {
    ++segment_;
    pos_ = 0;
  }
  return segment_ < segments_.size();
}

bool ContinuedReader::atEnd() { return !advanceIfExhausted(); }

uint64_t ContinuedReader::remaining() const { return remaining_; }

bool ContinuedReader::readU8(uint8_t* value) {
  if (!advanceIfExhausted()) return false;
  *value = segments_[segment_][pos_++];
  --remaining_;
  return true;
}

bool ContinuedReader::readU16(uint16_t* value) {
  uint8_t b[2];
  if (!readU8(&b[0]) || !readU8(&b[1])) return false;
  *value = biff::GetU16(b);
  return true;
}

bool ContinuedReader::readU32(uint32_t* value) {
  uint8_t b[4];
  for (auto& x : b) {
    if (!readU8(&x)) return false;
  }
  *value = biff::GetU32(b);
  return true;
}

bool ContinuedReader::readBytes(size_t count, std::vector<uint8_t>* out) {
  // Checking `remaining_` first ensures the loop always finds data, taking bytes from as many
  // segments as needed.
  if (count > remaining_) return false;
  out->reserve(out->size() + count);
  while (count > 0) {
    advanceIfExhausted();
    const auto& seg = segments_[segment_];
    const size_t n = std::min(count, seg.size() - pos_);
    out->insert(out->end(), seg.begin() + pos_, seg.begin() + pos_ + n);
    pos_ += n;
    remaining_ -= n;
    count -= n;
  }
  return true;
}

bool ContinuedReader::readChars(size_t count, bool highByte, std::u16string* out) {
  // Each character needs at least one byte, so a count beyond the data fails before allocating.
  if (count > remaining_) return false;
  out->reserve(out->size() + count);
  while (count > 0) {
    // Unlike advanceIfExhausted, crossing a boundary here consumes the new segment's first byte as
    // an option byte, so the width can change mid-string: with 3 characters left and an option
    // byte of 0x01, the rest are read as two-byte characters.
    if (segment_ < segments_.size() && pos_ == segments_[segment_].size()) {
      ++segment_;
      pos_ = 0;
      if (segment_ >= segments_.size() || segments_[segment_].empty()) return false;
      highByte = (segments_[segment_][0] & 0x01) != 0;
      pos_ = 1;
      --remaining_;
    }
    if (segment_ >= segments_.size()) return false;
    const auto& seg = segments_[segment_];
    const size_t width = highByte ? 2 : 1;
    // Counts only whole characters: 5 bytes left at width 2 gives n = 2.
    const size_t n = std::min(count, (seg.size() - pos_) / width);
    // A character cut in half by a record boundary is damage.
    if (n == 0) return false;
    const uint8_t* p = seg.data() + pos_;
    for (size_t i = 0; i < n; ++i) {
      out->push_back(highByte ? static_cast<char16_t>(biff::GetU16(p + 2 * i)) : static_cast<char16_t>(p[i]));
    }
    pos_ += n * width;
    remaining_ -= n * width;
    count -= n;
  }
  return true;
}

// The writer always has a current payload, starting with an empty one.
ContinuedWriter::ContinuedWriter() { payloads_.emplace_back(); }

size_t ContinuedWriter::room() const { return biff::kMaxRecordData - payloads_.back().size(); }

void ContinuedWriter::breakRecord() { payloads_.emplace_back(); }

void ContinuedWriter::keepTogether(size_t size) {
  // Breaks only when the bytes would fit in a fresh record and the current payload is not empty;
  // otherwise they are simply appended.
  if (room() < size && size <= biff::kMaxRecordData && !payloads_.back().empty()) breakRecord();
}

void ContinuedWriter::append(std::span<const uint8_t> bytes) {
  payloads_.back().insert(payloads_.back().end(), bytes.begin(), bytes.end());
}

void ContinuedWriter::appendSplittable(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // Fills each payload to the limit before starting the next.
    if (room() == 0) breakRecord();
    const size_t n = std::min(room(), bytes.size());
    append(bytes.first(n));
    bytes = bytes.subspan(n);
  }
}

void ContinuedWriter::appendChars(std::u16string_view text, bool highByte) {
  const size_t width = highByte ? 2 : 1;
  while (!text.empty()) {
    if (room() < width) {
      breakRecord();
      // A payload started inside text begins with its option byte, matching what readChars
      // expects.
      payloads_.back().push_back(highByte ? 1 : 0);
    }
    const size_t n = std::min(text.size(), room() / width);
    auto& out = payloads_.back();
    for (size_t i = 0; i < n; ++i) {
      out.push_back(static_cast<uint8_t>(text[i]));
      // Characters are written low byte first; for one-byte text only the low byte is kept.
      if (highByte) out.push_back(static_cast<uint8_t>(text[i] >> 8));
    }
    text = text.substr(n);
  }
}

}  // namespace xlsbook
