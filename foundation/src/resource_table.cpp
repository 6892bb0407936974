/*
 * Looks up built-in resources by id and type name in one registered table. The table is kept by
 * pointer, not copied, and a miss or a missing table yields an empty view.
 */
#include "foundation/resource_table.h"

#include <cstring>

namespace foundation {

namespace {
const CarriedResource* g_table = nullptr;
std::size_t g_count = 0;
}  // namespace

void RegisterCarriedResources(const CarriedResource* table, std::size_t count) {
    g_table = table;
    g_count = count;
}

ResourceView FindCarriedResource(const char* type, int id) {
    for (std::size_t i = 0; i < g_count; ++i)
        if (g_table[i].id == id && std::strcmp(g_table[i].type, type) == 0) return {g_table[i].data, g_table[i].size};
    return {};
}

}  // namespace foundation
