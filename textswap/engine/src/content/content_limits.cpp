/*
 * Keeps the process-wide content limits in atomics that start at ContentLimits' defaults.
 * CurrentContentLimits loads each one separately, so a concurrent SetContentLimitsForTests may
 * give a mix of old and new values.
 */
#include "textswap/content_limits.h"

#include <atomic>

namespace textswap {

namespace {

std::atomic<std::size_t> textUnits{ContentLimits{}.textUnits};
std::atomic<std::size_t> mappedBytes{ContentLimits{}.mappedBytes};
std::atomic<std::size_t> mappedUnits{ContentLimits{}.mappedUnits};
std::atomic<std::uint64_t> memoryCap{ContentLimits{}.memoryCap};
std::atomic<bool> byteSearch{ContentLimits{}.byteSearch};
std::atomic<bool> stopAtBinary{ContentLimits{}.stopAtBinary};

}  // namespace

ContentLimits CurrentContentLimits() {
    return ContentLimits{textUnits.load(), mappedBytes.load(), mappedUnits.load(),
                         memoryCap.load(), byteSearch.load(),  stopAtBinary.load()};
}

void SetContentLimitsForTests(const ContentLimits& limits) {
    // A zero size limit is raised to 1, while memoryCap is stored as given, zero included.
    textUnits = limits.textUnits > 0 ? limits.textUnits : 1;
    mappedBytes = limits.mappedBytes > 0 ? limits.mappedBytes : 1;
    mappedUnits = limits.mappedUnits > 0 ? limits.mappedUnits : 1;
    memoryCap = limits.memoryCap;
    byteSearch = limits.byteSearch;
    stopAtBinary = limits.stopAtBinary;
}

}  // namespace textswap
