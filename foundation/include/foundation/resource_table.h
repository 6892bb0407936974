// The archives a program carries, compiled into it as byte arrays, found by type and id the
// way Windows finds resources. A program registers its table once at start (before any
// window runs); lookups may then come from any thread.
#pragma once

#include <cstddef>
#include <string>

namespace foundation {

struct CarriedResource {
    const char* type;  // "ZIP"
    int id;
    const unsigned char* data;
    std::size_t size;
};

// Resource ids of both tools (the runtime and plug-in ids are swapped in textswap).
constexpr int IDR_EDITOR_LZMA = 102;
constexpr int IDR_EDITOR_SETTINGS = 103;

// Replaces the table; the memory must live as long as the program.
void RegisterCarriedResources(const CarriedResource* table, std::size_t count);

struct ResourceView {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};
// The resource of that type and id; empty when there is none.
ResourceView FindCarriedResource(const char* type, int id);

}  // namespace foundation
