// A document plug-in whose Replace reports replacements, leaves a partial output file and
// then fails, as a plug-in does when it cannot finish writing. It serves the extension "fail".
#include <cstdio>
#include <string>

#include "docbridge/plugin_protocol.h"

#define PLUGIN_EXPORT extern "C" DOCBRIDGE_EXPORT

PLUGIN_EXPORT const char16_t* Suffix() { return u"5:fail"; }

PLUGIN_EXPORT bool Initialize(void** context) {
    *context = new int(0);
    return true;
}

PLUGIN_EXPORT void Display(void* context) { delete static_cast<int*>(context); }

PLUGIN_EXPORT bool Search(void* context, int, const PackedPath*, const char16_t*, int, int* count) {
    if (!context) return false;
    *count = 0;
    return false;
}

PLUGIN_EXPORT bool Replace(void* context, int, const PackedPath*, const char16_t*, const char16_t* outputPath,
                           const char16_t*, int, int* count) {
    if (!context) return false;
    std::string path;
    for (const char16_t* p = outputPath; *p; ++p) {
        if (*p >= 0x80) return false;  // the tests use plain ASCII paths
        path.push_back(static_cast<char>(*p));
    }
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs("partial", f);
        std::fclose(f);
    }
    *count = 3;
    return false;
}
