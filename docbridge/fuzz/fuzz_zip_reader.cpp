// libFuzzer target: the zip entry layer's reader on arbitrary archive bytes, reading every
// entry by index and by name as the handlers do.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "docbridge/zip_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader works on files: one scratch file per fuzzing process.
  static const std::string path = "/dev/shm/docbridge_fuzz_zip_" + std::to_string(getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  docbridge::ZipHandlePtr reader(docbridge::ZipOpenReader(path.c_str(), 0));
  if (!reader) return 0;
  const int count = docbridge::ZipEntryCount(reader.get());
  for (int i = 0; i < count && i < 64; ++i) {
    if (docbridge::ZipEntryOpenByIndex(reader.get(), i) != 0) __builtin_trap();
    docbridge::ZipBuffer buffer;
    size_t bytes = 0;
    docbridge::ZipEntryRead(reader.get(), &buffer, &bytes);
    docbridge::ZipEntryClose(reader.get());
  }
  for (const char* name : {"xl/sharedStrings.xml", "word/document.xml"}) {
    if (docbridge::ZipEntryOpen(reader.get(), name) == 0) {
      docbridge::ZipBuffer buffer;
      size_t bytes = 0;
      docbridge::ZipEntryRead(reader.get(), &buffer, &bytes);
      docbridge::ZipEntryClose(reader.get());
    }
  }
  return 0;
}
