/*
 * Loads the plug-in library with dlopen, binds its seven exports, and builds path packets: a
 * four-byte little-endian header holding the packed and raw lengths, followed by LZF output. Each
 * document operation runs in its own round: Initialize makes a context, one Search or Replace uses
 * it, and Display is given it afterwards. The checking helpers build on SearchDocument and
 * ReplaceDocument and report through gtest expectations, so a failed check does not stop the test.
 * The only state shared between calls is the PluginHost and its function pointers, which stay
 * fixed after construction.
 */
#include "plugin_host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lzf.h>

#include <algorithm>

#include "docbridge/text_convert.h"
#include "test_support.h"

namespace docbridge_test {

namespace {

// dlsym gives null for a name the library does not export, so the pointer it returns is null; the
// constructor's single EXPECT_TRUE catches any such null.
template <class F>
F Bind(void* library, const char* name) {
  return reinterpret_cast<F>(dlsym(library, name));
}

}  // namespace

PluginHost::PluginHost() {
  // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here and not at the
  // first call; RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
  library_ = dlopen(DOCBRIDGE_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    // All function pointers stay null and loaded() stays false; callers assert loaded() before
    // they call anything.
    ADD_FAILURE() << "dlopen: " << dlerror();
    return;
  }
  Initialize = Bind<InitializeFunc>(library_, "Initialize");
  Suffix = Bind<SuffixFunc>(library_, "Suffix");
  Search = Bind<SearchFunc>(library_, "Search");
  Replace = Bind<ReplaceFunc>(library_, "Replace");
  SearchVar = Bind<SearchVarFunc>(library_, "SearchVar");
  ReplaceVar = Bind<ReplaceVarFunc>(library_, "ReplaceVar");
  Display = Bind<DisplayFunc>(library_, "Display");
  EXPECT_TRUE(Initialize && Suffix && Search && Replace && SearchVar && ReplaceVar && Display);
}

// A failed dlopen leaves library_ null, so there is nothing to close.
PluginHost::~PluginHost() {
  if (library_) dlclose(library_);
}

std::vector<unsigned char> PackPath(const std::string& utf8) {
  // The header field is 16 bits wide, so the length is taken modulo 65536 before it is used.
  unsigned raw = static_cast<unsigned>(utf8.size() % 65536);
  // The buffer leaves room past the raw length for input that does not compress. For a 32767-byte
  // path it is 4 + 32767 + 4095 + 256 = 37122 bytes.
  std::vector<unsigned char> packet(4 + (raw + raw / 8 + 256) % 65536);
  unsigned packed =
      lzf_compress(utf8.data(), raw, packet.data() + 4, static_cast<unsigned>(packet.size() - 4));
  // lzf_compress returns 0 when its output does not fit; the header is still written, so the test
  // goes on with a packet that shows the failure.
  EXPECT_NE(packed, 0u);
  // Both lengths are stored low byte first. For "/tmp/file.docx" the raw length is stored as the
  // bytes 14, 0.
  packet[0] = static_cast<unsigned char>(packed);
  packet[1] = static_cast<unsigned char>(packed >> 8);
  packet[2] = static_cast<unsigned char>(raw);
  packet[3] = static_cast<unsigned char>(raw >> 8);
  // Trims the spare room, so the packet is exactly the header plus the compressed bytes.
  packet.resize(4 + packed);
  return packet;
}

// Nothing is compressed, and the header is not checked against the body. Lengths above 65535 keep
// only their low 16 bits.
std::vector<unsigned char> RawPacket(unsigned packedLength, unsigned rawLength,
                                     const std::vector<unsigned char>& body) {
  std::vector<unsigned char> packet(4 + body.size());
  packet[0] = static_cast<unsigned char>(packedLength);
  packet[1] = static_cast<unsigned char>(packedLength >> 8);
  packet[2] = static_cast<unsigned char>(rawLength);
  packet[3] = static_cast<unsigned char>(rawLength >> 8);
  std::copy(body.begin(), body.end(), packet.begin() + 4);
  return packet;
}

// If the conversion is refused, the failure is recorded with the input text, and the function
// returns whatever the converter left in `text`.
std::u16string U16(const std::string& utf8) {
  std::u16string text;
  EXPECT_TRUE(docbridge::Utf8ToUtf16(utf8, &text)) << utf8;
  return text;
}

namespace {

// Runs `call` (context, count) -> result through a fresh context, given back afterwards.
template <typename Call>
CallResult InFreshContext(PluginHost& host, Call call) {
  // The defaults (false, count -1) are returned when Initialize fails. A count of -1 tells that
  // case apart from an operation that was run and set the count to 0.
  CallResult out;
  void* context = nullptr;
  // Display is not called when no context was made.
  if (!host.Initialize(&context)) return out;
  out.result = call(context, &out.count);
  // Display runs whatever the operation returned, so every context that was made is given back.
  host.Display(context);
  return out;
}

}  // namespace

// The packet is built before the round and captured by reference, so it outlives the Search call.
// The U16 temporary lives until the end of the full expression, which keeps its c_str() valid
// during the call.
CallResult SearchDocument(PluginHost& host, int docType, const std::filesystem::path& document,
                          const std::string& text, int flags) {
  std::vector<unsigned char> packet = PackPath(document.string());
  return InFreshContext(host, [&](void* context, int* count) {
    return host.Search(context, docType, AsPacket(packet), U16(text).c_str(), flags, count);
  });
}

// The search text, the output path and the replacement all reach Replace as UTF-16. Each temporary
// from U16 lives to the end of the call expression.
CallResult ReplaceDocument(PluginHost& host, int docType, const std::filesystem::path& document,
                           const std::string& text, const std::filesystem::path& output,
                           const std::string& replacement, int flags) {
  std::vector<unsigned char> packet = PackPath(document.string());
  return InFreshContext(host, [&](void* context, int* count) {
    return host.Replace(context, docType, AsPacket(packet), U16(text).c_str(),
                        U16(output.string()).c_str(), U16(replacement).c_str(), flags, count);
  });
}

CallResult ReplaceKeepingSource(PluginHost& host, int docType,
                                const std::filesystem::path& document, const std::string& text,
                                const std::filesystem::path& output, const std::string& replacement,
                                int flags) {
  // The source is read before the round, so that a Replace which writes into its own source fails
  // here even when its result and count are right.
  const std::string original = ReadBytes(document);
  CallResult r = ReplaceDocument(host, docType, document, text, output, replacement, flags);
  EXPECT_EQ(ReadBytes(document), original) << document;
  return r;
}

bool ExpectReplaced(PluginHost& host, int docType, const std::filesystem::path& document,
                    const std::string& text, const std::filesystem::path& output,
                    const std::string& replacement, int flags, int count) {
  // Removing any earlier output first means the existence check below can only see a file made by
  // this call.
  std::filesystem::remove(output);
  CallResult r = ReplaceDocument(host, docType, document, text, output, replacement, flags);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.count, count);
  // A non-zero count returns true so the caller can inspect the output. A count of 0 must leave no
  // file behind.
  if (count != 0) return true;
  EXPECT_FALSE(std::filesystem::exists(output));
  return false;
}

}  // namespace docbridge_test

namespace docbridge_test {

void ExpectSearches(PluginHost& host, int docType, const std::filesystem::path& document,
                    const std::vector<SearchCase>& cases) {
  // Each case gets its own fresh context, so no case can see the state of another.
  for (const SearchCase& c : cases) {
    CallResult r = SearchDocument(host, docType, document, c.text, c.flags);
    EXPECT_EQ(r.result, c.found) << "'" << c.text << "' flags " << c.flags;
    EXPECT_EQ(r.count, c.found ? 1 : 0) << "'" << c.text << "' flags " << c.flags;
  }
}

void ExpectNothingDone(PluginHost& host, int docType, const std::filesystem::path& document,
                       const std::filesystem::path& output, bool replaceResult) {
  // Only the file name is used in messages, so the failure text stays short.
  const std::string name = document.filename().string();
  // Case-sensitive and folded searches take different matching paths.
  for (int flags : {0, int{PLUGIN_FLAG_CASE_SENSITIVE}}) {
    CallResult s = SearchDocument(host, docType, document, "Alpha", flags);
    EXPECT_FALSE(s.result) << name << " flags " << flags;
    EXPECT_EQ(s.count, 0) << name << " flags " << flags;
  }
  // A single folded Replace is enough here. replaceResult lets the caller state whether doing
  // nothing is reported as success.
  CallResult r = ReplaceDocument(host, docType, document, "Alpha", output, "x", 0);
  EXPECT_EQ(r.result, replaceResult) << name;
  EXPECT_EQ(r.count, 0) << name;
  EXPECT_FALSE(std::filesystem::exists(output)) << name;
}

}  // namespace docbridge_test
