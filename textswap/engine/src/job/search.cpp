// The engine holder of the main-window driver.
#include "textswap/search.h"

namespace textswap {

CSearch& CSearch::SetOptions(std::uint32_t flags) {
    engine_->SetOptionWord(flags);
    return *this;
}

}  // namespace textswap
