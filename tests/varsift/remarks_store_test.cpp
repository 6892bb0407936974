/*
 * Tests the remarks store, which keeps one remark (content plus creation time) per variable name
 * in a JSON file. Keys pass through NormalizeRemarkKey both when set and when looked up. Load
 * reads the current file under Envir, or failing that the legacy file in the folder above, and
 * fullPath always aims at the current file. Each SetRemark saves at once: members sorted by name,
 * four-space indentation, UTF-8 and no final newline. A file that could not be read whole blocks
 * every save so that its unread remarks are not lost.
 */
#include "varsift/remarks_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/codepage.h"
#include "platform/files.h"
#include "support/recording_matcher.h"
#include "support/rename_files.h"

using namespace varsift;

namespace {

using rename_test::ReadBytes;
using rename_test::WriteBytes;

// Only the listed shapes are upper-cased, and only in their exact spelling. A leading zero
// ([@OnTimer05]), a double space, or the Ex variant stays as written. Integer2 is upper-cased
// while Integer3, String3 and G12 are left alone.
TEST(RemarkKey, UpperCasesOnlyTheListedShapes) {
    const struct {
        const wchar_t* name;
        const wchar_t* key;
    } cases[] = {
        {L"[@OnTimer5]", L"[@ONTIMER5]"},
        {L"[@StdModeFunc0]", L"[@STDMODEFUNC0]"},
        {L"[@UserCmd12]", L"[@USERCMD12]"},
        {L"Integer2", L"INTEGER2"},
        {L"AddButton 12", L"ADDBUTTON 12"},
        {L"SetIcon 3", L"SETICON 3"},
        {L"SetClientBuff 7", L"SETCLIENTBUFF 7"},
        {L"[@ONTIMER5]", L"[@ONTIMER5]"},
        {L"Integer3", L"Integer3"},
        {L"String3", L"String3"},
        {L"G12", L"G12"},
        {L"[@OnTimer05]", L"[@OnTimer05]"},
        {L"AddButton  12", L"AddButton  12"},
        {L"[@StdModeFuncEx3]", L"[@StdModeFuncEx3]"},
        {L"human abc", L"human abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeRemarkKey(c.name), c.key) << c.name;
}

// folder_ is declared before envir_ because envir_'s initializer calls folder_.Path(). The
// constructor creates Mir200/Envir so that the current file has a folder.
class RemarksStore : public testing::Test {
protected:
    RemarksStore() { std::filesystem::create_directories(platform::NativePath(envir_)); }

    std::wstring CurrentFile() const { return platform::JoinPath(envir_, kRemarksFileName); }
    std::wstring LegacyFile() const { return platform::JoinPath(folder_.Path(), kLegacyRemarksFileName); }
    bool Load() { return store_.Load(folder_.Path(), envir_); }

    ScratchFolder folder_;
    std::wstring envir_ = platform::JoinPath(folder_.Path(), L"Mir200/Envir");
    CVarUseDriver store_;
};

TEST_F(RemarksStore, KeysAreNormalisedBothWays) {
    EXPECT_TRUE(Load());
    const SetRemarkResult set = store_.SetRemark(L"[@OnTimer5]", L"每日定时");
    ASSERT_TRUE(set.ok);
    // createdAt is the local save time in the form YYYY.MM.DD hh:mm:ss.
    EXPECT_TRUE(std::regex_match(set.createdAt, std::wregex(LR"(\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d)")));
    EXPECT_EQ(store_.GetRemark(L"[@OnTimer5]").content, L"每日定时");
    EXPECT_EQ(store_.GetRemark(L"[@ONTIMER5]").createdAt, set.createdAt);
    // The lowercase spelling is not one of the listed shapes, so it normalises to a different key
    // and finds nothing.
    EXPECT_TRUE(store_.GetRemark(L"[@ontimer5]").content.empty());
    EXPECT_NE(ReadBytes(CurrentFile()).find("\"[@ONTIMER5]\""), std::string::npos);
}

TEST_F(RemarksStore, LegacyFileIsReadAndTheCurrentOneWritten) {
    const std::string legacy =
        "{\"[@OnTimer5]\": {\"content\": \"旧\", \"createdAt\": \"2020.01.02 03:04:05\"},"
        " \"G12\": {\"content\": \"金币\", \"createdAt\": \"2021.01.01 00:00:00\"}}";
    WriteBytes(LegacyFile(), legacy);
    EXPECT_TRUE(Load());
    EXPECT_EQ(store_.GetRemark(L"[@ONTIMER5]").content, L"旧");
    // The store was read from the legacy file but will write to the current one.
    EXPECT_EQ(store_.fullPath, CurrentFile());

    const SetRemarkResult set = store_.SetRemark(L"G13", L"新");
    ASSERT_TRUE(set.ok);
    const std::string created = platform::EncodeUtf8(set.createdAt);
    // Loaded members keep the name they were read under.
    const std::string expected =
        "{\n"
        "    \"G12\": {\n"
        "        \"content\": \"金币\",\n"
        "        \"createdAt\": \"2021.01.01 00:00:00\"\n"
        "    },\n"
        "    \"G13\": {\n"
        "        \"content\": \"新\",\n"
        "        \"createdAt\": \"" +
        created +
        "\"\n"
        "    },\n"
        "    \"[@OnTimer5]\": {\n"
        "        \"content\": \"旧\",\n"
        "        \"createdAt\": \"2020.01.02 03:04:05\"\n"
        "    }\n"
        "}";
    EXPECT_EQ(ReadBytes(CurrentFile()), expected);
    EXPECT_EQ(ReadBytes(LegacyFile()), legacy);

    // Set again in this run, the timer is written under its normalised name.
    ASSERT_TRUE(store_.SetRemark(L"[@OnTimer5]", L"改").ok);
    const std::string rewritten = ReadBytes(CurrentFile());
    EXPECT_NE(rewritten.find("\"[@ONTIMER5]\""), std::string::npos);
    EXPECT_EQ(rewritten.find("\"[@OnTimer5]\""), std::string::npos);

    // The current file now wins over the legacy one.
    CVarUseDriver reloaded;
    EXPECT_TRUE(reloaded.Load(folder_.Path(), envir_));
    EXPECT_EQ(reloaded.size(), 3u);
    EXPECT_EQ(reloaded.GetRemark(L"[@OnTimer5]").content, L"改");
}

TEST_F(RemarksStore, TwoMembersOfOneVariableKeepTheLaterRemark) {
    // "[@ONTIMER5]" comes first in byte order; the time decides which remark stays.
    const struct {
        const char* upperTime;
        const char* mixedTime;
        const wchar_t* keptContent;
        const char* keptName;
        const char* droppedName;
    } cases[] = {
        {"2025.03.09 14:05:00", "2024.12.31 23:59:59", L"新", "[@ONTIMER5]", "[@OnTimer5]"},
        {"2024.12.31 23:59:59", "2025.03.09 14:05:00", L"旧", "[@OnTimer5]", "[@ONTIMER5]"},
        {"2025.03.09 14:05:00", "昨天", L"新", "[@ONTIMER5]", "[@OnTimer5]"},
    };
    for (const auto& c : cases) {
        // Both members normalise to [@ONTIMER5], so they count as one variable.
        WriteBytes(CurrentFile(), std::string("{\"[@ONTIMER5]\": {\"content\": \"新\", \"createdAt\": \"") +
                                      c.upperTime + "\"}, \"[@OnTimer5]\": {\"content\": \"旧\", \"createdAt\": \"" +
                                      c.mixedTime + "\"}}");
        CVarUseDriver store;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(store.Load(folder_.Path(), envir_));
        const std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_EQ(store.size(), 1u);
        EXPECT_EQ(store.GetRemark(L"[@OnTimer5]").content, c.keptContent) << c.keptName;
        EXPECT_NE(trace.find(std::string("kept \"") + c.keptName), std::string::npos) << trace;
        EXPECT_NE(trace.find(std::string("dropped \"") + c.droppedName), std::string::npos) << trace;

        // The next save writes the kept member under its own name, and only it.
        ASSERT_TRUE(store.SetRemark(L"G1", L"x").ok);
        const std::string written = ReadBytes(CurrentFile());
        EXPECT_NE(written.find(std::string("\"") + c.keptName + "\""), std::string::npos) << written;
        EXPECT_EQ(written.find(std::string("\"") + c.droppedName + "\""), std::string::npos) << written;
    }
}

TEST_F(RemarksStore, EscapesRoundTrip) {
    const std::wstring text = L"引号\"反斜杠\\换行\n制表\t结束";
    ASSERT_TRUE(Load());
    ASSERT_TRUE(store_.SetRemark(L"N$名字", text).ok);
    const std::string written = ReadBytes(CurrentFile());
    EXPECT_NE(written.find(R"(引号\"反斜杠\\换行\n制表\t结束)"), std::string::npos) << written;
    EXPECT_EQ(written.find("\\u"), std::string::npos);
    EXPECT_NE(written.back(), '\n');

    CVarUseDriver reloaded;
    EXPECT_TRUE(reloaded.Load(folder_.Path(), envir_));
    EXPECT_EQ(reloaded.GetRemark(L"N$名字").content, text);
}

// An empty store never touches the disk. An existing "{}" keeps its bytes, a missing file is not
// created, and Save still reports success.
TEST_F(RemarksStore, StoreWithoutRemarksIsNeverWritten) {
    WriteBytes(CurrentFile(), "{}");
    ASSERT_TRUE(Load());
    EXPECT_TRUE(store_.Save());
    EXPECT_EQ(ReadBytes(CurrentFile()), "{}");

    std::filesystem::remove(platform::NativePath(CurrentFile()));
    ASSERT_TRUE(Load());
    EXPECT_TRUE(store_.Save());
    EXPECT_FALSE(platform::PathExists(CurrentFile()));
}

// A current file that was not read whole is never saved over: its unread remarks would go.
TEST_F(RemarksStore, MalformedFilesLoadAsFarAsTheyGoAndAreKept) {
    // text is the file's content, result what Load returns, remarks how many members load, and
    // savable whether a later SetRemark may write. Reading stops at the first member that is not
    // an object with string fields, so members after it are not loaded. An empty file counts as no
    // file. A member that merely lacks fields loads with those fields empty.
    const struct {
        const char* text;
        bool result;
        std::size_t remarks;
        bool savable;
    } cases[] = {
        {"not json", false, 0, false},
        {"[1, 2]", true, 0, false},
        {"", true, 0, true},
        {R"({"A": {"content": "x"}, "B": 5, "C": {"content": "y", "createdAt": "t"}})", true, 1, false},
        {R"({"A": {"content": "x"}, "B": {"content": 7}, "C": {"content": "y"}})", true, 1, false},
        {R"({"A": {}, "C": {"createdAt": "t"}})", true, 2, true},
    };
    for (const auto& c : cases) {
        WriteBytes(CurrentFile(), c.text);
        EXPECT_EQ(Load(), c.result) << c.text;
        EXPECT_EQ(store_.size(), c.remarks) << c.text;
        if (c.remarks == 2) {
            EXPECT_EQ(store_.GetRemark(L"C").createdAt, L"t");
            EXPECT_EQ(store_.GetRemark(L"C").content, L"");
        }
        EXPECT_EQ(store_.SetRemark(L"Z", L"新").ok, c.savable) << c.text;
        // A refused save also leaves the new remark out of memory.
        EXPECT_EQ(store_.size(), c.remarks + (c.savable ? 1 : 0)) << c.text;
        if (!c.savable) {
            EXPECT_EQ(ReadBytes(CurrentFile()), c.text);
        }
    }
}

// A broken legacy file makes Load report failure, yet the store stays usable and writes the
// current file. The legacy bytes are left as they were.
TEST_F(RemarksStore, DamagedLegacyFileDoesNotBlockTheCurrentOne) {
    WriteBytes(LegacyFile(), "{broken");
    EXPECT_FALSE(Load());
    EXPECT_TRUE(store_.SetRemark(L"G12", L"新").ok);
    EXPECT_EQ(ReadBytes(LegacyFile()), "{broken");
    CVarUseDriver reloaded;
    EXPECT_TRUE(reloaded.Load(folder_.Path(), envir_));
    EXPECT_EQ(reloaded.GetRemark(L"G12").content, L"新");
}

TEST_F(RemarksStore, NoFileGivesAnEmptyStoreAimedAtEnvir) {
    EXPECT_TRUE(Load());
    EXPECT_EQ(store_.size(), 0u);
    EXPECT_EQ(store_.fullPath, CurrentFile());
}

// A folder standing where the current file belongs makes every save fail, even for root.
TEST_F(RemarksStore, FailedSaveKeepsTheFileAndTheEarlierRemark) {
    WriteBytes(LegacyFile(), R"({"G12": {"content": "旧", "createdAt": "t"}})");
    std::filesystem::create_directory(platform::NativePath(CurrentFile()));
    ASSERT_TRUE(Load());

    EXPECT_FALSE(store_.SetRemark(L"G12", L"新").ok);
    EXPECT_EQ(store_.GetRemark(L"G12").content, L"旧");
    EXPECT_FALSE(store_.SetRemark(L"G13", L"新").ok);
    EXPECT_EQ(store_.GetRemark(L"G13").content, L"");
    EXPECT_EQ(store_.size(), 1u);
}

TEST_F(RemarksStore, FailedSaveInReadOnlyFolder) {
    WriteBytes(CurrentFile(), R"({"G12": {"content": "旧", "createdAt": "t"}})");
    ASSERT_TRUE(Load());
    const std::string before = ReadBytes(CurrentFile());
    namespace fs = std::filesystem;
    const fs::path envir(platform::NativePath(envir_));
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Write bits are removed from Envir so that creating or replacing the file there fails.
    fs::permissions(envir, writeBits, fs::perm_options::remove);
    // The probe shows whether this user can still write there despite the cleared bits.
    const bool writable = std::ofstream(envir / "probe").good();
    if (!writable) {
        EXPECT_FALSE(store_.SetRemark(L"G13", L"新").ok);
        EXPECT_EQ(ReadBytes(CurrentFile()), before);
    }
    // Owner write is restored before any skip, since GTEST_SKIP returns at once and the scratch
    // folder's files must stay removable.
    fs::permissions(envir, fs::perms::owner_write, fs::perm_options::add);
    if (writable) GTEST_SKIP() << "read-only folders are writable for this user";
}

}  // namespace
