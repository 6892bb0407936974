// The calling protocol of the office-document plug-in ("docbridge.ins"): the seven exports'
// C signatures, the document types of the suffix list, the flags, the path packet and the two
// callback types. The one declaration of the protocol: the plug-in defines the exports against
// it and the hosts bind them by name with dlsym through its function types. Header only; a
// host includes it without linking the plug-in.
//
// Per document a host calls Initialize, and only when that returns true exactly one of Search,
// Replace, SearchVar or ReplaceVar with that context, then Display, all on one thread;
// separate contexts may be used on separate threads at the same time. Texts are NUL-terminated
// UTF-16 owned by the caller.
#pragma once

#if defined(DOCBRIDGE_BUILDING)
#define DOCBRIDGE_EXPORT __attribute__((visibility("default")))
#else
#define DOCBRIDGE_EXPORT
#endif

extern "C" {

// Document type index carried by the suffix list ("0:xls;1:xlsx;2:docx") and passed back by
// the host unchanged.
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

// The exports' types. A null context makes every operation false with *outCount untouched;
// otherwise *outCount is 0 before anything else.
typedef bool InitializeExport(void** outContext);
typedef const char16_t* SuffixExport();
typedef bool SearchExport(void* context, int docType, const PackedPath* path,
                          const char16_t* searchText, int flags, int* outCount);
typedef bool ReplaceExport(void* context, int docType, const PackedPath* path,
                           const char16_t* searchText, const char16_t* outputPath,
                           const char16_t* replaceText, int flags, int* outCount);
typedef bool SearchVarExport(void* context, int docType, const PackedPath* path, int* outCount,
                             SearchVarCallback callback, void* userData);
typedef bool ReplaceVarExport(void* context, int docType, const PackedPath* path,
                              const char16_t* outputPath, int* outCount,
                              ReplaceVarCallback callback, void* userData);
typedef void DisplayExport(void* context);

// What a host binds with dlsym.
typedef InitializeExport* InitializeFunc;
typedef SuffixExport* SuffixFunc;
typedef SearchExport* SearchFunc;
typedef ReplaceExport* ReplaceFunc;
typedef SearchVarExport* SearchVarFunc;
typedef ReplaceVarExport* ReplaceVarFunc;
typedef DisplayExport* DisplayFunc;

#if defined(DOCBRIDGE_BUILDING)
// The plug-in's own definitions must match these (a C function cannot be overloaded).
DOCBRIDGE_EXPORT InitializeExport Initialize;
DOCBRIDGE_EXPORT SuffixExport Suffix;
DOCBRIDGE_EXPORT SearchExport Search;
DOCBRIDGE_EXPORT ReplaceExport Replace;
DOCBRIDGE_EXPORT SearchVarExport SearchVar;
DOCBRIDGE_EXPORT ReplaceVarExport ReplaceVar;
DOCBRIDGE_EXPORT DisplayExport Display;
#endif

}  // extern "C"
