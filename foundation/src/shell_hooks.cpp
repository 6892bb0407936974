/*
 * Holds one process-wide set of shell hooks, created on first use; installing replaces the whole
 * set.
 */
#include "foundation/shell_hooks.h"

namespace foundation {

namespace {
ShellHooks& Hooks() {
    static ShellHooks hooks;
    return hooks;
}
}  // namespace

void InstallShellHooks(ShellHooks hooks) { Hooks() = std::move(hooks); }

const ShellHooks& CurrentShellHooks() { return Hooks(); }

}  // namespace foundation
