// .docx documents through the loaded plug-in: the run walk, replacements re-read with
// python-docx, the rewritten archive's layout, and damaged documents.
#include <gtest/gtest.h>

#include "plugin_fixture.h"

namespace docbridge_test {
namespace docx_plugin_test {

// Per element of the body, the texts of every "w:t" inside it, as python-docx reads them.
nlohmann::json ReadTexts(const std::filesystem::path& document) {
  return RunPython(R"(
import json, sys, docx
from docx.oxml.ns import qn
body = docx.Document(sys.argv[1]).element.body
print(json.dumps([[t.text or "" for t in child.iter(qn("w:t"))] for child in body.iterchildren()],
                 ensure_ascii=False))
)",
                   {document.string()});
}

// Body element indexes of the fixture.
enum Element {
  kHelloWorld,
  kSplit,
  kAmp,
  kMixed,
  kTable,
  kLink,
  kTwoTexts,
  kBlank,
  kX,
  kQuote,
  kUmlaut
};

class DocxPlugin : public PluginFixture {
 protected:
  DocxPlugin() : PluginFixture("document.docx", "out.docx") {}
};

TEST_F(DocxPlugin, SearchesTopLevelRuns) {
  const std::vector<SearchCase> cases = {
      {"hello WORLD", 0, true},
      {"hello world", kCase, false},
      {"Hello", kWhole, false},  // 'Hel' + 'lo' are not joined
      {"lo", kWhole | kCase, true},
      {"table", 0, false},   // inside a table
      {"link", 0, false},    // inside a hyperlink
      {"second", 0, false},  // the run's second "w:t"
      {"first", 0, true},
      {"a&b", 0, true},  // compared decoded
      {"<tag>", 0, true},
      {"\"q\" it's", 0, true},
      {"   ", kWhole, true},       // white space kept
      {"\xC3\xA4rger", 0, false},  // no folding outside ASCII
      {"", 0, false},
  };
  ExpectSearches(host, DOC_DOCX, document, cases);
}

TEST_F(DocxPlugin, ReplacesRunsAndKeepsEverythingElse) {
  const nlohmann::json before = ReadTexts(document);
  CallResult r = ReplaceKeepingSource(host, DOC_DOCX, document, "hello", output, "Bye<&>", 0);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.count, 2);

  nlohmann::json expected = before;
  expected[kHelloWorld][0] = "Bye<&> world";
  expected[kTwoTexts][0] = "first Bye<&>";  // the second "w:t" is left alone
  EXPECT_EQ(ReadTexts(output), expected);

  // The main part first, re-printed with tabs and no declaration; then every other file entry
  // in the source's order, without the directory entry.
  std::vector<std::string> names = ZipEntryNames(output);
  std::vector<std::string> source = ZipEntryNames(document);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "word/document.xml");
  std::erase(source, "word/document.xml");
  std::erase(source, "word/media/");
  EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), source);

  nlohmann::json part = RunPython(R"(
import json, sys, zipfile
print(json.dumps(zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode()))
)",
                                  {output.string()});
  ASSERT_TRUE(part.is_string());
  const std::string xml = part;
  EXPECT_EQ(xml.rfind("<w:document", 0), 0u);
  EXPECT_NE(xml.find("\n\t<w:body>\n\t\t<w:p>"), std::string::npos);
  EXPECT_NE(xml.find("<w:t>Bye&lt;&amp;&gt; world</w:t>"), std::string::npos);
}

struct ReplaceCase {
  const char* what;
  const char* text;
  const char* replacement;
  int flags;
  int count;
  std::vector<std::pair<Element, const char*>> changed;  // first "w:t" of each element
};

TEST_F(DocxPlugin, ReplacementRules) {
  const nlohmann::json before = ReadTexts(document);
  const ReplaceCase cases[] = {
      {"whole text to empty", "x", "", kWhole, 1, {{kX, ""}}},
      {"decoded text", "a&b", "c", 0, 1, {{kAmp, "c and <tag>"}}},
      {"case-sensitive", "Replace", "Swap", kCase, 1, {{kMixed, "Swap me"}}},
      {"runs not joined", "Hello", "x", kWhole, 0, {}},
      {"blank run", "   ", "filled", kWhole, 1, {{kBlank, "filled"}}},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (!ExpectReplaced(host, DOC_DOCX, document, c.text, output, c.replacement, c.flags, c.count))
      continue;
    nlohmann::json expected = before;
    for (const auto& [element, value] : c.changed) expected[element][0] = value;
    EXPECT_EQ(ReadTexts(output), expected);
  }
}

TEST_F(DocxPlugin, WhiteSpaceRunsSurviveARewrite) {
  CallResult r = ReplaceDocument(host, DOC_DOCX, document, "world", output, "earth", 0);
  ASSERT_TRUE(r.result);
  nlohmann::json texts = ReadTexts(output);
  ASSERT_TRUE(texts.is_array());
  EXPECT_EQ(texts[kBlank], nlohmann::json::array({"   "}));
  EXPECT_EQ(texts[kMixed], nlohmann::json::array({"Replace me", " untouched"}));
}

TEST_F(DocxPlugin, DamagedDocuments) {
  for (const char* fixture :
       {"not_xml.docx", "no_main.docx", "bad_crc.docx", "not_a_zip.docx", "strings.xlsx"}) {
    ExpectNothingDone(host, DOC_DOCX, CopyFixture(fixture, dir), output, false);
  }
}

TEST_F(DocxPlugin, OutputThatCannotBeCreatedFailsWithTheCount) {
  CallResult r =
      ReplaceDocument(host, DOC_DOCX, document, "hello", dir / "no" / "out.docx", "x", 0);
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.count, 2);
}

}  // namespace docx_plugin_test
}  // namespace docbridge_test
