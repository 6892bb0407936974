// The calling interface of the docbridge plug-in ("docbridge.ins"), as hosts see it.
//
// Hosts load the library with dlopen and bind the seven exports by name. Per document a host
// calls Initialize, exactly one of Search, Replace, SearchVar or ReplaceVar, then Display,
// all on one thread; separate contexts may be used on separate threads at the same time.
// Texts are NUL-terminated UTF-16 owned by the caller.
#pragma once

#include <cstdint>

#if defined(DOCBRIDGE_BUILDING)
#define DOCBRIDGE_EXPORT __attribute__((visibility("default")))
#else
#define DOCBRIDGE_EXPORT
#endif

extern "C" {

// Document type index carried by the SuffixList and passed back by the host.
enum DocType : int { DOC_XLS = 0, DOC_XLSX = 1, DOC_DOCX = 2 };

// Flags of Search and Replace; every other bit is ignored.
enum : int { PLUGIN_FLAG_CASE_SENSITIVE = 1, PLUGIN_FLAG_WHOLE_TEXT = 2 };

// Path packet: u16 packed length, u16 raw length (little-endian), then the LZF-compressed
// UTF-8 path. Only ever handled through a pointer to its first byte.
struct PackedPath;

typedef bool (*SearchVarCallback)(const char16_t* filePath, const char16_t* cellText, int row,
                                  void* userData);
// Returns the new cell text; it is used only when *replaced > 0 and the pointer is not null,
// and must stay valid until the plug-in reads the next cell.
typedef const char16_t* (*ReplaceVarCallback)(const char16_t* filePath, const char16_t* cellText,
                                              int row, int* replaced, void* userData);

DOCBRIDGE_EXPORT bool Initialize(void** outContext);
DOCBRIDGE_EXPORT const char16_t* Suffix();
DOCBRIDGE_EXPORT bool Search(void* context, int docType, const PackedPath* path,
                             const char16_t* searchText, int flags, int* outCount);
DOCBRIDGE_EXPORT bool Replace(void* context, int docType, const PackedPath* path,
                              const char16_t* searchText, const char16_t* outputPath,
                              const char16_t* replaceText, int flags, int* outCount);
DOCBRIDGE_EXPORT bool SearchVar(void* context, int docType, const PackedPath* path,
                                int* outCount, SearchVarCallback callback, void* userData);
DOCBRIDGE_EXPORT bool ReplaceVar(void* context, int docType, const PackedPath* path,
                                 const char16_t* outputPath, int* outCount,
                                 ReplaceVarCallback callback, void* userData);
DOCBRIDGE_EXPORT void Display(void* context);

// Function types for hosts that bind the exports with dlsym.
typedef bool (*InitializeFunc)(void**);
typedef const char16_t* (*SuffixFunc)();
typedef bool (*SearchFunc)(void*, int, const PackedPath*, const char16_t*, int, int*);
typedef bool (*ReplaceFunc)(void*, int, const PackedPath*, const char16_t*, const char16_t*,
                            const char16_t*, int, int*);
typedef bool (*SearchVarFunc)(void*, int, const PackedPath*, int*, SearchVarCallback, void*);
typedef bool (*ReplaceVarFunc)(void*, int, const PackedPath*, const char16_t*, int*,
                               ReplaceVarCallback, void*);
typedef void (*DisplayFunc)(void*);

}  // extern "C"
