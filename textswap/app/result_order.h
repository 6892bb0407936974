// The order of the results list: the natural order of texts (letter case ignored, runs of
// digits compared as numbers) and the comparison of two rows by the sorted column. Plain
// functions; any thread.
#pragma once

#include <vector>

#include "result_row.h"

// Below, equal to or above 0 as a comes before, with or after b: "file2" before "File10".
int NaturalCompare(const std::wstring& a, const std::wstring& b);

// The text's sort key: two keys compare as plain wide strings exactly as NaturalCompare
// compares their texts.
std::wstring NaturalKey(const std::wstring& text);

// Texts of columns 0, 1 and 4 in natural order; columns 2 and 3 by time and size; equal rows
// and other columns give 0. Descending turns the order round.
int CompareResultRows(const SortState* state, const ResultRow& a, const ResultRow& b);

// The order of rows that a stable sort with CompareResultRows gives: position i of the result
// holds the index in rows of the row that goes to position i. Each row's key is made once, so
// a sort of many rows costs little more than comparing keys.
std::vector<int> SortedRowOrder(const std::vector<ResultRow>& rows, const SortState& state);
