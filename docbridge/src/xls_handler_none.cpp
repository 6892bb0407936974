// Builds without the .xls handler: DOC_XLS operations are refused by the base handler.
#include "docbridge/plug_context.h"

namespace docbridge {

std::unique_ptr<CDocHandler> MakeXlsHandler() { return std::make_unique<CDocHandler>(DOC_XLS); }

}  // namespace docbridge
