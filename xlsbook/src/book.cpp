/*
 * Loads a BIFF8 workbook from a compound file, given as a path or as bytes in memory, and writes
 * it back out. Loading goes from load or loadFromMemory through LoadBook, which opens the file,
 * picks and reads the workbook stream, then runs ParseStream. ParseStream splits the stream into
 * records, reads the bound sheets and the shared string table from the globals substream, and
 * reads each sheet's cells into BookData. Saving builds a new workbook stream from that data and
 * has CompoundFile copy the whole file with that stream replaced. Every public method catches
 * exceptions and reports them as null or false, and a failed load leaves no workbook loaded.
 */
#include "xlsbook/book.h"

#include <algorithm>
#include <new>

#include "book_data.h"
#include "cell_reader.h"
#include "stream_writer.h"
#include "utf16_path.h"

namespace xlsbook {
namespace {

using biff::GetU16;
using biff::GetU32;

// One BOUNDSHEET record as read from the globals: its record index, the stream offset of the
// sheet's BOF, and the sheet name.
struct SheetEntry {
  size_t boundSheetRecord;
  uint32_t position;
  std::u16string name;
};

// BOUNDSHEET: stream position of the sheet's BOF, visibility, type, then the name as a short
// unicode string (8-bit count, option byte, characters).
bool ReadBoundSheet(const BookData& book, size_t index, SheetEntry* entry) {
  const auto& rec = book.records[index];
  // The 8 fixed bytes are the 4-byte position, 2 bytes of visibility and type, the count and the
  // option byte; a shorter record fails before anything is read.
  if (rec.size < 8) return false;
  const uint8_t* d = book.stream.data() + rec.dataOffset();
  entry->boundSheetRecord = index;
  entry->position = GetU32(d);
  const size_t count = d[6];
  const bool highByte = (d[7] & 0x01) != 0;
  // For example, a count of 5 with two-byte characters needs 8 + 10 = 18 bytes, or the record is
  // rejected.
  if (8 + count * (highByte ? 2 : 1) > rec.size) return false;
  for (size_t k = 0; k < count; ++k) {
    entry->name.push_back(highByte ? static_cast<char16_t>(GetU16(d + 8 + 2 * k)) : d[8 + k]);
  }
  return true;
}

// Sets `type` whenever the record is a BOF of at least 4 bytes, even if its version is not BIFF8;
// the result only tells whether it is BIFF8.
bool IsBiff8Bof(const BookData& book, size_t index, uint16_t* type) {
  const auto& rec = book.records[index];
  if (rec.id != biff::kBof || rec.size < 4) return false;
  const uint8_t* d = book.stream.data() + rec.dataOffset();
  *type = GetU16(d + 2);
  return GetU16(d) == biff::kBiff8Version;
}

// The substreams at the top level of the stream: BOF index -> index of its EOF (or the record
// count when it has none). Sheets must be top-level substreams, which keeps every record read once.
std::vector<std::pair<size_t, size_t>> TopLevelSubstreams(const BookData& book) {
  std::vector<std::pair<size_t, size_t>> out;
  // Depth counting keeps nested BOFs, such as embedded charts, from starting entries, and ignores
  // an EOF outside any BOF: BOF, BOF, EOF, EOF, BOF gives (0, 3) and (4, record count).
  int depth = 0;
  for (size_t i = 0; i < book.records.size(); ++i) {
    const uint16_t id = book.records[i].id;
    if (id == biff::kBof) {
      if (depth++ == 0) out.emplace_back(i, book.records.size());
    } else if (id == biff::kEof && depth > 0) {
      if (--depth == 0) out.back().second = i;
    }
  }
  return out;
}

bool ParseStream(BookData& book) {
  book.records = biff::SplitRecords(book.stream, &book.coveredEnd);
  uint16_t type = 0;
  // The first record must be a BIFF8 BOF of the globals type; this also guarantees that
  // `substreams` has a first entry.
  if (book.records.empty() || !IsBiff8Bof(book, 0, &type) || type != biff::kBofGlobals)
    return false;
  const auto substreams = TopLevelSubstreams(book);
  book.globalsEof = substreams.front().second;
  // Globals without an EOF leave the record count as their end, so the load fails.
  if (book.globalsEof >= book.records.size()) return false;

  std::vector<SheetEntry> entries;
  for (size_t i = 1; i < book.globalsEof; ++i) {
    const uint16_t id = book.records[i].id;
    if (id == biff::kFilePass) return false;  // encrypted: the cells cannot be read
    if (id == biff::kBoundSheet) {
      SheetEntry entry;
      if (!ReadBoundSheet(book, i, &entry)) return false;
      entries.push_back(std::move(entry));
    } else if (id == biff::kSst && book.sstRecord == BookData::kNone) {
      book.sstRecord = i;
      book.sstEnd = i + 1;
      while (book.sstEnd < book.globalsEof && book.records[book.sstEnd].id == biff::kContinue)
        ++book.sstEnd;
    }
  }
  if (book.sstRecord != BookData::kNone) {
    std::vector<std::span<const uint8_t>> segments;
    for (size_t i = book.sstRecord; i < book.sstEnd; ++i) {
      segments.emplace_back(book.stream.data() + book.records[i].dataOffset(),
                            book.records[i].size);
    }
    ContinuedReader reader(std::move(segments));
    // The SST and its CONTINUEs are read as one reader, so strings may cross record boundaries.
    if (!ReadSharedStrings(reader, &book.sharedStrings)) return false;
  }

  std::vector<bool> taken(substreams.size(), false);
  for (auto& entry : entries) {
    // Substreams are in stream order, so their BOF positions are sorted.
    auto sub = std::lower_bound(
        substreams.begin() + 1, substreams.end(), entry.position,
        [&](const auto& s, uint32_t pos) { return book.records[s.first].offset < pos; });
    // The position must match a substream's BOF offset exactly, and that substream must have its
    // own EOF.
    if (sub == substreams.end() || book.records[sub->first].offset != entry.position ||
        sub->second >= book.records.size()) {
      return false;
    }
    // Two sheets cannot share one substream.
    const auto index = static_cast<size_t>(sub - substreams.begin());
    if (taken[index]) return false;
    taken[index] = true;
    // Deques keep element addresses stable on emplace_back, so the Sheet that holds `&sheet` stays
    // valid as more sheets are added.
    SheetData& sheet = book.sheetData.emplace_back();
    sheet.name = std::move(entry.name);
    sheet.boundSheetRecord = entry.boundSheetRecord;
    // Chart and module sheets hold no cells.
    if (IsBiff8Bof(book, sub->first, &type) &&
        (type == biff::kBofWorksheet || type == biff::kBofMacroSheet)) {
      if (!ReadSheetCells(book, sub->first, sub->second, &sheet)) return false;
    }
    // Sheets appear in BOUNDSHEET order, including chart and module sheets that have no cells.
    book.sheets.emplace_back(&book, &sheet);
  }
  return true;
}

// A loaded workbook from a compound file that `open` opens; null when any step fails.
template <typename Open>
std::unique_ptr<BookData> LoadBook(const Open& open) {
  // The data is handed out only when every step succeeds; on any failure the unique_ptr frees it.
  auto data = std::make_unique<BookData>();
  if (!open(data->file)) return nullptr;
  // "Workbook" is tried before "Book", because findStream tries the names in the order given.
  data->streamName = data->file.findStream({"Workbook", "Book"});
  if (data->streamName.empty() || !data->file.readStream(data->streamName, &data->stream))
    return nullptr;
  if (!ParseStream(*data)) return nullptr;
  return data;
}

}  // namespace

Book::Book() = default;
Book::~Book() = default;

std::unique_ptr<Book> Book::Create() noexcept {
  try {
    // `new` may throw, for example bad_alloc; that becomes a null result.
    return std::unique_ptr<Book>(new Book());
  } catch (...) {
    return nullptr;
  }
}

bool Book::load(std::u16string_view path) noexcept {
  try {
    // The old workbook is dropped first, so a failed load never leaves it in place.
    data_.reset();
    const auto utf8 = Utf16PathToUtf8(path);
    // A path that cannot be converted to UTF-8 leaves `data_` null and the load fails.
    if (utf8) data_ = LoadBook([&](CompoundFile& file) { return file.openFile(*utf8); });
  } catch (...) {
    data_.reset();
  }
  return data_ != nullptr;
}

bool Book::loadFromMemory(std::span<const uint8_t> bytes) noexcept {
  try {
    data_.reset();
    data_ = LoadBook([&](CompoundFile& file) { return file.openMemory(bytes); });
  } catch (...) {
    data_.reset();
  }
  return data_ != nullptr;
}

int Book::sheetCount() const noexcept { return data_ ? static_cast<int>(data_->sheets.size()) : 0; }

Sheet* Book::getSheet(int index) noexcept {
  if (!data_ || index < 0 || static_cast<size_t>(index) >= data_->sheets.size()) return nullptr;
  return &data_->sheets[static_cast<size_t>(index)];
}

// The loaded data stays as it is; a missing workbook or a path that cannot be converted gives
// false before anything is written.
bool Book::save(std::u16string_view path) noexcept {
  try {
    const auto utf8 = Utf16PathToUtf8(path);
    if (!data_ || !utf8) return false;
    std::vector<uint8_t> stream;
    BuildWorkbookStream(*data_, &stream);
    return data_->file.writeCopy(*utf8, data_->streamName, stream);
  } catch (...) {
    return false;
  }
}

// `bytes` receives the whole compound file, with the rebuilt workbook stream in place of the old
// one.
bool Book::saveToMemory(std::vector<uint8_t>* bytes) noexcept {
  try {
    if (!data_) return false;
    std::vector<uint8_t> stream;
    BuildWorkbookStream(*data_, &stream);
    return data_->file.writeCopyToMemory(data_->streamName, stream, bytes);
  } catch (...) {
    return false;
  }
}

}  // namespace xlsbook
