// The order of the results list: the natural order of texts (letter case ignored, runs of
// digits compared as numbers) and the comparison of two rows by the sorted column. Plain
// functions; any thread.
#pragma once

#include "result_row.h"

// Below, equal to or above 0 as a comes before, with or after b: "file2" before "File10".
int NaturalCompare(const std::wstring& a, const std::wstring& b);

// Texts of columns 0, 1 and 4 in natural order; columns 2 and 3 by time and size; equal rows
// and other columns give 0. Descending turns the order round.
int CompareResultRows(const SortState* state, const ResultRow& a, const ResultRow& b);
