// .xls workbooks through the loaded plug-in: searches and replacements over plain text cells,
// SearchVar and ReplaceVar callbacks, and every rewrite re-read with xlrd and compared with its
// original by tests/xlsbook/check_rewrite.py.
#include <gtest/gtest.h>

#include <tuple>

#include "plugin_fixture.h"
#include "docbridge/text_convert.h"

namespace docbridge_test {
namespace {

const std::filesystem::path kXlsFixtures =
    std::filesystem::path(TOOLS_SOURCE_DIR) / "tests/xlsbook/fixtures";

struct Change {
  int sheet, row, column;
  std::string text;
};

// Empty when `rewritten` holds exactly `original` with the changed cells' new texts.
std::string CheckRewrite(const std::filesystem::path& original,
                         const std::filesystem::path& rewritten,
                         const std::vector<Change>& changes) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& c : changes) list.push_back({c.sheet, c.row, c.column, c.text});
  TempFolder temp;
  const std::filesystem::path& dir = temp.path();
  WriteBytes(dir / "changes.json", list.dump());
  nlohmann::json result =
      RunPython(R"(
import json, subprocess, sys
r = subprocess.run(['/usr/bin/python3'] + sys.argv[1:], capture_output=True, text=True)
print(json.dumps({'status': r.returncode, 'report': r.stdout + r.stderr}))
)",
                {std::string(TOOLS_SOURCE_DIR) + "/tests/xlsbook/check_rewrite.py",
                 original.string(), rewritten.string(), (dir / "changes.json").string()});
  if (!result.is_object()) return "checker did not run";
  return result["status"] == 0 ? "" : result["report"].get<std::string>();
}

// Every text cell as xlrd sees it, in sheet, row and column order: [sheet, row, column, text].
nlohmann::json TextCells(const std::filesystem::path& workbook) {
  return RunPython(R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
print(json.dumps([[s, r, c, sheet.cell_value(r, c)]
                  for s, sheet in enumerate(book.sheets())
                  for r in range(sheet.nrows) for c in range(sheet.row_len(r))
                  if sheet.cell_type(r, c) == xlrd.XL_CELL_TEXT], ensure_ascii=False))
)",
                   {workbook.string()});
}

class XlsPlugin : public PluginFixture {
 protected:
  XlsPlugin() : PluginFixture({}, "out.xls") {}
  std::filesystem::path Copy(const std::string& name) {
    std::filesystem::copy_file(kXlsFixtures / name, dir / name);
    return dir / name;
  }
  void ExpectNoVarCalls(const std::filesystem::path& workbook, bool replaceResult);
};

TEST_F(XlsPlugin, SearchesPlainTextCells) {
  const std::vector<SearchCase> cases = {
      {"屠龙刀", 0, true},
      {"dragon sword", 0, true},
      {"dragon sword", kCase, false},
      {"Dragon Sword", kCase | kWhole, true},
      {"Dragon", kWhole, false},
      {"hello world", kWhole, true},
      {"hello", kCase, true},  // "货币 hello"
      {"HELLO WORLD", kCase, false},
      {"怪物59号", kWhole, true},  // second sheet
      {"last column", 0, true},    // fourth sheet, sixth column
      {"12345", 0, false},         // only number cells hold it
      {"5000", 0, false},
      {"", 0, false},
      {"", kWhole, false},        // the only empty texts are formula results
      {"长文本长文本", 0, true},  // a text longer than one record
  };
  ExpectSearches(host, DOC_XLS, Copy("items.xls"), cases);
}

TEST_F(XlsPlugin, LeavesFormulasAlone) {
  const auto workbook = Copy("crafted.xls");
  ExpectSearches(host, DOC_XLS, workbook, {{"龙之剑", kWhole, true}, {"富文本单元", kWhole, true}});
  CallResult r = ReplaceDocument(host, DOC_XLS, workbook, "龙之剑", output, "屠龙刀", 0);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.count, 1);
  // The formula beside it keeps its text result.
  EXPECT_EQ(CheckRewrite(workbook, output, {{4, 2, 0, "屠龙刀"}}), "");
}

TEST_F(XlsPlugin, ReplacesInSeveralSheetsAndSavesOnce) {
  const auto workbook = Copy("items.xls");
  CallResult r = ReplaceKeepingSource(host, DOC_XLS, workbook, "屠龙刀", output, "倚天剑", 0);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.count, 10);
  std::vector<Change> changes = {{0, 1, 1, "倚天剑"}};
  for (int row = 0; row < 60; row += 7) changes.push_back({1, row, 2, "掉落倚天剑"});
  EXPECT_EQ(CheckRewrite(workbook, output, changes), "");
}

TEST_F(XlsPlugin, ReplacesByTheCaseAndWholeTextRules) {
  struct Case {
    const char* search;
    const char* replacement;
    int flags;
    int count;
    std::vector<Change> changes;
  };
  const std::vector<Case> cases = {
      {"HELLO", "Bye", 0, 2, {{0, 2, 3, "Bye world"}, {0, 4, 3, "货币 Bye"}}},
      {"HELLO", "Bye", kCase, 1, {{0, 2, 3, "Bye world"}}},
      {"木剑", "竹剑", kWhole, 2, {{0, 3, 1, "竹剑"}, {0, 3, 3, "竹剑"}}},
      {"木", "", kWhole, 0, {}},
      // 9000 units becoming 39000: more than a cell holds, so nothing is written or counted.
      {"长", "长长长长长长长长长长长", 0, 0, {}},
      // Every occurrence of a text longer than one record.
      {"长文本",
       "短",
       0,
       3000,
       {{3, 0, 0,
         [] {
           std::string s;
           for (int i = 0; i < 3000; ++i) s += "短";
           return s;
         }()}}},
  };
  const auto workbook = Copy("items.xls");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    if (ExpectReplaced(host, DOC_XLS, workbook, c.search, output, c.replacement, c.flags,
                       c.count)) {
      EXPECT_EQ(CheckRewrite(workbook, output, c.changes), "");
    }
  }
}

TEST_F(XlsPlugin, WritesNothingWhenNothingMatches) {
  ExpectNothingDone(host, DOC_XLS, Copy("items.xls"), output, true);
}

// Callbacks of SearchVar and ReplaceVar record what they saw here.
struct Seen {
  std::vector<std::tuple<std::u16string, int>> cells;
  std::u16string path;
  std::u16string returned;  // the text ReplaceVar's callback hands back
};

bool RecordCell(const char16_t* path, const char16_t* text, int row, void* user) {
  auto* seen = static_cast<Seen*>(user);
  seen->path = path;
  seen->cells.emplace_back(text, row);
  return std::u16string_view(text).find(u"屠龙") != std::u16string_view::npos;
}

CallResult RunSearchVar(PluginHost& host, const std::filesystem::path& document, Seen* seen) {
  CallResult out;
  void* context = nullptr;
  if (!host.Initialize(&context)) return out;
  auto packet = PackPath(document.string());
  out.result = host.SearchVar(context, DOC_XLS, AsPacket(packet), &out.count, RecordCell, seen);
  host.Display(context);
  return out;
}

CallResult RunReplaceVar(PluginHost& host, const std::filesystem::path& document,
                         const std::filesystem::path& output, ReplaceVarCallback callback,
                         Seen* seen) {
  CallResult out;
  void* context = nullptr;
  if (!host.Initialize(&context)) return out;
  auto packet = PackPath(document.string());
  out.result = host.ReplaceVar(context, DOC_XLS, AsPacket(packet), U16(output.string()).c_str(),
                               &out.count, callback, seen);
  host.Display(context);
  return out;
}

TEST_F(XlsPlugin, SearchVarCallsBackForEveryTextCellInOrder) {
  const auto workbook = Copy("items.xls");
  Seen seen;
  CallResult r = RunSearchVar(host, workbook, &seen);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.count, 10);  // the cells holding "屠龙"
  EXPECT_EQ(seen.path, U16(workbook.string()));

  std::vector<std::tuple<std::u16string, int>> expected;
  for (const auto& cell : TextCells(workbook)) {
    // The two formulas of the first sheet have text results; they are not plain text cells.
    if (cell[0] == 0 && cell[1] == 5 && cell[2].get<int>() <= 1) continue;
    expected.emplace_back(U16(cell[3].get<std::string>()), cell[1].get<int>());
  }
  EXPECT_EQ(seen.cells, expected);
}

const char16_t* RenameSword(const char16_t*, const char16_t* text, int, int* replaced, void* user) {
  auto* seen = static_cast<Seen*>(user);
  std::u16string_view cell(text);
  seen->cells.emplace_back(text, 0);
  if (cell == u"屠龙刀") {
    *replaced = 2;  // the host's own count, whatever the text
    seen->returned = u"倚天剑";
  } else if (cell.find(u"屠龙刀") != std::u16string_view::npos) {
    *replaced = 1;
    seen->returned = u"掉落倚天剑";
  } else if (cell == u"木剑") {
    seen->returned = u"竹剑";  // a new text without a count: not written
  } else if (cell == u"金币") {
    *replaced = 1;  // a count without a text: not written, not counted
    return nullptr;
  } else {
    return text;
  }
  return seen->returned.c_str();
}

TEST_F(XlsPlugin, ReplaceVarWritesWhatTheCallbackCounts) {
  const auto workbook = Copy("items.xls");
  Seen seen;
  CallResult r = RunReplaceVar(host, workbook, output, RenameSword, &seen);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.count, 2 + 9);
  std::vector<Change> changes = {{0, 1, 1, "倚天剑"}};
  for (int row = 0; row < 60; row += 7) changes.push_back({1, row, 2, "掉落倚天剑"});
  EXPECT_EQ(CheckRewrite(workbook, output, changes), "");
}

const char16_t* CountWithoutText(const char16_t*, const char16_t*, int, int* replaced, void*) {
  *replaced = 1;
  return nullptr;
}

const char16_t* TextWithoutCount(const char16_t*, const char16_t*, int, int*, void*) {
  return u"新";
}

TEST_F(XlsPlugin, ReplaceVarWithoutAWrittenCellWritesNothing) {
  const auto workbook = Copy("items.xls");
  for (auto callback : {CountWithoutText, TextWithoutCount}) {
    Seen seen;
    CallResult r = RunReplaceVar(host, workbook, output, callback, &seen);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.count, 0);
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

// SearchVar false, ReplaceVar `replaceResult`, both with a count of 0, no callback, no output.
void XlsPlugin::ExpectNoVarCalls(const std::filesystem::path& workbook, bool replaceResult) {
  Seen seen;
  CallResult s = RunSearchVar(host, workbook, &seen);
  EXPECT_FALSE(s.result);
  EXPECT_EQ(s.count, 0);
  CallResult r = RunReplaceVar(host, workbook, output, RenameSword, &seen);
  EXPECT_EQ(r.result, replaceResult);
  EXPECT_EQ(r.count, 0);
  EXPECT_TRUE(seen.cells.empty());
  EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(XlsPlugin, AWorkbookWithoutSheets) {
  const auto workbook = Copy("no_sheets.xls");
  ExpectNothingDone(host, DOC_XLS, workbook, output, true);
  ExpectNoVarCalls(workbook, true);
}

TEST_F(XlsPlugin, DamagedWorkbooksFailWithoutCallbacksOrOutput) {
  for (const char* name : {"not_ole.xls", "no_workbook.xls", "truncated_record.xls",
                           "loop_chain.xls", "size_past_file.xls", "sst_string_cut.xls"}) {
    SCOPED_TRACE(name);
    const auto workbook = Copy(name);
    ExpectNothingDone(host, DOC_XLS, workbook, output, false);
    ExpectNoVarCalls(workbook, false);
  }
}

TEST_F(XlsPlugin, AFailedRewriteLeavesNoOutput) {
  // Loads, finds the text, and fails to save: its other stream's sector chain loops.
  const auto workbook = Copy("other_stream_loop.xls");
  ExpectSearches(host, DOC_XLS, workbook, {{"屠龙刀", 0, true}});
  CallResult r = ReplaceDocument(host, DOC_XLS, workbook, "屠龙刀", output, "倚天剑", 0);
  EXPECT_FALSE(r.result);
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // the workbook alone
}

}  // namespace
}  // namespace docbridge_test
