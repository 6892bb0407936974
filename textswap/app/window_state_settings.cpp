#include "window_state_settings.h"

#include <yaml-cpp/yaml.h>

#include <fstream>
#include <sstream>

#include "foundation/conversions.h"
#include "foundation/path_utils.h"

namespace {

YAML::Node ReadFile(const std::string& path) {
    try {
        return YAML::LoadFile(path);
    } catch (const YAML::Exception&) {
        return YAML::Node();
    }
}

int ReadInt(const YAML::Node& root, const char* key, int fallback) {
    try {
        if (root.IsMap() && root[key]) return root[key].as<int>();
    } catch (const YAML::Exception&) {
    }
    return fallback;
}

}  // namespace

void CWindowStateSettings::Load(const std::wstring& dataDir, const std::wstring& fileName) {
    dataDir_ = dataDir;
    path_ = dataDir + L"/" + fileName;
    const YAML::Node root = ReadFile(WideToUtf8(path_));
    windowState = {ReadInt(root, "Ct", -1), ReadInt(root, "Cx", -1), ReadInt(root, "Cy", -1)};
    try {
        if (root.IsMap() && root["OpenDefaultDir"]) openDefaultDir = Utf8ToWide(root["OpenDefaultDir"].as<std::string>());
    } catch (const YAML::Exception&) {
    }
}

bool CWindowStateSettings::StoreWindowState(const uikit::WindowState& state) {
    if (state == windowState) return false;
    windowState = state;
    YAML::Node root = ReadFile(WideToUtf8(path_));
    if (!root.IsMap()) root = YAML::Node(YAML::NodeType::Map);
    root["Ct"] = state.ct;
    root["Cx"] = state.cx;
    root["Cy"] = state.cy;
    if (!EnsureFolder(dataDir_)) return false;
    YAML::Emitter out;
    out << root;
    std::ofstream file(WideToUtf8(path_), std::ios::binary | std::ios::trunc);
    file << out.c_str() << '\n';
    return static_cast<bool>(file);
}
