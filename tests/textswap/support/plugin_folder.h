// Helpers of the plug-in tests: a data folder whose "plugsearch" holds the real document
// plug-in (and, when asked, one that fails on purpose), and the office fixtures.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plugin_test {

// The built plug-ins; empty when the build made none.
std::filesystem::path DocbridgePath();
std::filesystem::path FailingPluginPath();

// Copies each library into dataFolder/plugsearch, as the program unpacks its plug-in.
void InstallPlugins(const std::filesystem::path& dataFolder, const std::vector<std::filesystem::path>& libraries);

// A fixture of tests/textswap/fixtures copied to `to` (folders made as needed).
void CopyFixture(const std::string& fixture, const std::filesystem::path& to);

}  // namespace plugin_test
