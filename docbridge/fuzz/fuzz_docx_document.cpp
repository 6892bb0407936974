// libFuzzer target: parsing a main document part, the run walk and the re-printing of the
// .docx handler.
#include "docx_document.h"
#include "docbridge/docx_handler.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input;
  if (!input.Parse(data, size)) return 0;
  docbridge::CDocxHandler handler;
  handler.SetFlags(input.flags);
  handler.SetReplaceTexts(input.search.c_str(), u"R&<>");
  docbridge::CDocxDocument document("");
  if (!document.Parse(input.body)) return 0;
  document.ForEachRun([&](pugi::xml_node run) {
    std::string_view text = docbridge::CDocxDocument::RunText(run);
    handler.MatchBytes(text.data(), text.size());
    auto replaced = handler.ReplaceBytes(text.data(), text.size());
    if (replaced.count > 0) docbridge::CDocxDocument::SetRunText(run, replaced.text);
    return true;
  });
  docbridge::xml_string_writer printed;
  document.Print(printed);
  return 0;
}
