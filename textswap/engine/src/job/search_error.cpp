// Recording the engine's last failure.
#include "textswap/search_error.h"

namespace textswap {

void CSearchError::SetError(std::int32_t code, std::int32_t line, const std::wstring& message, std::int32_t error) {
    systemError = error;
    errorCode = code;
    errorLine = line;
    errorMessage = message;
}

}  // namespace textswap
