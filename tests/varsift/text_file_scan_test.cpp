// Script files through the mapping: the limits in their order, the pre-filter, the separator,
// and the plug-in cell callback.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/mapping.h"
#include "support/recording_matcher.h"
#include "varsift/prefilter.h"

using namespace varsift;

namespace {

std::vector<std::string> SearchFile(RecordingMatcher& m, const std::wstring& path) {
    m.SearchTextFile(path);
    return m.Pairs();
}

using Hits = std::vector<std::string>;

// A file of `size` bytes: "G5\n" then filler lines of "xyz".
std::string Padded(std::size_t size, const std::string& head = "G5\n") {
    std::string text = head;
    while (text.size() < size) text += (size - text.size() >= 4) ? "xyz\n" : std::string(size - text.size(), 'x');
    return text;
}

TEST(TextFileScan, SizeLimit) {
    ScratchFolder dir;
    struct Case {
        std::size_t size;
        bool scanned;
    };
    for (const Case c : {Case{1000, true}, Case{1001, false}}) {
        RecordingMatcher m;
        m.sizeLimit = 1000;
        const Hits hits = SearchFile(m, dir.Write(L"f.txt", Padded(c.size)));
        EXPECT_EQ(hits.size(), c.scanned ? 1u : 0u) << c.size;
    }
}

TEST(TextFileScan, LineLimitCountsLineFeeds) {
    ScratchFolder dir;
    struct Case {
        const char* text;
        bool scanned;
    };
    for (const Case c : {Case{"G5\na\nb", true}, Case{"G5\na\n", true}, Case{"G5\na\nb\n", false}}) {
        RecordingMatcher m;
        m.lineLimit = 2;
        // Two line feeds pass whatever follows the last; three do not.
        EXPECT_EQ(SearchFile(m, dir.Write(L"f.txt", c.text)).size(), c.scanned ? 1u : 0u) << c.text;
    }
}

TEST(TextFileScan, PrefilterSparesLargeFilesWithoutForms) {
    ScratchFolder dir;
    std::string plain;
    while (plain.size() < 20000) plain += "xyz\n";
    RecordingMatcher m;
    ASSERT_EQ(m.threshold, 10240);
    m.SearchTextFile(dir.Write(L"big.txt", plain));
    m.SearchTextFile(dir.Write(L"small.txt", plain.substr(0, 5000)));
    EXPECT_TRUE(m.Hits().empty());
    EXPECT_FALSE(PrefilterMatches(plain.data(), plain.size()));

    // A large file with a form far from its start passes the filter and is scanned whole.
    const std::string late = plain + "[@OnTimer7]\n";
    EXPECT_TRUE(PrefilterMatches(late.data(), late.size()));
    EXPECT_EQ(SearchFile(m, dir.Write(L"late.txt", late)), (Hits{"[@OnTimer7]|[@OnTimer7]"}));
}

TEST(TextFileScan, PrefilterStopsAtTheFirstNul) {
    ScratchFolder dir;
    std::string text(1, '\0');
    text += Padded(20000);
    RecordingMatcher m;
    EXPECT_TRUE(SearchFile(m, dir.Write(L"nul.txt", text)).empty());
    // Below the threshold the whole file, NUL bytes included, is scanned.
    RecordingMatcher small;
    std::string smallText(1, '\0');
    smallText += "\nG6\n";
    EXPECT_EQ(SearchFile(small, dir.Write(L"nul_small.txt", smallText)), (Hits{"G6|G6"}));
}

TEST(TextFileScan, PrefilterForms) {
    struct Case {
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"a G12 b", true},       {"<$str(g5)>", true},        {"[12]", true},          {"[@ontimer3]", true},
        {"setontimer  4", true}, {"[@StdModeFuncEx2]", true}, {"@InPutString9", true}, {"ints 3", true},
        {"N$x", true},           {"<$HUMAN(a)>", true},       {"guild  abc", true},    {"AddButton 1 2", true},
        {"SetIcon 3", true},     {"SetClientBuff 1", true},   {"xyz abc", false},      {"G12345", false},
        {"INTS", false},         {"[abc] @x $", false},       {"[@OnTimerX5]", false}, {"ok s$", true},
        {"\xc3\xfbG1", true},    {"x\tg1\r\n", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrefilterMatches(c.text, std::strlen(c.text)), c.match) << c.text;
    }
}

TEST(TextFileScan, LargeFilesAreMappedWithTheSameResults) {
    ScratchFolder dir;
    std::string text = "G1\n";
    while (text.size() < (3u << 20)) text += "xyz abc\n";
    text += "[@OnTimer7]";  // the last bytes of the file
    RecordingMatcher m;
    const std::wstring path = dir.Write(L"big.txt", text);
    EXPECT_EQ(SearchFile(m, path), (Hits{"G1|G1", "[@OnTimer7]|[@OnTimer7]"}));
    RecordingMatcher limited;
    limited.sizeLimit = 1 << 20;
    EXPECT_TRUE(SearchFile(limited, path).empty());
}

TEST(TextFileScan, SeparatorFollowsTheExtension) {
    ScratchFolder dir;
    const std::string text = "1,G12,x G13 y\n";
    RecordingMatcher csv;
    EXPECT_EQ(SearchFile(csv, dir.Write(L"data.CSV", text)), (Hits{"G12|G12"}));
    RecordingMatcher txt;
    EXPECT_EQ(SearchFile(txt, dir.Write(L"notes.txt", text)), (Hits{"G13|G13"}));
}

TEST(TextFileScan, UnreadableAndEmptyFilesYieldNothing) {
    ScratchFolder dir;
    RecordingMatcher m;
    m.SearchTextFile(dir.Write(L"empty.txt", ""));
    m.SearchTextFile(dir.Path() + L"/missing.txt");
    m.SearchTextFile(dir.Path());
    // A pipe named like a script is refused; opening it for reading must not wait for a writer.
    const std::wstring pipe = dir.Path() + L"/pipe.txt";
    ASSERT_EQ(mkfifo(platform::NativePath(pipe).c_str(), 0600), 0);
    m.SearchTextFile(pipe);
    // So is a socket entry.
    const std::string socketPath = platform::NativePath(dir.Path() + L"/socket.txt");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    m.SearchTextFile(platform::WidePath(socketPath));
    EXPECT_TRUE(m.Hits().empty());
}

TEST(TextFileScan, CellCallback) {
    RecordingMatcher m;
    EXPECT_FALSE(CSearchMatch::OnSearchVarCell(u"/v/a.xls", u"G5 G6", 0, nullptr));
    EXPECT_TRUE(CSearchMatch::OnSearchVarCell(u"/v/\u4e66.xls", u"G5 G6", 2, &m));
    EXPECT_FALSE(CSearchMatch::OnSearchVarCell(u"/v/a.xls", u"nothing", 3, &m));
    const std::vector<VarHit> hits = m.Hits();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].file, L"/v/\u4e66.xls");
    EXPECT_EQ(hits[1].line, 3);
}

TEST(TextFileScan, MappedFileCutShortIsScannedAgainOrYieldsNothing) {
    // Above 1 MiB a file is mapped; 2 bytes mapped more than it holds, on a page past its end,
    // read as a file shortened while it is scanned. Its last line ends in a keyword and a name
    // that would run on into the zeros.
    ScratchFolder dir;
    std::string text = "G5\n";
    while (text.size() + 4 <= (2u << 20) - 11) text += "xyz\n";
    text += "GLOBAL abc\n";
    text.resize(2u << 20, '\n');
    const std::wstring path = dir.Write(L"big.txt", text);
    RecordingMatcher plain;
    const Hits expected = SearchFile(plain, path);
    ASSERT_EQ(expected.size(), 2u);
    struct Case {
        int opens;
        Hits hits;
    };
    for (const Case& c : {Case{1, expected}, Case{1000, Hits{}}}) {
        RecordingMatcher m;
        platform::SetMappingSlackForTests(2, c.opens);
        EXPECT_EQ(SearchFile(m, path), c.hits) << c.opens;
        platform::SetMappingSlackForTests(0, 0);
    }
}

}  // namespace
