// Loading a shared library by path and binding its exports by name (dlopen, RTLD_LOCAL).
#pragma once

#include <string>

namespace platform {

using ModuleHandle = void*;

// Null when the file cannot be loaded; LastModuleError tells why (for logs only).
ModuleHandle LoadModule(const std::wstring& path);
void* FindSymbol(ModuleHandle module, const char* name);
void FreeModule(ModuleHandle module);
std::string LastModuleError();

}  // namespace platform
