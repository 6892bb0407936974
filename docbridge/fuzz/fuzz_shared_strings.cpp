// libFuzzer target: the .xlsx handler's byte scan and rebuild of a shared-strings part.
#include "fuzz_input.h"
#include "docbridge/xlsx_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input;
  if (!input.Parse(data, size)) return 0;
  docbridge::CXlsxHandler handler;
  handler.SetFlags(input.flags);
  handler.SetReplaceTexts(input.search.c_str(), u"R&<>");
  bool found = handler.ScanSharedStrings(input.body);
  docbridge::ByteBlock rebuilt;
  int count = 0;
  bool rebuiltOk = handler.RebuildSharedStrings(input.body, &rebuilt, &count);
  // Whatever the bytes, nothing replaced means no new part, and a scan hit means the rebuild
  // replaced something.
  if (rebuiltOk && count == 0 && !rebuilt.empty()) __builtin_trap();
  if (found && (!rebuiltOk || count == 0)) __builtin_trap();
  return 0;
}
