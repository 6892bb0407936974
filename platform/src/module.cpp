/*
 * Wraps dlopen, dlsym and dlclose, turning wide paths into native ones; an empty path, null handle
 * or null name gives null without calling the library.
 */
#include "platform/module.h"

#include <dlfcn.h>

#include "platform/files.h"

namespace platform {

ModuleHandle LoadModule(const std::wstring& path) {
    if (path.empty()) return nullptr;
    return ::dlopen(NativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindSymbol(ModuleHandle module, const char* name) {
    if (!module || !name) return nullptr;
    return ::dlsym(module, name);
}

void FreeModule(ModuleHandle module) {
    if (module) ::dlclose(module);
}

std::string LastModuleError() {
    const char* e = ::dlerror();
    return e ? e : "";
}

}  // namespace platform
