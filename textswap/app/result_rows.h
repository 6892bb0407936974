// Rows of the results list read from the engine's result list, a batch under one shared
// try-lock of the results lock: the UI thread never waits behind a worker that adds results.
// UI thread (any thread that must not wait).
#pragma once

#include <vector>

#include "result_row.h"
#include "textswap/search_info.h"

// The row of result `index`.
ResultRow RowOf(std::int32_t index, const textswap::CSearchFileItem& item);

// Appends the rows of results [first, last) to rows, at most `limit` of them, and stops early
// at the end of the result list. False, with nothing appended, when a writer holds the lock.
bool ReadResultRows(textswap::CSearchInfoImpl& engine, int first, int last, int limit, std::vector<ResultRow>& rows);
