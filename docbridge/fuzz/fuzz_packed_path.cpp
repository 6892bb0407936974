// libFuzzer target: path packets as the context unpacks them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "docbridge/plug_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // A packet is 4 + its packed length bytes long: clamp the stated length to the input.
  std::vector<uint8_t> packet(data, data + size);
  size_t packed = packet[0] | packet[1] << 8;
  if (packed > size - 4) {
    packet[0] = static_cast<uint8_t>(size - 4);
    packet[1] = static_cast<uint8_t>((size - 4) >> 8);
    if (size - 4 > 0xFFFF) return 0;
  }
  static docbridge::CPlugContext context;
  docbridge::DocumentPath path;
  if (context.UnpackPath(reinterpret_cast<const PackedPath*>(packet.data()), &path)) {
    if (path.utf8.empty() || path.utf16.empty() || path.utf8.size() > 32767) __builtin_trap();
  }
  return 0;
}
