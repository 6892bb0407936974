// The hits the main window keeps after a search: every hit by its variable name (filled by
// the worker threads through the search callback, under the driver's hitLock), the hits of
// one display page by their matched text, and one name's hits by file (the result tree's
// rows). The UI thread reads them only after SEARCH_FINISHED.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "varsift/var_hit.h"

// Variable name (narrow, as the scanner gives it) -> its hits in arrival order.
using HitMap = std::unordered_map<std::string, std::vector<varsift::VarHit>>;
// Matched text of a display page (N$, S$, HUMAN, GLOBAL, GUILD) -> its hits in order.
using DisplayMap = std::unordered_map<std::wstring, std::vector<varsift::VarHit>>;
// File path -> the hits of one name in that file, in order.
using FileHitMap = std::unordered_map<std::wstring, std::vector<varsift::VarHit>>;
