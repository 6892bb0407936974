// ByteBlock: bytes appended into one block whose size is known up front, taken from the
// large-block allocator, so that a whole part is built without ever being moved or re-faulted.
// One thread at a time.
#pragma once

#include <cstddef>
#include <string_view>

#include "docbridge/zip_entry.h"

namespace docbridge {

class ByteBlock {
 public:
  // Empties the block and makes room for `capacity` bytes; false when memory runs out.
  bool Reserve(size_t capacity);
  // REQUIRES: the bytes fit in the capacity reserved.
  void append(std::string_view bytes);
  void clear() { size_ = 0; }
  // Frees the block.
  void release();

  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(data_.get()), size_);
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  ZipBuffer data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace docbridge
