// Reads a backup record file back for the tests: its lines without the byte-order mark and
// without the CR LF between them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

std::vector<std::string> ReadRecordLines(const std::filesystem::path& path);
