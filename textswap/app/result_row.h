// One row of the results list and the list's sort state. Plain values; UI thread.
#pragma once

#include <cstdint>
#include <string>

struct ResultRow {
    std::int32_t resultIndex = 0;     // the result's index in the engine's result list
    std::wstring displayName;         // column 0
    std::wstring path;                // column 1
    std::uint64_t modified = 0;       // seconds since 1970 (0 for earlier times): the sort key of column 2
    std::uint64_t lastWriteTime = 0;  // 100 ns ticks since 1601: the text of column 2
    std::uint64_t size = 0;           // bytes: column 3
    std::wstring type;                // column 4: the extension, lower case
    std::wstring failure;             // why a replace left the file unchanged; empty when it did not
};

enum ResultColumn : int {
    COLUMN_NAME = 0,
    COLUMN_PATH = 1,
    COLUMN_MODIFIED = 2,
    COLUMN_SIZE = 3,
    COLUMN_TYPE = 4,
    RESULT_COLUMN_COUNT = 5,
};

struct SortState {
    std::int32_t column = -1;  // -1 before the first sort
    bool ascending = false;
};
