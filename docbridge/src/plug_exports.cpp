// The seven exports. Each catches everything at the edge: the hosts are plain C callers, so an
// exception (allocation, a dependency) becomes false with the count as far as it was set.
#include <new>

#include "docbridge/plugin_protocol.h"
#include "docbridge/plug_context.h"

using docbridge::CDocHandler;
using docbridge::CPlugContext;
using docbridge::DocumentPath;

namespace {

// Pairs each document type number with the file suffix it handles.
constexpr char16_t kSuffixList[] = u"0:xls;1:xlsx;2:docx";

// Clears the count (a null count pointer gets a local one) and routes the call.
struct Call {
  // A null count pointer is pointed at ignored, so the handlers can always write through count.
  Call(void* context, int* outCount)
      : context(static_cast<CPlugContext*>(context)), count(outCount ? outCount : &ignored) {
    *count = 0;
  }
  CPlugContext* context;
  int ignored = 0;
  int* count;
  DocumentPath path;
};

}  // namespace

extern "C" {

DOCBRIDGE_EXPORT bool Initialize(void** outContext) {
  // On failure *outContext is left as it was. A context made here is passed to the other exports
  // and released by Display.
  if (!outContext) return false;
  try {
    *outContext = new CPlugContext();
    return true;
  } catch (...) {
    return false;
  }
}

DOCBRIDGE_EXPORT const char16_t* Suffix() { return kSuffixList; }

DOCBRIDGE_EXPORT bool Search(void* context, int docType, const PackedPath* path,
                             const char16_t* searchText, int flags, int* outCount) {
  // A null context returns false before Call is built, so the count is left untouched.
  if (!context) return false;
  try {
    Call call(context, outCount);
    CDocHandler* handler = call.context->Route(docType, path, false, &call.path);
    return handler && handler->Search(call.path, searchText, flags, call.count);
  } catch (...) {
    return false;
  }
}

DOCBRIDGE_EXPORT bool Replace(void* context, int docType, const PackedPath* path,
                              const char16_t* searchText, const char16_t* outputPath,
                              const char16_t* replaceText, int flags, int* outCount) {
  if (!context) return false;
  try {
    Call call(context, outCount);
    CDocHandler* handler = call.context->Route(docType, path, false, &call.path);
    // The call is refused when the output path names the same file as the input, compared by
    // device and inode, so the document is not overwritten while it is being read.
    if (!handler || docbridge::OutputIsDocument(call.path, outputPath)) return false;
    return handler->Replace(call.path, searchText, outputPath, replaceText, flags, call.count);
  } catch (...) {
    return false;
  }
}

DOCBRIDGE_EXPORT bool SearchVar(void* context, int docType, const PackedPath* path, int* outCount,
                                SearchVarCallback callback, void* userData) {
  if (!context) return false;
  try {
    Call call(context, outCount);
    // With varOnly set, Route returns only the .xls handler, so the callback exports work on .xls
    // documents alone.
    CDocHandler* handler = call.context->Route(docType, path, true, &call.path);
    return handler && handler->SearchVar(call.path, call.count, callback, userData);
  } catch (...) {
    return false;
  }
}

DOCBRIDGE_EXPORT bool ReplaceVar(void* context, int docType, const PackedPath* path,
                                 const char16_t* outputPath, int* outCount,
                                 ReplaceVarCallback callback, void* userData) {
  if (!context) return false;
  try {
    Call call(context, outCount);
    CDocHandler* handler = call.context->Route(docType, path, true, &call.path);
    if (!handler || docbridge::OutputIsDocument(call.path, outputPath)) return false;
    return handler->ReplaceVar(call.path, outputPath, call.count, callback, userData);
  } catch (...) {
    return false;
  }
}

// Frees the context made by Initialize; it must not be used afterwards.
DOCBRIDGE_EXPORT void Display(void* context) { delete static_cast<CPlugContext*>(context); }

}  // extern "C"
