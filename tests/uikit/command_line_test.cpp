// The folder on varsift's command line: a relative one names a folder below the one the
// program was started in, which stops being the current folder once the program starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "uikit/app.h"

namespace {

TEST(CommandLine, ARelativeFolderIsTakenFromTheCurrentFolder) {
    struct Case {
        const wchar_t* given;
        const wchar_t* taken;
    };
    const Case cases[] = {
        {L"v996", L"/usr/v996"},
        {L"./trees/v996", L"/usr/trees/v996"},
        {L"../srv/v996", L"/srv/v996"},
        {L"my version", L"/usr/my version"},
        {L"/srv/v996", L"/srv/v996"},
        {L"/srv/./v996", L"/srv/./v996"},  // absolute: as given
        {L"", L""},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path("/usr");
    for (const Case& c : cases) EXPECT_EQ(FolderFromStartFolder(c.given), c.taken) << c.given;
    std::filesystem::current_path(before);
}

}  // namespace
