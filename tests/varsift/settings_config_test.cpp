/*
 * Checks CYamlConfig, which Init loads from kFileName in a data folder and writes with the
 * defaults when the file is missing. The tests lay down raw YAML with WriteBytes, load it through
 * the fixture's LoadedFrom and check each field, then compare saved bytes and write times to see
 * when Save and StoreRequest rewrite the file. A second object loaded from the same folder shows
 * which values survive a round trip. Wrong values fall back one key at a time, and a damaged file
 * keeps the defaults and stays untouched until the next store writes it whole.
 */
#include "varsift/settings_config.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "platform/files.h"
#include "support/recording_matcher.h"
#include "support/rename_files.h"

using namespace varsift;

namespace {

using rename_test::BackdateFile;
using rename_test::ReadBytes;
using rename_test::WriteBytes;
using rename_test::WriteTimeOf;

class SettingsFile : public testing::Test {
protected:
    // The settings file inside the fixture's scratch folder.
    std::wstring File() const { return platform::JoinPath(folder_.Path(), CYamlConfig::kFileName); }
    // A settings object loaded from a file holding text.
    CYamlConfig LoadedFrom(const std::string& text) {
        WriteBytes(File(), text);
        CYamlConfig config;
        config.Init(folder_.Path());
        return config;
    }

    ScratchFolder folder_;
};

TEST_F(SettingsFile, MissingFileIsWrittenWithTheDefaults) {
    // A data folder two levels deep that does not yet exist, so Init must create it before writing
    // the defaults.
    const std::wstring data = platform::JoinPath(folder_.Path(), L"data/sub");
    CYamlConfig config;
    config.Init(data);
    EXPECT_EQ(ReadBytes(platform::JoinPath(data, CYamlConfig::kFileName)),
              "SearchFilter:\n"
              "  SiMax: 10KB\n"
              "  SizeMax: 0\n"
              "  LineMax: 0\n"
              "Notes: true\n"
              "Ini: true\n"
              "Csv: true\n"
              "Xls: true\n"
              "RangeMin: 0\n"
              "RangeMax: 999\n"
              "Ct: -1\n"
              "Cx: -1\n"
              "Cy: -1");
    // "10KB" parses as 10 x 1024 = 10240, while the text is kept as written.
    EXPECT_EQ(config.siMax, 10240);
    EXPECT_EQ(config.siMaxText, "10KB");
    EXPECT_EQ(config.sizeMaxText, "0");
    EXPECT_TRUE(config.searchDirs.empty());
}

TEST_F(SettingsFile, DataFolderThatCannotBeMadeLeavesTheDefaults) {
    // A plain file named blocker makes it impossible to create blocker/data as a folder, so Save
    // fails and the defaults stay in memory.
    WriteBytes(platform::JoinPath(folder_.Path(), L"blocker"), "x");
    CYamlConfig config;
    config.Init(platform::JoinPath(folder_.Path(), L"blocker/data"));
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(config.rangeMax, 999);
}

TEST_F(SettingsFile, SizeTexts) {
    const struct {
        const char* value;
        std::int32_t parsed;
        const char* text;
    } cases[] = {
        {"2MB", 2097152, "2MB"},  {"null", 0, "null"}, {"~", 0, "null"},  {"1.5MB", 1048576, "1.5MB"},
        {"' 2kb'", 2048, " 2kb"}, {"[1, 2]", 0, ""},   {"8GB", 0, "8GB"},  // the low 32 bits of 8 GiB
        {"abc", 0, "abc"},
    };
    for (const auto& c : cases) {
        const CYamlConfig config = LoadedFrom(std::string("SearchFilter:\n  SiMax: ") + c.value +
                                              "\n  SizeMax: " + c.value + "\n  LineMax: x\n");
        EXPECT_EQ(config.siMax, c.parsed) << c.value;
        EXPECT_EQ(config.sizeMax, c.parsed) << c.value;
        EXPECT_EQ(config.siMaxText, c.text) << c.value;
        EXPECT_EQ(config.lineMax, 0) << c.value;
    }
}

TEST_F(SettingsFile, WrongValuesFallBackKeyByKey) {
    // Each key falls back on its own: Cx and ~ go to -1, Cy keeps 700, "maybe" leaves Notes at
    // true, a list for OpenDefaultDir gives empty text, and the nested SearchDir entry is dropped
    // while the others are kept.
    const CYamlConfig config = LoadedFrom(
        "Cx: abc\nCy: 700\nCt: ~\nNotes: maybe\nIni: false\nRangeMin: x\nRangeMax: 50\n"
        "OpenDefaultDir: [a]\nSearchDir:\n  - /srv/版本一\n  - [nested]\n  - /srv/v2\n");
    EXPECT_EQ(config.cx, -1);
    EXPECT_EQ(config.cy, 700);
    EXPECT_EQ(config.ct, -1);
    EXPECT_TRUE(config.notes);
    EXPECT_FALSE(config.ini);
    EXPECT_EQ(config.rangeMin, 0);
    EXPECT_EQ(config.rangeMax, 50);
    EXPECT_EQ(config.openDefaultDir, L"");
    EXPECT_EQ(config.searchDirs, (std::vector<std::wstring>{L"/srv/版本一", L"/srv/v2"}));
}

TEST_F(SettingsFile, DamagedFileKeepsDefaultsAndStaysOnDisk) {
    // An unclosed flow map, a root that is a scalar and a root that is a sequence.
    for (const char* text : {"SearchFilter: {SiMax: [\n", "just a scalar", "- a\n- b\n"}) {
        CYamlConfig config = LoadedFrom(text);
        EXPECT_EQ(config.siMax, 10240) << text;
        EXPECT_EQ(config.rangeMax, 999) << text;
        EXPECT_EQ(ReadBytes(File()), text);
        // The next change rewrites it whole.
        config.StoreRequest(L"/srv/v1", 0, 999, true, true, true, true);
        CYamlConfig reloaded;
        reloaded.Init(folder_.Path());
        EXPECT_EQ(reloaded.openDefaultDir, L"/srv/v1") << text;
    }
}

TEST_F(SettingsFile, SameRequestTwiceSavesOnce) {
    CYamlConfig config;
    config.Init(folder_.Path());
    // A folder new to the history makes StoreRequest return true, while the calls below for a
    // folder already there return false whether or not the file is rewritten.
    EXPECT_TRUE(config.StoreRequest(L"/srv/版本", 10, 20, false, true, false, true));
    CYamlConfig reloaded;
    reloaded.Init(folder_.Path());
    EXPECT_EQ(reloaded.openDefaultDir, L"/srv/版本");
    EXPECT_EQ(reloaded.searchDirs, std::vector<std::wstring>{L"/srv/版本"});
    EXPECT_EQ(reloaded.rangeMin, 10);
    EXPECT_FALSE(reloaded.notes);
    EXPECT_FALSE(reloaded.csv);

    // Backdating makes any rewrite show as a changed write time, even within the same second.
    BackdateFile(File());
    const auto before = WriteTimeOf(File());
    EXPECT_FALSE(config.StoreRequest(L"/srv/版本", 10, 20, false, true, false, true));
    EXPECT_EQ(WriteTimeOf(File()), before);
    // A change of any value saves, without touching the history.
    EXPECT_FALSE(config.StoreRequest(L"/srv/版本", 10, 20, false, true, false, false));
    EXPECT_NE(WriteTimeOf(File()), before);
    EXPECT_EQ(config.searchDirs.size(), 1u);
}

TEST_F(SettingsFile, FileKeepsTheNewestTwentyFolders) {
    CYamlConfig config;
    config.Init(folder_.Path());
    for (int i = 1; i <= 21; ++i) {
        EXPECT_TRUE(config.StoreRequest(L"/srv/v" + std::to_wstring(i), 0, 999, true, true, true, true));
    }
    // Memory keeps all 21 folders, but the saved file holds only the newest 20, so v1 is dropped.
    EXPECT_EQ(config.searchDirs.size(), 21u);
    CYamlConfig reloaded;
    reloaded.Init(folder_.Path());
    ASSERT_EQ(reloaded.searchDirs.size(), 20u);
    EXPECT_EQ(reloaded.searchDirs.front(), L"/srv/v2");
    EXPECT_EQ(reloaded.searchDirs.back(), L"/srv/v21");
    EXPECT_EQ(reloaded.openDefaultDir, L"/srv/v21");
}

TEST_F(SettingsFile, WindowStateAndQuotedTextsRoundTrip) {
    CYamlConfig config;
    config.Init(folder_.Path());
    config.cx = 1024;
    config.cy = 768;
    config.ct = 2;
    // Texts that YAML would read as a boolean, a key, a list item, a quoted string or null must be
    // quoted on save to reload unchanged.
    config.siMaxText = "true";
    config.searchDirs = {L"/srv/a: b", L"- dash", L"'quoted'"};
    config.openDefaultDir = L"null";
    ASSERT_TRUE(config.Save());
    CYamlConfig reloaded;
    reloaded.Init(folder_.Path());
    EXPECT_EQ(reloaded.cx, 1024);
    EXPECT_EQ(reloaded.cy, 768);
    EXPECT_EQ(reloaded.ct, 2);
    EXPECT_EQ(reloaded.siMaxText, "true");
    EXPECT_EQ(reloaded.searchDirs, config.searchDirs);
    EXPECT_EQ(reloaded.openDefaultDir, L"null");
}

TEST(SettingsReadList, OnlyScalarEntriesOfASequence) {
    const YAML::Node root = YAML::Load("A: [x, {k: v}, y, ~]\nB: text\n");
    // The mapping and the null entry are skipped; a key that is not a sequence and a missing key
    // both give an empty list.
    EXPECT_EQ(CYamlConfig::ReadList(root, "A"), (std::vector<std::wstring>{L"x", L"y"}));
    EXPECT_TRUE(CYamlConfig::ReadList(root, "B").empty());
    EXPECT_TRUE(CYamlConfig::ReadList(root, "C").empty());
}

}  // namespace
