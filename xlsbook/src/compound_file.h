// An OLE compound file read through libgsf: finding and reading a top-level stream, and writing
// a copy of the whole file (every storage, stream and class id) with one stream's contents
// replaced. One object per thread; separate objects may be used on separate threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/large_memory.h"

namespace xlsbook {

// A whole stream's bytes, in one block taken from the large-block allocator.
using StreamBytes = std::vector<uint8_t, platform::LargeAllocator<uint8_t>>;

class CompoundFile {
 public:
  CompoundFile();
  ~CompoundFile();
  CompoundFile(const CompoundFile&) = delete;
  CompoundFile& operator=(const CompoundFile&) = delete;

  // False when the file cannot be opened or is not a compound file.
  bool openFile(const std::string& path);
  // `bytes` must outlive this object or the next open.
  bool openMemory(std::span<const uint8_t> bytes);
  void close();

  // The name, as stored, of the first top-level stream named like one of `names` (compared
  // without regard to ASCII case); empty when there is none.
  std::string findStream(std::initializer_list<const char*> names);
  // Reads a whole top-level stream; false when it is missing, unreadable, or claims to be larger
  // than the file itself.
  bool readStream(const std::string& name, StreamBytes* out);

  // Writes the whole file again with the top-level stream `name` holding `contents`.
  bool writeCopy(const std::string& path, const std::string& name,
                 std::span<const uint8_t> contents);
  bool writeCopyToMemory(const std::string& name, std::span<const uint8_t> contents,
                         std::vector<uint8_t>* out);

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace xlsbook
