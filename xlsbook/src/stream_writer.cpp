/*
 * Assembles the stream for a save in two passes. The first pass walks the sheets' text cells and
 * collects, in a StringTable, each distinct string once with its new index. WriteSharedStrings
 * then lays out the new SST. The second pass copies the records, writes the new SST in place of
 * the old one (or before the globals EOF when there was none), and records each record's new start
 * and length. PositionMap then converts old positions to new ones, and the BOUNDSHEET, INDEX and
 * DBCELL fields are patched in place.
 */
#include "stream_writer.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>

namespace xlsbook {
namespace {

using biff::GetU16;
using biff::GetU32;
using biff::PutU16;
using biff::PutU32;
using biff::Record;

// Marks old strings not yet interned and records that get no new string index.
constexpr uint32_t kUnassigned = std::numeric_limits<uint32_t>::max();

bool IsTextCellRecord(uint16_t id) {
  return id == biff::kLabelSst || id == biff::kLabel || id == biff::kRString;
}

// The new string table: the strings that the cells use, each once, in order of first use.
class StringTable {
 public:
  explicit StringTable(const BookData& book)
      : book_(book), fromOld_(book.sharedStrings.size(), kUnassigned) {}

  // Every call counts as a reference, repeats included. An index beyond the loaded table maps to
  // the empty string.
  uint32_t useOld(uint32_t index) {
    ++references_;
    if (index >= book_.sharedStrings.size()) return intern(empty_);
    if (fromOld_[index] == kUnassigned) fromOld_[index] = intern(book_.sharedStrings[index]);
    return fromOld_[index];
  }

  uint32_t useText(const std::u16string& text) {
    ++references_;
    made_.emplace_back();
    made_.back().text = text;
    return intern(made_.back());
  }

  const std::vector<const SharedString*>& strings() const { return strings_; }
  uint32_t references() const { return references_; }

 private:
  // The first string with a given key takes the next index, and later equal keys reuse it. For
  // "a", "b", "a" the indices are 0, 1, 0.
  uint32_t intern(const SharedString& s) {
    auto [it, added] = indexOf_.try_emplace(s.key(), static_cast<uint32_t>(strings_.size()));
    if (added) strings_.push_back(&s);
    return it->second;
  }

  const BookData& book_;
  std::vector<uint32_t> fromOld_;
  // A deque, because appending keeps earlier elements where they are, so pointers already in
  // strings_ stay valid.
  std::deque<SharedString> made_;
  const SharedString empty_;
  std::unordered_map<std::string, uint32_t> indexOf_;
  // Pointers into the book's table, made_ or empty_; they are valid only while this table and the
  // book exist.
  std::vector<const SharedString*> strings_;
  uint32_t references_ = 0;
};

// A LABEL or RSTRING becomes a LABELSST: the row, column and format are kept and a 4-byte string
// index is added.
void AppendLabelSst(std::vector<uint8_t>& out, const uint8_t* cell, uint32_t index) {
  std::vector<uint8_t> data(cell, cell + 6);  // row, column, format
  biff::AppendU32(data, index);
  biff::AppendRecord(out, biff::kLabelSst, data);
}

// Old stream positions to new ones, from where each record went.
class PositionMap {
 public:
  PositionMap(const BookData& book, const std::vector<uint32_t>& newStart,
              const std::vector<uint32_t>& newLength, uint32_t newCoveredEnd)
      : book_(book), newStart_(newStart), newLength_(newLength), newCoveredEnd_(newCoveredEnd) {}

  // Example: a record moved from 100 to 140 with new length 20 maps old 110 to 150, and old 130 to
  // 160, its new end.
  uint32_t operator()(uint32_t old) const {
    const auto& records = book_.records;
    if (old >= book_.coveredEnd || records.empty()) {
      // Positions past the records keep their distance from the end of the record area.
      return newCoveredEnd_ + (old - std::min(old, book_.coveredEnd));
    }
    auto it = std::upper_bound(records.begin(), records.end(), old,
                               [](uint32_t pos, const Record& r) { return pos < r.offset; });
    // This is the last record starting at or before `old`.
    const size_t i = static_cast<size_t>(it - records.begin()) - 1;
    const uint32_t delta = old - records[i].offset;
    // Inside a record that changed size only its start has a counterpart.
    return newStart_[i] + std::min(delta, newLength_[i]);
  }

  // Index of the record starting exactly at `old`, or BookData::kNone.
  size_t recordAt(uint32_t old) const {
    const auto& records = book_.records;
    auto it = std::lower_bound(records.begin(), records.end(), old,
                               [](const Record& r, uint32_t pos) { return r.offset < pos; });
    return it != records.end() && it->offset == old ? static_cast<size_t>(it - records.begin())
                                                    : BookData::kNone;
  }

 private:
  const BookData& book_;
  const std::vector<uint32_t>& newStart_;
  const std::vector<uint32_t>& newLength_;
  uint32_t newCoveredEnd_;
};

// The first field is the distance back to the first ROW record, recomputed from new positions and
// floored at 0.
void FixDbCell(const BookData& book, const Record& rec, uint32_t newStart, const PositionMap& map,
               uint8_t* out) {
  const uint32_t back = GetU32(book.stream.data() + rec.dataOffset());
  // Zero, or a distance reaching before the stream start, is left as copied.
  if (back == 0 || back > rec.offset) return;
  const uint32_t firstRow = rec.offset - back;
  const uint32_t newFirstRow = map(firstRow);
  PutU32(out, newStart - std::min(newStart, newFirstRow));
  const size_t rowRecord = map.recordAt(firstRow);
  if (rowRecord == BookData::kNone) return;
  // The first cell offset counts from the end of the first ROW record, each later one from the
  // cell the previous one points to.
  uint32_t base = book.records[rowRecord].end();
  uint32_t newBase = map(base);
  // The cell offsets are u16 values following that field.
  for (uint32_t k = 0; k + 2 <= rec.size - 4; k += 2) {
    const uint32_t target = base + GetU16(book.stream.data() + rec.dataOffset() + 4 + k);
    const uint32_t newTarget = map(target);
    const uint32_t distance = newTarget - std::min(newTarget, newBase);
    // A distance that grew past 0xFFFF is clamped.
    PutU16(out + 4 + k, static_cast<uint16_t>(std::min<uint32_t>(distance, 0xFFFF)));
    base = target;
    newBase = newTarget;
  }
}

void FixIndex(const BookData& book, const Record& rec, const PositionMap& map, uint8_t* out) {
  const uint8_t* in = book.stream.data() + rec.dataOffset();
  // The DEFCOLWIDTH position at 12, then one DBCELL position per row block.
  for (uint32_t k = 12; k + 4 <= rec.size; k += 4) {
    const uint32_t old = GetU32(in + k);
    // Zero entries mark absent positions and stay zero.
    if (old != 0) PutU32(out + k, map(old));
  }
}

}  // namespace

void BuildWorkbookStream(const BookData& book, std::vector<uint8_t>* out) {
  const auto& records = book.records;
  const uint8_t* stream = book.stream.data();

  StringTable table(book);
  std::vector<uint32_t> newIndex(records.size(), kUnassigned);
  // Only records after the globals EOF, which are the sheets' cells, are scanned.
  for (size_t i = book.globalsEof + 1; i < records.size(); ++i) {
    const Record& rec = records[i];
    if (!IsTextCellRecord(rec.id)) continue;
    auto written = book.writtenTexts.find(static_cast<uint32_t>(i));
    if (written != book.writtenTexts.end()) {
      newIndex[i] = table.useText(book.cellTexts[written->second]);
    } else if (rec.id == biff::kLabelSst && rec.size >= 10) {
      newIndex[i] = table.useOld(GetU32(stream + rec.dataOffset() + 6));
    }
  }
  SharedStringRecords sst = WriteSharedStrings(table.strings(), table.references());
  // A table is added only when the book had none and some cell now uses a string.
  const bool addSst = book.sstRecord == BookData::kNone && !table.strings().empty();

  out->clear();
  out->reserve(book.stream.size() + 4096);
  std::vector<uint32_t> newStart(records.size(), 0);
  std::vector<uint32_t> newLength(records.size(), 0);
  // FinishExtSst needs the SST's position, so it runs only after the payloads have been appended.
  auto writeSst = [&] {
    const auto position = static_cast<uint32_t>(out->size());
    for (size_t p = 0; p < sst.sstPayloads.size(); ++p) {
      biff::AppendRecord(*out, p == 0 ? biff::kSst : biff::kContinue, sst.sstPayloads[p]);
    }
    FinishExtSst(&sst, position);
    biff::AppendRecord(*out, biff::kExtSst, sst.extSst);
  };

  for (size_t i = 0; i < records.size(); ++i) {
    const Record& rec = records[i];
    const auto start = static_cast<uint32_t>(out->size());
    newStart[i] = start;
    if (i == book.sstRecord) {
      writeSst();
      newLength[i] = static_cast<uint32_t>(out->size()) - start;
      // The old CONTINUE records are skipped; each of them maps to the position after the new
      // EXTSST.
      for (size_t c = i + 1; c < book.sstEnd; ++c) newStart[c] = static_cast<uint32_t>(out->size());
      i = book.sstEnd - 1;
      continue;
    }
    // The old EXTSST is dropped. Its length stays 0, so positions inside it map to its new start.
    if (i < book.globalsEof && rec.id == biff::kExtSst) continue;
    if (i == book.globalsEof && addSst) {
      writeSst();
      // The EOF's start moves past the inserted table, so positions pointing at the EOF follow it.
      newStart[i] = static_cast<uint32_t>(out->size());
    }
    if (newIndex[i] != kUnassigned && rec.id != biff::kLabelSst) {
      AppendLabelSst(*out, stream + rec.dataOffset(), newIndex[i]);
    } else {
      out->insert(out->end(), stream + rec.offset, stream + rec.end());
      // A copied LABELSST gets its new index at header 4 + 6.
      if (newIndex[i] != kUnassigned) PutU32(out->data() + newStart[i] + 4 + 6, newIndex[i]);
    }
    newLength[i] = static_cast<uint32_t>(out->size()) - newStart[i];
  }
  const auto newCoveredEnd = static_cast<uint32_t>(out->size());
  // Bytes past the last record are copied unchanged.
  out->insert(out->end(), book.stream.begin() + book.coveredEnd, book.stream.end());

  // Records that hold stream positions were copied unchanged in size; patch them in place.
  PositionMap map(book, newStart, newLength, newCoveredEnd);
  // Every patched record kept its loaded size, so its fields are overwritten in place.
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& rec = records[i];
    uint8_t* data = out->data() + newStart[i] + 4;
    if (i < book.globalsEof && rec.id == biff::kBoundSheet && rec.size >= 4) {
      // The first field of BOUNDSHEET is the stream position of the sheet's BOF.
      PutU32(data, map(GetU32(stream + rec.dataOffset())));
    } else if (i > book.globalsEof && rec.id == biff::kIndex && rec.size >= 16) {
      FixIndex(book, rec, map, data);
    } else if (i > book.globalsEof && rec.id == biff::kDbCell && rec.size >= 4) {
      FixDbCell(book, rec, newStart[i], map, data);
    }
  }
}

}  // namespace xlsbook
