// .xlsx workbooks through the loaded plug-in: searches over the shared strings, replacements
// re-read with openpyxl, the rewritten archive's layout, and damaged workbooks.
#include <gtest/gtest.h>

#include "plugin_fixture.h"

namespace docbridge_test {
namespace {

// Every non-empty cell of every sheet, as openpyxl reads it.
nlohmann::json ReadCells(const std::filesystem::path& workbook) {
  return RunPython(R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print(json.dumps({sheet.title: {c.coordinate: c.value if isinstance(c.value, str) else repr(c.value)
                                for row in sheet.iter_rows() for c in row if c.value is not None}
                  for sheet in book.worksheets}, ensure_ascii=False))
)",
                   {workbook.string()});
}

class XlsxPlugin : public PluginFixture {
 protected:
  XlsxPlugin() : PluginFixture("strings.xlsx", "out.xlsx") {}
};

TEST_F(XlsxPlugin, SearchesSharedStrings) {
  const std::vector<SearchCase> cases = {
      {"beta", 0, true},
      {"beta", kCase, false},
      {"bet", kWhole, false},
      {"beta", kWhole, true},
      {"BETA GAMMA", kWhole, true},  // second sheet
      {"a&b", 0, true},              // stored as a&amp;b
      {"say \"hi\"", 0, false},      // prepared as &quot;, stored literally
      {"it's", 0, false},
      {"  keep spaces  ", kWhole | kCase, true},
      {"Hello", kWhole, false},  // split over two rich-text runs
      {"Hel", kWhole | kCase, true},
      {"kanji", 0, true},  // phonetic reading
      {"\xE6\xBC\xA2\xE5\xAD\x97", kWhole, true},
      {"Stra\xC3\x9F"
       "e",
       0, true},
      {"STRASSE", 0, false},
      {"\xC3\xA4rger", 0, false},  // no folding outside ASCII
      {"42", 0, false},            // numbers are not shared strings
      {"Inline", 0, false},        // inline strings are not examined
      {"", 0, false},
      {"", kWhole, false},  // "<t/>" is skipped, not an empty text
  };
  ExpectSearches(host, DOC_XLSX, document, cases);
}

TEST_F(XlsxPlugin, ReplacesTextsAndKeepsEverythingElse) {
  const nlohmann::json before = ReadCells(document);
  CallResult r = ReplaceKeepingSource(host, DOC_XLSX, document, "beta", output, "Gamma", 0);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.count, 2);

  nlohmann::json expected = before;
  expected["Sheet1"]["A2"] = "Gamma";
  expected["Sheet2"]["A1"] = "Gamma gamma";
  EXPECT_EQ(ReadCells(output), expected);

  // Every file entry in the source's order, the directory entry gone, the new part last.
  std::vector<std::string> names = ZipEntryNames(output);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "docProps/app.xml", "docProps/core.xml", "xl/theme/theme1.xml",
                       "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/styles.xml",
                       "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                       "[Content_Types].xml", "xl/sharedStrings.xml"}));
}

struct ReplaceCase {
  const char* what;
  const char* text;
  const char* replacement;
  int flags;
  int count;
  std::vector<std::pair<const char*, const char*>> changed;  // Sheet1 cells
};

TEST_F(XlsxPlugin, ReplacementRules) {
  const nlohmann::json before = ReadCells(document);
  const ReplaceCase cases[] = {
      {"escaped both ways", "a&b", "c<d", 0, 1, {{"A3", "c<d"}}},
      {"every occurrence, case kept", "hello", "Bye", 0, 3, {{"A8", "Bye Bye Bye"}}},
      {"case-sensitive", "hello", "Bye", kCase, 1, {{"A8", "HELLO Bye Hello"}}},
      {"no overlap", "aa", "b", 0, 2, {{"A9", "bba"}}},
      {"whole text to empty", "x", "", kWhole, 1, {{"A10", ""}}},
      {"spaces kept", "keep", "held", 0, 1, {{"A6", "  held spaces  "}}},
      {"phonetic reading", "kanji", "KANJI", kCase, 1, {}},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ExpectReplaced(host, DOC_XLSX, document, c.text, output, c.replacement, c.flags,
                               c.count));  // every case here replaces something
    nlohmann::json expected = before;
    for (const auto& [cell, value] : c.changed) expected["Sheet1"][cell] = value;
    EXPECT_EQ(ReadCells(output), expected);
  }
}

TEST_F(XlsxPlugin, KeepsTagsAndEmptyElementsByteForByte) {
  CallResult r = ReplaceDocument(host, DOC_XLSX, document, "keep", output, "held", 0);
  ASSERT_TRUE(r.result);
  nlohmann::json parts = RunPython(R"(
import json, sys, zipfile
def part(p): return zipfile.ZipFile(p).read("xl/sharedStrings.xml").decode()
print(json.dumps([part(sys.argv[1]), part(sys.argv[2])], ensure_ascii=False))
)",
                                   {document.string(), output.string()});
  ASSERT_TRUE(parts.is_array());
  std::string source = parts[0], rebuilt = parts[1];
  const std::string from = "<t xml:space=\"preserve\">  keep spaces  </t>";
  ASSERT_NE(source.find(from), std::string::npos);
  source.replace(source.find(from), from.size(), "<t xml:space=\"preserve\">  held spaces  </t>");
  EXPECT_EQ(rebuilt, source);
  EXPECT_NE(rebuilt.find("<si><t/></si>"), std::string::npos);
}

TEST_F(XlsxPlugin, NothingFoundWritesNothing) {
  CallResult r = ReplaceDocument(host, DOC_XLSX, document, "absent", output, "x", 0);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.count, 0);
  EXPECT_FALSE(std::filesystem::exists(output));
  // Split rich-text runs are separate texts.
  r = ReplaceDocument(host, DOC_XLSX, document, "Hello", output, "x", kWhole | kCase);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.count, 0);
  EXPECT_FALSE(std::filesystem::exists(output));
  // An empty search text is refused.
  r = ReplaceDocument(host, DOC_XLSX, document, "", output, "x", 0);
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.count, 0);
  EXPECT_FALSE(std::filesystem::exists(output));
}

struct DamagedCase {
  const char* fixture;
  bool replaceResult;  // Search is always false
};

TEST_F(XlsxPlugin, DamagedWorkbooks) {
  const DamagedCase cases[] = {
      {"numbers.xlsx", false},    // no shared strings
      {"truncated.xlsx", false},  // central directory cut off
      {"not_a_zip.docx", false},
      {"bad_crc.xlsx", false},    // a part that fails its CRC-32 is a failed call
      {"huge_size.xlsx", false},  // refused before allocating 3 GiB
  };
  for (const DamagedCase& c : cases) {
    ExpectNothingDone(host, DOC_XLSX, CopyFixture(c.fixture, dir), output, c.replaceResult);
  }
}

TEST_F(XlsxPlugin, OutputThatCannotBeCreatedFailsWithTheCount) {
  CallResult r = ReplaceDocument(host, DOC_XLSX, document, "beta", dir / "no" / "out.xlsx", "x", 0);
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.count, 2);
}

}  // namespace
}  // namespace docbridge_test
