// notepad.exe: the editor launcher carried by both tools (see editor_launcher.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "editor_launcher.h"

namespace {

std::string FolderOfThisProgram() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink does not terminate the buffer, so only its first n bytes are used; when it fails,
    // the current folder stands in.
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

[[noreturn]] void Run(std::vector<std::string> argv) {
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    std::perror(raw[0]);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    LaunchRequest request = ParseLauncherArguments(arguments);
    if (!request.valid) {
        std::fprintf(stderr, "usage: %s [-n<line>] <file>\n", argc > 0 ? argv[0] : "notepad.exe");
        return 2;
    }
    // A missing or unreadable settings file yields an empty text and so no editors, which leads to
    // xdg-open below.
    std::ifstream settings(FolderOfThisProgram() + "/xml/editors.xml", std::ios::binary);
    std::stringstream text;
    text << settings.rdbuf();
    // An unset PATH falls back to the usual system folders.
    const char* path = std::getenv("PATH");
    std::vector<std::string> chosen =
        ChooseEditor(ParseEditorSettings(text.str()), request, path ? path : "/usr/local/bin:/usr/bin:/bin");
    // Run does not return: a chosen editor that then fails to start ends the launcher with status
    // 1 instead of falling back to xdg-open.
    if (!chosen.empty()) Run(chosen);
    // No editor that can show a line: the desktop's program for the file.
    Run({"/usr/bin/xdg-open", request.file});
}
