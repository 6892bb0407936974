// The search tool's settings file: defaults, load, save and the request store.
#include "textswap/settings_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/temp_folder.h"

using namespace textswap;

namespace fs = std::filesystem;

namespace {

// The suffix presets a config holds after the defaults are written. Storing one of these texts
// leaves the list as it is.
const std::vector<std::wstring> kPresets{
    L"*", L"txt;ini", L"txt;ini;log", L"txt;ini;docx", L"txt;ini;csv;xls;xlsx", L"lua;json;xml;htm;html;py;cs"};

// Option bits of the ten check boxes, in the order of the file.
constexpr std::uint32_t kAllOptionBits =
    0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x1000000 | 0x200000 | 0x2000000 | 0x800 | 0x2000;

// Each test gets its own scratch folder. The data folder is not created until `Load` or
// `WriteFile` needs it.
class SettingsConfigTest : public ::testing::Test {
protected:
    void SetUp() override { dataDir = scratch.path() / "datadb"; }

    // A config object on the data folder, loaded.
    CYamlConfig Loaded() {
        // `Init` must come before `Load`. As the tests below show, `Load` writes the default file
        // when none exists.
        CYamlConfig config;
        config.Init(dataDir.wstring());
        config.Load();
        return config;
    }

    fs::path File() const { return dataDir / "search.config"; }

    void WriteFile(const std::string& text) {
        // The fixture does not create the data folder, so writing a file first makes it.
        fs::create_directories(dataDir);
        std::ofstream(File(), std::ios::binary) << text;
    }

    std::string FileText() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The top-level keys of the file, in order.
    std::vector<std::string> FileKeys() const {
        std::vector<std::string> keys;
        std::istringstream lines(FileText());
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line[0] != ' ' && line[0] != '-') {
                keys.push_back(line.substr(0, line.find(':')));
            }
        }
        return keys;
    }

    TempFolder scratch;
    fs::path dataDir;
};

TEST_F(SettingsConfigTest, NoFileWritesTheDefaults) {
    const CYamlConfig config = Loaded();

    ASSERT_TRUE(fs::is_regular_file(File()));
    // The history keys SearchDir, SearchStr and ReplaceStr are absent because a fresh config has
    // no entries for them.
    EXPECT_EQ(FileKeys(), (std::vector<std::string>{"CaseSensitive",
                                                    "WholeWords",
                                                    "IncludeSubfolders",
                                                    "IncludeFileName",
                                                    "IncludeFileHidden",
                                                    "ReplaceText",
                                                    "ReplaceFileName",
                                                    "ReplaceDirName",
                                                    "ReplaceReadOnly",
                                                    "ReplaceBackup",
                                                    "OpenDefaultDir",
                                                    "RestoreDefaultDir",
                                                    "RestoreBat",
                                                    "DelBat",
                                                    "ExcludeSuffixStr",
                                                    "SelIncludeSuffixStr",
                                                    "SuffixStr",
                                                    "Ct",
                                                    "Cx",
                                                    "Cy"}));
    const std::string text = FileText();
    // `rfind` with start 0 is a prefix test: it returns 0 only when the file begins with the UTF-8
    // mark.
    EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
    EXPECT_NE(text.find("OpenDefaultDir: \"\""), std::string::npos);
    EXPECT_NE(text.find("RestoreDefaultDir: \"\""), std::string::npos);
    EXPECT_NE(text.find("SelIncludeSuffixStr: \"\""), std::string::npos);
    EXPECT_NE(text.find("ExcludeSuffixStr: dll;exe;db;zip;map;rar"), std::string::npos);
    EXPECT_NE(text.find("IncludeSubfolders: true"), std::string::npos);
    EXPECT_NE(text.find("ReplaceText: true"), std::string::npos);
    EXPECT_NE(text.find("Ct: -1"), std::string::npos);

    EXPECT_EQ(config.suffixTexts, kPresets);
    EXPECT_TRUE(config.searchDirs.empty());
    EXPECT_TRUE(config.searchTexts.empty());
    EXPECT_TRUE(config.replaceTexts.empty());
    // Going by the order of `kAllOptionBits`, 0x4 is IncludeSubfolders and 0x1000000 is
    // ReplaceText, the only two check boxes that default to true.
    EXPECT_EQ(config.OptionWord(), 0x4u | 0x1000000u);
    EXPECT_TRUE(config.restoreChosen);
    EXPECT_FALSE(config.deleteChosen);
    EXPECT_EQ(config.excludeSuffixes, L"dll;exe;db;zip;map;rar");
    EXPECT_EQ(config.openDefaultDir, L"");
    // The file holds an empty RestoreDefaultDir, yet the loaded value is the "replaced" folder
    // inside the data folder.
    EXPECT_EQ(config.restoreDefaultDir, (dataDir / "replaced").wstring());
    EXPECT_EQ(config.ct, -1);
    EXPECT_EQ(config.cx, -1);
    EXPECT_EQ(config.cy, -1);
}

TEST_F(SettingsConfigTest, DataFolderThatCannotBeMadeLeavesTheDefaults) {
    // A plain file stands where a folder must go, so the data folder cannot be created. `Load`
    // then keeps its in-memory defaults and writes nothing.
    std::ofstream(scratch.path() / "plain") << "x";
    CYamlConfig config;
    config.Init((scratch.path() / "plain" / "datadb").wstring());
    config.Load();
    EXPECT_FALSE(fs::exists(scratch.path() / "plain" / "datadb"));
    EXPECT_EQ(config.suffixTexts, kPresets);
    EXPECT_EQ(config.excludeSuffixes, L"dll;exe;db;zip;map;rar");
}

TEST_F(SettingsConfigTest, SavedValuesLoadBack) {
    CYamlConfig config = Loaded();
    // The texts hold colons, quotes, dashes, brackets, '#' and non-ASCII characters, so reloading
    // them unchanged shows the save quotes every value YAML would otherwise misread.
    config.StoreRequest(kAllOptionBits, L"/srv/版本 1: \"quoted\"", L"*old|text*", L"新: - [x]", L"txt;ini");
    // These fields are set only in memory. The later save from `StoreRestoreChoices` writes them
    // along with everything else.
    config.ct = 2;
    config.cx = 1200;
    config.cy = 700;
    config.restoreDefaultDir = L"/backups/#1";
    config.StoreRestoreChoices(false, true);

    const CYamlConfig again = Loaded();
    EXPECT_EQ(again.OptionWord(), kAllOptionBits);
    EXPECT_EQ(again.openDefaultDir, L"/srv/版本 1: \"quoted\"");
    EXPECT_EQ(again.searchDirs, std::vector<std::wstring>{L"/srv/版本 1: \"quoted\""});
    EXPECT_EQ(again.searchTexts, std::vector<std::wstring>{L"*old|text*"});
    EXPECT_EQ(again.replaceTexts, std::vector<std::wstring>{L"新: - [x]"});
    EXPECT_EQ(again.suffixTexts, kPresets);
    EXPECT_EQ(again.selectedSuffix, L"txt;ini");
    EXPECT_EQ(again.restoreDefaultDir, L"/backups/#1");
    EXPECT_FALSE(again.restoreChosen);
    EXPECT_TRUE(again.deleteChosen);
    EXPECT_EQ(again.ct, 2);
    EXPECT_EQ(again.cx, 1200);
    EXPECT_EQ(again.cy, 700);
}

TEST_F(SettingsConfigTest, LinkedSettingsFileStaysALink) {
    // Settings kept elsewhere (a shared folder) and linked into the data folder.
    const fs::path shared = scratch.path() / "shared" / "search.config";
    fs::create_directories(shared.parent_path());
    std::ofstream(shared, std::ios::binary) << "WholeWords: true\n";
    fs::create_directories(dataDir);
    // Settings reached through a symbolic link must be saved through it, without replacing the
    // link with a regular file.
    fs::create_symlink(shared, File());

    CYamlConfig config = Loaded();
    EXPECT_TRUE(config.wholeWords);
    config.StoreRequest(kAllOptionBits, L"/srv/v1", L"#IF", L"", L"txt");

    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(fs::read_symlink(File()), shared);
    EXPECT_EQ(Loaded().searchTexts, std::vector<std::wstring>{L"#IF"});
    std::ifstream in(shared, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), FileText());
}

TEST_F(SettingsConfigTest, RequestPutsNewTextsInFrontAndSavesOnce) {
    CYamlConfig config = Loaded();
    // Removing the file right after loading lets the check below show that `StoreRequest` itself
    // saved.
    fs::remove(File());

    const StoreRequestResult added = config.StoreRequest(0x4 | 0x1000000, L"/data/a", L"needle", L"", L"txt;ini");

    EXPECT_TRUE(added.pathAdded);
    EXPECT_TRUE(added.searchAdded);
    EXPECT_FALSE(added.replacementAdded) << "an empty replacement is not added";
    // The suffix text was already the second preset. The list stays in preset order rather than
    // moving it to the front.
    EXPECT_FALSE(added.suffixAdded) << "the suffix text is a preset already";
    EXPECT_EQ(config.searchDirs, std::vector<std::wstring>{L"/data/a"});
    EXPECT_EQ(config.searchTexts, std::vector<std::wstring>{L"needle"});
    EXPECT_TRUE(config.replaceTexts.empty());
    EXPECT_EQ(config.suffixTexts, kPresets);
    EXPECT_EQ(config.openDefaultDir, L"/data/a");
    EXPECT_EQ(config.selectedSuffix, L"txt;ini");
    EXPECT_TRUE(fs::exists(File())) << "the request was saved";

    // A later text goes in front of the earlier one.
    const StoreRequestResult second = config.StoreRequest(0x4 | 0x1000000, L"/data/a", L"pin", L"thread", L"txt;ini");
    // A path already in the history is not added again.
    EXPECT_FALSE(second.pathAdded);
    EXPECT_TRUE(second.searchAdded);
    EXPECT_TRUE(second.replacementAdded);
    EXPECT_EQ(config.searchTexts, (std::vector<std::wstring>{L"pin", L"needle"}));
}

TEST_F(SettingsConfigTest, SameRequestAgainDoesNotSave) {
    CYamlConfig config = Loaded();
    config.StoreRequest(0x1 | 0x2000, L"/data/a", L"needle", L"thread", L"lua");
    // The first call stored everything. With the file gone, an identical request must find nothing
    // new and skip the save.
    fs::remove(File());

    const StoreRequestResult added = config.StoreRequest(0x1 | 0x2000, L"/data/a", L"needle", L"thread", L"lua");

    EXPECT_FALSE(added.pathAdded || added.searchAdded || added.replacementAdded || added.suffixAdded);
    EXPECT_FALSE(fs::exists(File()));
    // "lua" is not a preset, so the first call put it in front, making seven entries.
    EXPECT_EQ(config.suffixTexts.front(), L"lua");
    EXPECT_EQ(config.suffixTexts.size(), kPresets.size() + 1);
}

TEST_F(SettingsConfigTest, EachChangeAloneSaves) {
    struct Case {
        const char* what;
        std::uint32_t options;
        std::wstring path;
        std::wstring suffix;
    };
    // Each case differs from the first request in one thing only. The suffix "*" is a preset
    // already, so only the change of selection triggers the save.
    const std::vector<Case> cases{
        {"an option", 0x4 | 0x1000000 | 0x2, L"/data/a", L"txt"},
        {"the path", 0x4 | 0x1000000, L"/data/b", L"txt"},
        {"the suffix text", 0x4 | 0x1000000, L"/data/a", L"*"},
    };
    for (const Case& c : cases) {
        CYamlConfig config = Loaded();
        config.StoreRequest(0x4 | 0x1000000, L"/data/a", L"s", L"r", L"txt");
        // The file is removed after every iteration, so each `Loaded()` starts again from freshly
        // written defaults.
        fs::remove(File());
        config.StoreRequest(c.options, c.path, L"s", L"r", c.suffix);
        EXPECT_TRUE(fs::exists(File())) << c.what;
        fs::remove(File());
    }
}

TEST_F(SettingsConfigTest, HistoriesKeepTheNewestTwenty) {
    CYamlConfig config = Loaded();
    // Twenty-five distinct texts each go in front. The history keeps twenty and drops the oldest,
    // so "text 25" is first and "text 6" (25 - 20 + 1) is last.
    for (int i = 1; i <= 25; ++i) {
        config.StoreRequest(0, L"/data/a", L"text " + std::to_wstring(i), L"", L"");
    }

    const CYamlConfig again = Loaded();
    ASSERT_EQ(again.searchTexts.size(), 20u);
    EXPECT_EQ(again.searchTexts.front(), L"text 25");
    EXPECT_EQ(again.searchTexts.back(), L"text 6");
}

TEST_F(SettingsConfigTest, EmptyExcludeListAndBackupFolderLoadTheirDefaults) {
    // Empty strings for the exclude list and backup folder load their defaults. A SuffixStr list
    // replaces the presets entirely.
    WriteFile("ExcludeSuffixStr: \"\"\nRestoreDefaultDir: \"\"\nSuffixStr:\n  - txt\n");
    const CYamlConfig config = Loaded();
    EXPECT_EQ(config.excludeSuffixes, L"dll;exe;db;zip;map;rar");
    EXPECT_EQ(config.restoreDefaultDir, (dataDir / "replaced").wstring());
    EXPECT_EQ(config.suffixTexts, std::vector<std::wstring>{L"txt"});
}

TEST_F(SettingsConfigTest, ValuesOfTheWrongFormFallBackKeyByKey) {
    // Each key falls back on its own. "yes-please", "3", "wide" and an empty or "~" value are not
    // of the key's form and give that key's default. List items that are lists or maps are skipped
    // while scalar items are kept, and a scalar where a list belongs gives an empty history.
    WriteFile(
        "CaseSensitive: yes-please\nWholeWords: true\nIncludeSubfolders: ~\n"
        "RestoreBat: 3\nCx: wide\nCy: 640\nCt:\n"
        "SearchDir:\n  - /a\n  - [nested]\n  - {k: v}\n  - /b\n"
        "SearchStr: not-a-list\n");
    const CYamlConfig config = Loaded();
    EXPECT_FALSE(config.caseSensitive);
    EXPECT_TRUE(config.wholeWords);
    EXPECT_TRUE(config.includeSubfolders);
    EXPECT_TRUE(config.restoreChosen);
    EXPECT_EQ(config.cx, -1);
    EXPECT_EQ(config.cy, 640);
    EXPECT_EQ(config.ct, -1);
    EXPECT_EQ(config.searchDirs, (std::vector<std::wstring>{L"/a", L"/b"}));
    EXPECT_TRUE(config.searchTexts.empty());
    EXPECT_TRUE(config.suffixTexts.empty()) << "a file without SuffixStr has no presets";
}

TEST_F(SettingsConfigTest, DamagedFileKeepsWhatWasReadAndIsNotRewritten) {
    struct Case {
        const char* what;
        std::string text;
        bool caseSensitive;
        std::vector<std::wstring> suffixes;
    };
    const std::vector<Case> cases{
        {"a map where a text belongs", "CaseSensitive: true\nOpenDefaultDir: {a: 1}\nSuffixStr: [txt]\n", true,
         kPresets},
        {"no YAML", "CaseSensitive: true\n  - : [\n", false, kPresets},
        {"a scalar at the top", "just words", false, kPresets},
    };
    for (const Case& c : cases) {
        WriteFile(c.text);
        const CYamlConfig config = Loaded();
        EXPECT_EQ(config.caseSensitive, c.caseSensitive) << c.what;
        EXPECT_EQ(config.suffixTexts, c.suffixes) << c.what;
        EXPECT_EQ(config.openDefaultDir, L"") << c.what;
        // A file that could not be read must be left byte for byte as it was.
        EXPECT_EQ(FileText(), c.text) << c.what;
    }
}

TEST_F(SettingsConfigTest, BackupChoicesSaveOnlyWhenChanged) {
    CYamlConfig config = Loaded();
    fs::remove(File());
    // Loaded defaults are restore on and delete off, so passing the same values changes nothing
    // and saves nothing.
    EXPECT_FALSE(config.StoreRestoreChoices(true, false));
    EXPECT_FALSE(fs::exists(File()));

    // The backup folder now differs from `restoreDefaultDirStored`, which counts as a change even
    // with the same two flags. The save then updates the stored copy, so the repeat call returns
    // false.
    config.restoreDefaultDir = L"/elsewhere";
    EXPECT_TRUE(config.StoreRestoreChoices(true, false));
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_EQ(config.restoreDefaultDirStored, L"/elsewhere");
    EXPECT_FALSE(config.StoreRestoreChoices(true, false));
    EXPECT_TRUE(config.StoreRestoreChoices(true, true));
}

}  // namespace
