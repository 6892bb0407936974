// The holder through which the main-window driver reaches the textswap engine. It owns the
// engine as a shared object and sets the live options from the window's option word. UI
// thread; only while no job runs.
#pragma once

#include <cstdint>
#include <memory>

#include "textswap/search_impl.h"

namespace textswap {

class CSearch {
public:
    CSearch() : engine_(std::make_shared<CSearchImpl>()) {}

    // Sets each of the 26 option fields of the live parameters from its bit; other bits are
    // ignored.
    CSearch& SetOptions(std::uint32_t flags);

    const std::shared_ptr<CSearchImpl>& Engine() const { return engine_; }

private:
    std::shared_ptr<CSearchImpl> engine_;
};

}  // namespace textswap
