// Loads "docbridge.ins" with dlopen and binds its seven exports by name, as the hosts do,
// and builds path packets with lzf_compress the way the hosts build them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "docbridge/plugin_protocol.h"

namespace docbridge_test {

class PluginHost {
 public:
  PluginHost();
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  bool loaded() const { return library_ != nullptr; }

  InitializeFunc Initialize = nullptr;
  SuffixFunc Suffix = nullptr;
  SearchFunc Search = nullptr;
  ReplaceFunc Replace = nullptr;
  SearchVarFunc SearchVar = nullptr;
  ReplaceVarFunc ReplaceVar = nullptr;
  DisplayFunc Display = nullptr;

 private:
  void* library_ = nullptr;
};

// The packet of a UTF-8 path: u16 packed length, u16 raw length, LZF bytes.
std::vector<unsigned char> PackPath(const std::string& utf8);
// A packet with the given header and body, for malformed cases.
std::vector<unsigned char> RawPacket(unsigned packedLength, unsigned rawLength,
                                     const std::vector<unsigned char>& body);
inline const PackedPath* AsPacket(const std::vector<unsigned char>& packet) {
  return reinterpret_cast<const PackedPath*>(packet.data());
}

std::u16string U16(const std::string& utf8);

// The outcome of one Initialize / operation / Display round on a document.
struct CallResult {
  bool result = false;
  int count = -1;
};

// One Search through a fresh context.
CallResult SearchDocument(PluginHost& host, int docType, const std::filesystem::path& document,
                          const std::string& text, int flags);
// One Replace through a fresh context.
CallResult ReplaceDocument(PluginHost& host, int docType, const std::filesystem::path& document,
                           const std::string& text, const std::filesystem::path& output,
                           const std::string& replacement, int flags);
// ReplaceDocument, expecting the source document left byte for byte.
CallResult ReplaceKeepingSource(PluginHost& host, int docType,
                                const std::filesystem::path& document, const std::string& text,
                                const std::filesystem::path& output, const std::string& replacement,
                                int flags);
// ReplaceDocument into a fresh `output`, expecting a true result and `count`, and no output
// where `count` is 0. True where there is an output to look at.
bool ExpectReplaced(PluginHost& host, int docType, const std::filesystem::path& document,
                    const std::string& text, const std::filesystem::path& output,
                    const std::string& replacement, int flags, int count);

}  // namespace docbridge_test

namespace docbridge_test {

// One search of a table of cases: the text, the flags and whether it is found.
struct SearchCase {
  const char* text;
  int flags;
  bool found;
};

// Runs every case through a fresh context and expects its result and its count (1 or 0).
void ExpectSearches(PluginHost& host, int docType, const std::filesystem::path& document,
                    const std::vector<SearchCase>& cases);

// Expects Search false and Replace `replaceResult`, both with a count of 0, and no output.
void ExpectNothingDone(PluginHost& host, int docType, const std::filesystem::path& document,
                       const std::filesystem::path& output, bool replaceResult);

}  // namespace docbridge_test
