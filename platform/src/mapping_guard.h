// The guard that keeps a file shortened under a live mapping from killing the process. A
// read past the file's new end raises SIGBUS; the guard's handler, installed once for the
// whole process, lays zero pages over the rest of the mapping that holds the faulting
// address, marks that mapping cut short and lets the read go on. Faults outside registered
// mappings go to the handler that was there before (or the default action). Private to
// mapping.cpp; registration and release from any thread.
#pragma once

#include <cstddef>

namespace platform::mapping_guard {

// Registers [begin, begin + length) and installs the handler on first use. Returns the
// mapping's slot, or -1 when every slot is taken.
int Register(const void* begin, std::size_t length);
// REQUIRES: the slot's mapping is still mapped; it must be unmapped only after this call.
void Release(int slot);
// True when a read faulted past the file's end since Register.
bool CutShort(int slot);

}  // namespace platform::mapping_guard
