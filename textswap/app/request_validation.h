// What a search or replace request must hold before it may start, the suffix text in the form
// the engine takes, and the filters made from it. Plain functions; any thread (the path
// checks look at the file system).
#pragma once

#include <cstdint>
#include <string>

// The texts of the main window's four boxes.
struct RequestTexts {
    std::wstring path;
    std::wstring searchText;
    std::wstring replacement;
    std::wstring suffixText;
};

// The message for the first thing wrong with the request, in the order path missing, path
// not found, search text missing and (replace only) search equal to replacement; empty when
// it may start. The whole path text must name one existing folder or file.
std::wstring RequestProblem(bool replace, const RequestTexts& request);

// "；", ",", "，" and " " become ";", runs of ";" become one, and ";" at either end go:
// " txt，ini,,;log ；" gives "txt;ini;log", ";;;" gives "".
std::wstring NormaliseSuffixText(std::wstring text);

// The engine's include filter: empty (every file) when the text holds "*" anywhere.
std::wstring IncludeFilterOf(const std::wstring& suffixText);
// The engine's exclude filter: the settings' list with the backup suffix "qvbak" added.
std::wstring ExcludeFilterOf(const std::wstring& excludeSuffixes);

// Whether a replace's option word asks for at least one of text, file names, folder names.
bool HasReplaceKind(std::uint32_t options);
