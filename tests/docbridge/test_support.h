// Helpers of the docbridge suites: fixture copies into a temporary folder (TempFolder), file
// bytes, and running small /usr/bin/python3 scripts that re-read outputs with independent
// readers.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "docbridge/plugin_protocol.h"

namespace docbridge_test {

namespace fs = std::filesystem;

// The flags of Search and Replace, as the suites pass them.
inline constexpr int kCase = PLUGIN_FLAG_CASE_SENSITIVE;
inline constexpr int kWhole = PLUGIN_FLAG_WHOLE_TEXT;

// Copies tests/docbridge/fixtures/<name> into dir and returns the copy's path.
fs::path CopyFixture(const std::string& name, const fs::path& dir);
std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::string& bytes);

// Runs `script` with /usr/bin/python3, passing args; its stdout parsed as JSON. A failing
// script (exit status not 0) fails the current test and gives null.
nlohmann::json RunPython(const std::string& script, const std::vector<std::string>& args);

// The entry names of an archive in stored order (python's zipfile, which also checks CRCs).
std::vector<std::string> ZipEntryNames(const fs::path& archive);

}  // namespace docbridge_test
