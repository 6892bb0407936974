// The .xlsx handler's walks over a shared-strings part, which skip the text elements that
// cannot hold the search text, checked against the plain element-by-element walk on awkward
// and random parts; and parts too large for the memory at hand, refused before they are read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include "docbridge/byte_block.h"
#include "docbridge/docx_handler.h"
#include "test_support.h"
#include "docbridge/text_convert.h"
#include "docbridge/xlsx_handler.h"
#include "docbridge/zip_entry.h"

namespace docbridge {
namespace {

using docbridge_test::kCase;
using docbridge_test::kWhole;

// The plain walk: every "<t" element in turn, its text matched or replaced whole.
struct PlainWalk {
  // found is set when any element's text matches.
  bool found = false;
  // count sums the replacements over all elements.
  int count = 0;
  // rebuilt is the part with each element's text replaced wherever a replacement was made.
  std::string rebuilt;
};

PlainWalk WalkPlainly(const CDocHandler& rules, std::string_view part) {
  PlainWalk out;
  size_t pos = 0;
  while (pos < part.size()) {
    // The search is for "<t" alone, so elements such as "<ta" or "<t\n" are also taken as text
    // elements.
    size_t open = part.find("<t", pos);
    if (open == std::string_view::npos) break;
    out.rebuilt.append(part.substr(pos, open - pos));
    size_t tagEnd = part.find('>', open);
    // With no '>' after the last "<t", everything from that "<t" on is copied unchanged by the
    // tail append below.
    if (tagEnd == std::string_view::npos) {
      pos = open;
      break;
    }
    std::string_view tag = part.substr(open, tagEnd + 1 - open);
    pos = tagEnd + 1;
    out.rebuilt.append(tag);
    // A self-closing "<t/>" has no text, so the walk goes straight on after it.
    if (part[tagEnd - 1] == '/') continue;
    // The first "</t>" ends the text, so any markup before it, such as "<b>", is treated as text.
    size_t close = part.find("</t>", pos);
    if (close == std::string_view::npos) {
      // With no closing tag, the tag already appended is taken back and pos returns to "<t", so
      // the rest is copied once and unchanged.
      out.rebuilt.resize(out.rebuilt.size() - tag.size());
      pos = open;
      break;
    }
    std::string_view text = part.substr(pos, close - pos);
    if (rules.MatchBytes(text.data(), text.size())) out.found = true;
    CReplaceResult<std::string> replaced = rules.ReplaceBytes(text.data(), text.size());
    out.count += replaced.count;
    // Text with no replacement is copied as it stands, even when it matched.
    out.rebuilt.append(replaced.count > 0 ? std::string_view(replaced.text) : text);
    out.rebuilt.append("</t>");
    pos = close + 4;
  }
  // Copies whatever follows the last element, or the unfinished remainder left by either break.
  if (pos < part.size()) out.rebuilt.append(part.substr(pos));
  return out;
}

// The handler's scan and rebuild must agree with WalkPlainly on found and count. A rebuild that
// replaces nothing must leave its block empty.
void ExpectSameAsPlainWalk(const std::u16string& search, const std::u16string& replacement,
                           int flags, const std::string& part) {
  CXlsxHandler handler;
  handler.SetFlags(flags);
  handler.SetReplaceTexts(search.c_str(), replacement.c_str());
  const PlainWalk plain = WalkPlainly(handler, part);
  ByteBlock rebuilt;
  int count = 0;
  const std::string trace = Utf16ToUtf8(search) + " flags " + std::to_string(flags) + " in " + part;
  EXPECT_EQ(handler.ScanSharedStrings(part), plain.found) << trace;
  EXPECT_TRUE(handler.RebuildSharedStrings(part, &rebuilt, &count)) << trace;
  EXPECT_EQ(count, plain.count) << trace;
  EXPECT_EQ(rebuilt.view(), count > 0 ? plain.rebuilt : std::string()) << trace;

  // A replacement no longer than the search text is rebuilt inside the part's own block.
  if (handler.replaceUtf8().size() > handler.searchUtf8().size() || part.empty()) return;
  // The copy lives in a malloc'd block that sameBlock adopts. inPlace views those same bytes, so
  // the rebuild reads its input from the memory it writes into.
  ZipBuffer block(static_cast<unsigned char*>(std::malloc(part.size())));
  std::memcpy(block.get(), part.data(), part.size());
  const std::string_view inPlace(reinterpret_cast<const char*>(block.get()), part.size());
  ByteBlock sameBlock;
  sameBlock.Adopt(std::move(block), part.size());
  int inPlaceCount = 0;
  EXPECT_TRUE(handler.RebuildSharedStrings(inPlace, &sameBlock, &inPlaceCount)) << trace;
  EXPECT_EQ(inPlaceCount, plain.count) << trace;
  // The rebuilt block is compared only when something was replaced.
  if (plain.count > 0) {
    EXPECT_EQ(sameBlock.view(), plain.rebuilt) << "in place: " << trace;
  }
}

// Each awkward part is tried with every search and all four combinations of kCase and kWhole. A
// longer replacement tests the copy path and an empty one tests the in-place path.
TEST(SharedStringsWalk, AgreesWithThePlainWalkOnAwkwardParts) {
  const std::vector<std::string> parts = {
      "<sst><si><t>Alpha</t></si><si><t>alpha beta</t></si></sst>",
      "<sst><si><t>tag only alpha</t></si><si><t attr=\"alpha\">x</t></si><si><t>alpha</t></si>",
      "alpha<t>no alpha yet",                   // no "</t>": the rest is copied unchanged
      "<t>alpha</t><t alpha",                   // no ">" after the last "<t"
      "<t/>alpha<t/><t>ALPHA</t>",              // empty elements, text between elements
      "<t>al</t><t>pha</t><t>alalpha</t>",      // occurrences never joined across elements
      "<t>a<b>alpha</b></t>alpha</t>",          // markup inside an element's text
      "<ta>alpha</t><t\n>alpha&amp;alpha</t>",  // any element beginning with "<t"
      "<t>alphaalpha</t><t>ALPHAalpha</t><t>alpha</t>",
      "<t>x</t>",
      "",
  };
  // "pha</t><t>al" spans two elements, and no walk may find it.
  const std::vector<std::u16string> searches = {u"alpha", u"ALPHA", u"alalpha",
                                                u"a",     u"&",     u"pha</t><t>al"};
  for (const std::string& part : parts) {
    for (const std::u16string& search : searches) {
      for (int flags : {0, kCase, kWhole, kCase | kWhole}) {
        ExpectSameAsPlainWalk(search, u"Omega-longer", flags, part);
        ExpectSameAsPlainWalk(search, u"", flags, part);
      }
    }
  }
}

TEST(SharedStringsWalk, AgreesWithThePlainWalkOnRandomParts) {
  // Few distinct pieces, so that markers, near misses and occurrences meet often.
  const std::vector<std::string> pieces = {
      "<t>", "</t>", "<t/>", "<t a=\"b\">", "<si>", "</si>", "ab",    "AB",           "aB",
      "b",   "a",    "<",    ">",           "/",    "t",     "&amp;", "\xe6\xbc\xa2", " "};
  // The fixed seed makes every run draw the same 3000 parts, so a failure can be repeated.
  std::mt19937 random(19);
  for (int round = 0; round < 3000; ++round) {
    std::string part;
    // Each part is 0 to 39 pieces long, so empty parts occur too.
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) part += pieces[random() % pieces.size()];
    static const std::u16string searches[] = {u"ab", u"a", u"aba", u"b ab", u"漢", u"a&b"};
    const std::u16string& search = searches[random() % 6];
    // random() % 4 draws flags from 0 to 3.
    ExpectSameAsPlainWalk(search, u"XYZ", static_cast<int>(random() % 4), part);
    // Stops at the first failure so that one fault does not flood the output with thousands of
    // messages.
    if (testing::Test::HasFailure()) break;
  }
}

// A workbook whose shared strings "<t>Alpha</t>" are padded to `partBytes`.
std::filesystem::path WorkbookWithPart(const std::filesystem::path& dir, size_t partBytes) {
  std::string part = "<sst><si><t>Alpha</t></si>";
  // The padding is partBytes less 47 bytes of 'p', so the part's size follows partBytes while
  // "Alpha" stays its only match.
  part += "<si><t>" + std::string(partBytes - part.size() - 21, 'p') + "</t></si></sst>";
  const auto path = dir / "large.xlsx";
  ZipHandle* writer = ZipOpenWriter(path.c_str());
  EXPECT_TRUE(writer);
  for (const std::string& name :
       {std::string("xl/workbook.xml"), std::string("xl/sharedStrings.xml")}) {
    // workbook.xml gets a minimal body; only sharedStrings.xml carries the padded part.
    const std::string& body = name == "xl/workbook.xml" ? std::string("<workbook/>") : part;
    EXPECT_EQ(ZipEntryOpen(writer, name.c_str()), 0);
    EXPECT_EQ(ZipEntryWrite(writer, body.data(), body.size()), 0);
    EXPECT_EQ(ZipEntryClose(writer), 0);
  }
  EXPECT_EQ(ZipClose(writer), 0);
  return path;
}

TEST(PartSizeLimit, PartsAboveAQuarterOfTheAvailableMemoryAreRefused) {
  TempFolder temp;
  const std::filesystem::path& dir = temp.path();
  // Only the UTF-8 form of the path is given; the UTF-16 form is empty. 2 << 20 makes the
  // shared-strings part about 2 MiB.
  const DocumentPath path{u"", WorkbookWithPart(dir, 2 << 20).string()};
  const auto output = dir / "out.xlsx";
  std::u16string outputPath;
  ASSERT_TRUE(Utf8ToUtf16(output.string(), &outputPath));
  struct Case {
    uint64_t available;
    bool read;
  } cases[] = {
      {4 << 20, false},  // a quarter is 1 MiB: the 2 MiB part is refused
      {16 << 20, true},  // a quarter is 4 MiB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available);
    CXlsxHandler handler;
    handler.SetAvailableMemory(c.available);
    int count = -1;
    // A refused part makes Search return false with a count of 0, not -1.
    EXPECT_EQ(handler.Search(path, u"alpha", 0, &count), c.read);
    EXPECT_EQ(count, c.read ? 1 : 0);
    count = -1;
    EXPECT_EQ(handler.Replace(path, u"alpha", outputPath.c_str(), u"Beta", 0, &count), c.read);
    EXPECT_EQ(count, c.read ? 1 : 0);
    // A refused Replace writes no output.
    EXPECT_EQ(std::filesystem::exists(output), c.read);
    // The output is removed so the next case's existence check starts from nothing.
    std::filesystem::remove(output);
  }
}

TEST(PartSizeLimit, DocumentMainPartsTooLargeAreRefused) {
  TempFolder temp;
  const std::filesystem::path& dir = temp.path();
  const DocumentPath path{u"", docbridge_test::CopyFixture("document.docx", dir).string()};
  for (uint64_t available : {uint64_t(64), uint64_t(64) << 20}) {
    CDocxHandler handler;
    handler.SetAvailableMemory(available);
    int count = -1;
    // With 64 bytes available the main part is refused; with 64 MiB it is read and "first" is
    // found.
    EXPECT_EQ(handler.Search(path, u"first", 0, &count), available > 64) << available;
  }
}

}  // namespace
}  // namespace docbridge
