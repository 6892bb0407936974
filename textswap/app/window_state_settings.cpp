/*
 * Keeps the main window's state in a YAML file in the data folder. Init must set the path before
 * Load or Save; Load overwrites a field only when its key exists and converts, and Save rewrites
 * Ct, Cx and Cy over the file's current contents.
 */
#include "window_state_settings.h"

#include <yaml-cpp/yaml.h>

#include <fstream>

#include "foundation/conversions.h"
#include "foundation/path_utils.h"

namespace {

// A missing or unparsable file becomes a null node, which ReadKey treats as having no keys.
YAML::Node ReadFile(const std::wstring& path) {
    try {
        return YAML::LoadFile(WideToUtf8(path));
    } catch (const YAML::Exception&) {
        return YAML::Node();
    }
}

template <class T>
void ReadKey(const YAML::Node& root, const char* key, T& value) {
    try {
        // A value that fails to convert leaves the field unchanged.
        if (root.IsMap() && root[key]) value = root[key].as<T>();
    } catch (const YAML::Exception&) {
    }
}

}  // namespace

void CWindowStateSettings::Init(const std::wstring& dataFolder) {
    folder_ = dataFolder;
    path_ = dataFolder + L"/" + kFileName;
}

void CWindowStateSettings::Load() {
    const YAML::Node root = ReadFile(path_);
    ReadKey(root, "Ct", ct);
    ReadKey(root, "Cx", cx);
    ReadKey(root, "Cy", cy);
    std::string folder;
    ReadKey(root, "OpenDefaultDir", folder);
    openDefaultDir = Utf8ToWide(folder);
}

bool CWindowStateSettings::Save() {
    YAML::Node root = ReadFile(path_);
    // A file whose top is not a map loses its contents here.
    if (!root.IsMap()) root = YAML::Node(YAML::NodeType::Map);
    root["Ct"] = ct;
    root["Cx"] = cx;
    root["Cy"] = cy;
    if (!EnsureFolder(folder_)) return false;
    YAML::Emitter out;
    out << root;
    std::ofstream file(WideToUtf8(path_), std::ios::binary | std::ios::trunc);
    file << out.c_str() << '\n';
    // False when opening or writing the stream failed.
    return static_cast<bool>(file);
}
