// One loaded document plug-in library as the textswap engine keeps it, with the entry points
// it binds by name. Filled on the UI thread before the first job; read by the workers.
#pragma once

#include <string>

#include "platform/module.h"

using PluginSuffixFn = const char16_t* (*)();
using PluginInitializeFn = bool (*)(void** outContext);
using PluginSearchFn = bool (*)(void* context, int docType, const void* packedPath,
                                const char16_t* searchText, int flags, int* outCount);
using PluginReplaceFn = bool (*)(void* context, int docType, const void* packedPath,
                                 const char16_t* searchText, const char16_t* outputPath,
                                 const char16_t* replaceText, int flags, int* outCount);
using PluginDisplayFn = void (*)(void* context);

struct PluginEntry {
    std::wstring fileName;
    int docType = -1;
    platform::ModuleHandle module = nullptr;
    PluginSuffixFn suffix = nullptr;
    PluginInitializeFn initialize = nullptr;
    PluginSearchFn search = nullptr;
    PluginReplaceFn replace = nullptr;
    PluginDisplayFn display = nullptr;
};
