// The calling protocol as the hosts see it: the library loaded with dlopen, its exports bound
// by name, and every refusal of the dispatch.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdio>

#include "plugin_fixture.h"

namespace docbridge_test {
namespace {

// Lists the defined dynamic symbols with nm, takes the last space-separated field of each line as
// the name, and compares the sorted names with exactly the seven exports.
TEST(PluginExports, OnlyTheSevenExportsAreVisible) {
  FILE* pipe = popen("nm -D --defined-only " DOCBRIDGE_PLUGIN_PATH, "r");
  ASSERT_TRUE(pipe);
  std::vector<std::string> names;
  char line[1024];
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    // When a line has no space, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
    // line is taken.
    std::string name = text.substr(text.find_last_of(' ') + 1);
    name.erase(name.find_last_not_of("\r\n") + 1);
    names.push_back(name);
  }
  // A non-zero status means nm itself failed, and an empty list from it would prove nothing.
  ASSERT_EQ(pclose(pipe), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Display", "Initialize", "Replace", "ReplaceVar",
                                             "Search", "SearchVar", "Suffix"}));
}

TEST(PluginExports, SuffixAndDisplay) {
  PluginHost host;
  ASSERT_TRUE(host.loaded());
  const char16_t* suffix = host.Suffix();
  EXPECT_EQ(std::u16string(suffix), u"0:xls;1:xlsx;2:docx");
  // Both calls return the same pointer, so the suffix text is not built anew on each call.
  EXPECT_EQ(host.Suffix(), suffix);
  // Display accepts a null context, and Initialize refuses a null out-pointer.
  host.Display(nullptr);
  EXPECT_FALSE(host.Initialize(nullptr));
}

// Copies strings.xlsx into the temporary folder, packs its path, and makes one context for the
// test; TearDown gives the context back.
class Dispatch : public PluginFixture {
 protected:
  Dispatch() : PluginFixture("strings.xlsx") {}
  void SetUp() override {
    PluginFixture::SetUp();
    // A fatal failure in the base SetUp, such as the plug-in not loading, leaves `document` unset,
    // so nothing more may be done.
    if (HasFatalFailure()) return;
    packet = PackPath(document.string());
    ASSERT_TRUE(host.Initialize(&context));
  }
  // If Initialize failed, context is still null, and Display of null was shown to be harmless
  // above.
  void TearDown() override { host.Display(context); }

  void* context = nullptr;
  std::vector<unsigned char> packet;
};

// With a null context all four operations return false before they touch the count. This differs
// from the refusals made with a context below, which set the count to 0.
TEST_F(Dispatch, NullContextLeavesTheCountAlone) {
  int count = 7;
  EXPECT_FALSE(host.Search(nullptr, 1, AsPacket(packet), u"Alpha", 0, &count));
  EXPECT_FALSE(host.Replace(nullptr, 1, AsPacket(packet), u"Alpha", u"/tmp/x", u"b", 0, &count));
  EXPECT_FALSE(host.SearchVar(nullptr, 0, AsPacket(packet), &count, nullptr, nullptr));
  EXPECT_FALSE(host.ReplaceVar(nullptr, 0, AsPacket(packet), u"/tmp/x", &count, nullptr, nullptr));
  EXPECT_EQ(count, 7);
}

// docType 3 must be refused before the packet is read: the packet lies on a PROT_NONE page, so any
// read of it would end the test process.
TEST_F(Dispatch, DocTypeAboveTwoIsRefusedBeforeThePacketIsRead) {
  // A packet on a page that cannot be read: touching it would crash the test.
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  const auto* unreadable = static_cast<const PackedPath*>(page);
  int count = 7;
  EXPECT_FALSE(host.Search(context, 3, unreadable, u"Alpha", 0, &count));
  EXPECT_EQ(count, 0);
  count = 7;
  EXPECT_FALSE(host.Replace(context, 3, unreadable, u"Alpha", u"/tmp/x", u"b", 0, &count));
  EXPECT_EQ(count, 0);
  count = 7;
  EXPECT_FALSE(host.SearchVar(context, 3, unreadable, &count, nullptr, nullptr));
  EXPECT_EQ(count, 0);
  munmap(page, 4096);
}

TEST_F(Dispatch, RefusedPacketsAndPaths) {
  // The header of the valid packet is decoded here so the malformed cases can differ from it by
  // one field at a time.
  const std::vector<unsigned char> body(packet.begin() + 4, packet.end());
  const unsigned packed = packet[0] | packet[1] << 8;
  const unsigned raw = packet[2] | packet[3] << 8;
  // A FIFO named like a workbook exists as a path but is no regular file. Opening it to read would
  // block until a writer came, so it has to be refused before it is opened.
  mkfifo((dir / "pipe.xlsx").c_str(), 0600);
  struct Case {
    const char* what;
    int docType;
    std::vector<unsigned char> packet;
  } cases[] = {
      {"negative docType", -1, packet},
      {"packed length 0", 1, RawPacket(0, raw, body)},
      {"raw length 0", 1, RawPacket(packed, 0, body)},
      {"raw length one more", 1, RawPacket(packed, raw + 1, body)},
      {"raw length one less", 1, RawPacket(packed, raw - 1, body)},
      {"32768-byte path", 1, PackPath("/" + std::string(32767, 'a'))},
      {"missing file", 1, PackPath((dir / "missing.xlsx").string())},
      {"folder", 1, PackPath(dir.string())},
      {"FIFO", 1, PackPath((dir / "pipe.xlsx").string())},
  };
  // Each case must fail both Search and Replace, must set the count to 0, and must create no
  // output file.
  for (const Case& c : cases) {
    int count = 7;
    EXPECT_FALSE(host.Search(context, c.docType, AsPacket(c.packet), u"Alpha", 0, &count))
        << c.what;
    EXPECT_EQ(count, 0) << c.what;
    count = 7;
    auto output = dir / "out.xlsx";
    EXPECT_FALSE(host.Replace(context, c.docType, AsPacket(c.packet), u"Alpha",
                              U16(output.string()).c_str(), u"B", 0, &count))
        << c.what;
    EXPECT_EQ(count, 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists(output)) << c.what;
  }
  // A null packet with a valid context also sets the count to 0.
  int count = 7;
  EXPECT_FALSE(host.Search(context, 1, nullptr, u"Alpha", 0, &count));
  EXPECT_EQ(count, 0);
}

// Both callbacks share this counter. A value of 0 at the end shows that neither was ever called.
int callbacks = 0;
bool CountingSearchCallback(const char16_t*, const char16_t*, int, void*) {
  ++callbacks;
  return true;
}
const char16_t* CountingReplaceCallback(const char16_t*, const char16_t*, int, int* replaced,
                                        void*) {
  ++callbacks;
  *replaced = 1;
  return u"new";
}

// docTypes 1 and 2 are tried with both the workbook and the .docx packet, so the refusal must
// depend on docType alone and not on the file behind the packet.
TEST_F(Dispatch, VariableOperationsServeOnlyXls) {
  auto docx = CopyFixture("document.docx", dir);
  auto docxPacket = PackPath(docx.string());
  auto output = dir / "out.bin";
  for (const auto* p : {&packet, &docxPacket}) {
    for (int docType : {1, 2}) {
      int count = 7;
      EXPECT_FALSE(
          host.SearchVar(context, docType, AsPacket(*p), &count, CountingSearchCallback, nullptr));
      EXPECT_EQ(count, 0);
      count = 7;
      EXPECT_FALSE(host.ReplaceVar(context, docType, AsPacket(*p), U16(output.string()).c_str(),
                                   &count, CountingReplaceCallback, nullptr));
      EXPECT_EQ(count, 0);
    }
  }
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(std::filesystem::exists(output));
}

// An output path naming the source itself is refused with a count of 0, and the source keeps every
// byte.
TEST_F(Dispatch, OutputNamingTheDocumentItselfIsRefused) {
  const std::string before = ReadBytes(document);
  int count = 7;
  EXPECT_FALSE(host.Replace(context, 1, AsPacket(packet), u"Alpha", U16(document.string()).c_str(),
                            u"Omega", 0, &count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ReadBytes(document), before);
}

// One context serves three operations in a row. Each call sets the count itself, so it is not
// reset between them.
TEST_F(Dispatch, OneContextServesOperationsOneAfterAnother) {
  int count = 7;
  EXPECT_TRUE(host.Search(context, 1, AsPacket(packet), u"alpha", 0, &count));
  EXPECT_EQ(count, 1);
  // The same text is not found case-sensitively, so the workbook holds it only in another letter
  // case.
  EXPECT_FALSE(
      host.Search(context, 1, AsPacket(packet), u"alpha", PLUGIN_FLAG_CASE_SENSITIVE, &count));
  EXPECT_EQ(count, 0);
  auto docx = CopyFixture("document.docx", dir);
  auto docxPacket = PackPath(docx.string());
  // The context can switch to another docType and file after earlier calls.
  EXPECT_TRUE(host.Search(context, 2, AsPacket(docxPacket), u"hello", 0, &count));
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace docbridge_test
