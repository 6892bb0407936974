// A stand-in plug-in library for the host tests. FAKE_MARK picks its suffix list and is what
// its operations report in their counts; FAKE_WITH_VAR adds SearchVar and ReplaceVar.
#include <cstddef>

#if FAKE_MARK == 1
#define FAKE_SUFFIX u"0:xls;bad;x:y;1:"
#elif FAKE_MARK == 2
#define FAKE_SUFFIX u"2:xls"
#else
#define FAKE_SUFFIX u"1:xlsx"
#endif

#include "docbridge/plugin_protocol.h"

#define EXPORT extern "C" DOCBRIDGE_EXPORT

EXPORT const char16_t* Suffix() { return FAKE_SUFFIX; }
EXPORT bool Initialize(void** context) {
    *context = nullptr;
    return true;
}
EXPORT void Display(void*) {}
EXPORT bool Search(void*, int docType, const PackedPath*, const char16_t*, int, int* count) {
    *count = FAKE_MARK * 10 + docType;
    return true;
}
EXPORT bool Replace(void*, int, const PackedPath*, const char16_t*, const char16_t*, const char16_t*, int, int* count) {
    *count = FAKE_MARK;
    return true;
}
#ifdef FAKE_WITH_VAR
EXPORT bool SearchVar(void*, int, const PackedPath*, int* count, SearchVarCallback, void*) {
    *count = FAKE_MARK;
    return true;
}
EXPORT bool ReplaceVar(void*, int, const PackedPath*, const char16_t*, int* count, ReplaceVarCallback, void*) {
    *count = FAKE_MARK;
    return true;
}
#endif
