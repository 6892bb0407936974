/*
 * Holds one large-allocated byte buffer: Reserve always resets the size, keeping the buffer when
 * it is big enough and otherwise replacing it without its old bytes; append expects Reserve to
 * have left room.
 */
#include "docbridge/byte_block.h"

#include <cstring>

#include "platform/large_memory.h"

namespace docbridge {

bool ByteBlock::Reserve(size_t capacity) {
  size_ = 0;
  if (capacity <= capacity_ && data_) return true;
  data_.reset(static_cast<unsigned char*>(platform::AllocateLarge(capacity)));
  capacity_ = data_ ? capacity : 0;
  return data_ != nullptr;
}

void ByteBlock::append(std::string_view bytes) {
  if (bytes.empty()) return;
  std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void ByteBlock::release() {
  data_.reset();
  size_ = 0;
  capacity_ = 0;
}

}  // namespace docbridge
