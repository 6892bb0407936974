// The engine's record of its last failure: overwritten by each failure, never cleared.
// Written by the job's thread; kept for diagnostics (no window reads it).
#pragma once

#include <cstdint>
#include <string>

namespace textswap {

enum SearchErrorCode : std::int32_t {
    SEARCH_ERR_NONE = 0,
    SEARCH_ERR_NO_PATH = 2,    // "路径为空"
    SEARCH_ERR_BUSY = 3,       // ""
    SEARCH_ERR_NOT_FOUND = 5,  // "文件未找到"
};

class CSearchError {
public:
    // Records a failure; `systemError` is the errno-style value at the time (0 when none).
    void SetError(std::int32_t code, std::int32_t line, const std::wstring& message, std::int32_t systemError);

    std::int32_t systemError = 0;
    std::int32_t errorCode = SEARCH_ERR_NONE;
    std::int32_t errorLine = 0;
    std::wstring errorMessage;
};

}  // namespace textswap
