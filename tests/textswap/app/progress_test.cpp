// The status texts of each kind of job and the progress bar's step.
#include <gtest/gtest.h>

#include "progress.h"

namespace {

TEST(Progress, EachJobKindHasItsTexts) {
    struct Case {
        JobKind kind;
        const wchar_t* start;
        const wchar_t* label;
        const wchar_t* tick;
        const wchar_t* final;
    };
    // The replace row's tick text uses the search wording 正在搜索, not the replace wording.
    const Case cases[] = {
        {JOB_SEARCH, L"正在搜索...", L"正在搜索:", L"正在搜索... (a.txt)", L"搜索完成, 搜索到 7个文件, 耗时: 1.50秒"},
        {JOB_REPLACE, L"正在替换...", L"正在替换:", L"正在搜索... (a.txt)", L"替换完成, 替换 7个文件, 耗时: 1.50秒"},
        {JOB_RESTORE, L"正在还原...", L"正在还原:", L"正在还原... (a.txt)", L"还原完成, 还原 7个文件, 耗时: 1.50秒"},
        {JOB_DELETE, L"正在删除备份...", L"正在删除:", L"正在删除... (a.txt)",
         L"删除备份完成, 删除 7个备份文件, 耗时: 1.50秒"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartStatusText(c.kind), c.start);
        EXPECT_EQ(BusyLabelText(c.kind), c.label);
        EXPECT_EQ(TickStatusText(c.kind, L"a.txt"), c.tick);
        // This end is 7 files done, none left undone, 1500 milliseconds and not stopped; the time
        // shows as 1.50 seconds with two decimals.
        EXPECT_EQ(FinalStatusText(c.kind, {7, 0, 1500, false}), c.final);
    }
    // A refusal adds its reason after a colon; an empty reason leaves the bare text with no colon
    // at all.
    EXPECT_EQ(RefusedStatusText(JOB_SEARCH, L"路径为空"), L"搜索未能开始: 路径为空");
    EXPECT_EQ(RefusedStatusText(JOB_RESTORE, L""), L"还原未能开始");
}

// The end text tells a job that ran to its end from one a stop cut short, and the files done
// from the listed files the job left as they were (refused or failed).
TEST(Progress, TheEndTextSaysWhetherTheJobWasStoppedAndWhatItLeftUndone) {
    struct Case {
        JobKind kind;
        JobEnd end;
        const wchar_t* text;
    };
    // A stop swaps the finished word for the stopped one in the text. The count left undone
    // appears only when the second number is above zero. The fifth number, folders that could not
    // be opened, adds its own part after the undone files, again only when above zero.
    const Case cases[] = {
        {JOB_REPLACE, {0, 4, 1500, false}, L"替换完成, 替换 0个文件, 未改动 4个文件, 耗时: 1.50秒"},
        {JOB_REPLACE, {3, 1, 1500, false}, L"替换完成, 替换 3个文件, 未改动 1个文件, 耗时: 1.50秒"},
        {JOB_RESTORE, {5, 2, 1500, false}, L"还原完成, 还原 5个文件, 未还原 2个文件, 耗时: 1.50秒"},
        {JOB_DELETE, {5, 2, 1500, false}, L"删除备份完成, 删除 5个备份文件, 未删除 2个备份文件, 耗时: 1.50秒"},
        {JOB_SEARCH, {4952, 0, 1500, true}, L"搜索已停止, 搜索到 4952个文件, 耗时: 1.50秒"},
        {JOB_REPLACE, {10720, 0, 1500, true}, L"替换已停止, 替换 10720个文件, 耗时: 1.50秒"},
        {JOB_REPLACE, {3, 1, 1500, true}, L"替换已停止, 替换 3个文件, 未改动 1个文件, 耗时: 1.50秒"},
        {JOB_RESTORE, {5, 0, 1500, true}, L"还原已停止, 还原 5个文件, 耗时: 1.50秒"},
        {JOB_DELETE, {0, 1, 1500, true}, L"删除备份已停止, 删除 0个备份文件, 未删除 1个备份文件, 耗时: 1.50秒"},
        {JOB_SEARCH, {0, 0, 1500, true}, L"搜索已停止, 搜索到 0个文件, 耗时: 1.50秒"},
        // Folders the walk could not open: their files were not searched.
        {JOB_SEARCH, {7, 0, 1500, false, 2}, L"搜索完成, 搜索到 7个文件, 未搜索 2个文件夹, 耗时: 1.50秒"},
        {JOB_SEARCH,
         {7, 1, 1500, false, 1},
         L"搜索完成, 搜索到 7个文件, 未搜索 1个文件, 未搜索 1个文件夹, 耗时: 1.50秒"},
        {JOB_REPLACE,
         {3, 1, 1500, false, 1},
         L"替换完成, 替换 3个文件, 未改动 1个文件, 未搜索 1个文件夹, 耗时: 1.50秒"},
    };
    for (const Case& c : cases) EXPECT_EQ(FinalStatusText(c.kind, c.end), c.text);
}

TEST(Progress, TheBarCreepsToTenDuringTheWalkThenFollowsTheProcessedShare) {
    struct Case {
        int current;
        std::int32_t first, second;
        int next;
    };
    // While the second count is zero the bar rises by one up to 10 and then waits, so 9 becomes 10
    // and 10 stays 10. Once the second count is above zero the value is 10 plus 90 times second
    // over first, capped at 100. For example, 100 of 200 gives 55, 1 of 3 gives 40, and 20 of 10
    // is held at 100.
    for (const Case& c : {Case{0, 0, 0, 1}, Case{9, 500, 0, 10}, Case{10, 500, 0, 10}, Case{10, 0, 0, 10},
                          Case{3, 200, 100, 55}, Case{55, 200, 200, 100}, Case{20, 3, 1, 40}, Case{40, 10, 20, 100}}) {
        EXPECT_EQ(NextProgressValue(c.current, c.first, c.second), c.next)
            << c.current << " " << c.first << " " << c.second;
    }
}

}  // namespace
