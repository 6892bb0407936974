// The shared string table (SST) of a workbook: reading it from the SST record and its CONTINUE
// records, and writing a new table with its EXTSST index. Formatting runs and phonetic blocks of
// each string are kept as raw bytes so that unchanged strings are written back as they were.
// Plain functions and value types; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xlsbook/continued_data.h"

namespace xlsbook {

struct SharedString {
  std::u16string text;
  bool rich = false;           // has formatting runs
  bool phonetic = false;       // has a phonetic (ExtRst) block
  std::vector<uint8_t> runs;   // 4 bytes per run
  std::vector<uint8_t> extra;  // the phonetic block, as stored

  // The string's bytes as they are written, without record boundaries; equal keys are one string.
  std::string key() const;
};

// A loaded table. An ordinary block: asking for huge pages here made loads stall now and then
// while the system gathered them, for little gain on a table this size.
using SharedStringTable = std::vector<SharedString>;

// Reads the table. Stops after the declared number of unique strings or at the end of the data,
// whichever comes first (the counts of damaged files lie); false when a string is cut off.
bool ReadSharedStrings(ContinuedReader& reader, SharedStringTable* strings);

struct SharedStringRecords {
  // Data of the SST record followed by the data of each CONTINUE record.
  std::vector<std::vector<uint8_t>> sstPayloads;
  // Data of the EXTSST record, to be completed by FinishExtSst once the table's position is known.
  std::vector<uint8_t> extSst;
  struct Bucket {
    size_t record;  // index into sstPayloads
    size_t offset;  // offset of the bucket's first string in that record's data
  };
  std::vector<Bucket> buckets;
};

// Lays out a table of `strings` referred to by `totalReferences` cells.
SharedStringRecords WriteSharedStrings(const std::vector<const SharedString*>& strings,
                                       uint32_t totalReferences);

// Fills the bucket positions of the EXTSST data, the SST record's header being at `sstPosition`.
void FinishExtSst(SharedStringRecords* records, uint32_t sstPosition);

}  // namespace xlsbook
