/*
 * Copies engine results into plain rows under a non-blocking shared lock, so a caller that finds
 * the lock busy can try again later instead of waiting.
 */
#include "result_rows.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "result_texts.h"

using namespace textswap;

ResultRow RowOf(std::int32_t index, const CSearchFileItem& item) {
    ResultRow row;
    row.resultIndex = index;
    row.displayName = item.DisplayName();
    row.path = item.path;
    row.lastWriteTime = item.lastWriteTime;
    // The sort key in whole seconds is derived once here; the raw ticks stay for the shown text.
    row.modified = SecondsSince1970(item.lastWriteTime);
    row.size = item.size;
    row.type = item.ext;
    row.failure = item.errorText;
    return row;
}

bool ReadResultRows(CSearchInfoImpl& engine, int first, int last, int limit, std::vector<ResultRow>& rows) {
    std::shared_lock<std::shared_mutex> lock(engine.resultsLock, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    // Example: first 100, last 500, limit 64 and 250 results gives end 164; with only 90 results
    // end is 90, nothing is appended, and true is returned.
    const int end = std::min({last, static_cast<int>(engine.results.size()), first + limit});
    if (end <= first) return true;
    rows.reserve(rows.size() + static_cast<std::size_t>(end - first));
    for (int index = first; index < end; ++index)
        rows.push_back(RowOf(index, engine.results[static_cast<std::size_t>(index)]));
    return true;
}
