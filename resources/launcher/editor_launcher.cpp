/*
 * Turns the launcher's command line and its settings text into one editor command. The arguments
 * become a request and the settings become editor templates. ChooseEditor fills each template in
 * order and keeps the first whose program is executable on the search path, putting the full path
 * in argv[0].
 */
#include "editor_launcher.h"

#include <unistd.h>

#include <cctype>
#include <sstream>

LaunchRequest ParseLauncherArguments(const std::vector<std::string>& arguments) {
    LaunchRequest request;
    std::size_t i = 0;
    if (i < arguments.size() && arguments[i].rfind("-n", 0) == 0) {
        const std::string digits = arguments[i].substr(2);
        if (digits.empty() || digits.size() > 9) return request;
        for (char c : digits)
            if (!std::isdigit(static_cast<unsigned char>(c))) return request;
        request.line = std::stoi(digits);
        ++i;
    }
    // Windows callers leave an empty word where the line would be.
    while (i < arguments.size() && arguments[i].empty()) ++i;
    // Exactly one word must remain: {"-n12", "", "a.txt"} is valid with file a.txt, while {"a",
    // "b"} or no words at all are not.
    if (i + 1 != arguments.size()) return request;
    request.file = arguments[i];
    request.valid = true;
    return request;
}

std::vector<EditorCommand> ParseEditorSettings(const std::string& text) {
    auto attribute = [](const std::string& element, const std::string& name) {
        const std::string key = name + "=\"";
        std::size_t at = element.find(key);
        if (at == std::string::npos) return std::string();
        at += key.size();
        std::size_t end = element.find('"', at);
        return end == std::string::npos ? std::string() : element.substr(at, end - at);
    };
    std::vector<EditorCommand> editors;
    std::size_t p = 0;
    // Each element runs from "<editor " to the next '>', and the search resumes there. Attribute
    // values are taken literally, with no entity decoding, and an element lacking either attribute
    // or having one empty is dropped.
    while ((p = text.find("<editor ", p)) != std::string::npos) {
        std::size_t end = text.find('>', p);
        if (end == std::string::npos) break;
        const std::string element = text.substr(p, end - p);
        EditorCommand command{attribute(element, "with-line"), attribute(element, "without-line")};
        if (!command.withLine.empty() && !command.withoutLine.empty()) editors.push_back(command);
        p = end;
    }
    return editors;
}

std::vector<std::string> BuildEditorArguments(const EditorCommand& editor, const LaunchRequest& request) {
    std::istringstream words(request.line > 0 ? editor.withLine : editor.withoutLine);
    std::vector<std::string> argv;
    std::string word;
    while (words >> word) {
        std::string out;
        for (std::size_t i = 0; i < word.size();) {
            if (word.compare(i, 6, "{file}") == 0) {
                out += request.file;
                i += 6;
            } else if (word.compare(i, 6, "{line}") == 0) {
                out += std::to_string(request.line);
                i += 6;
            } else {
                out += word[i++];
            }
        }
        argv.push_back(out);
    }
    return argv;
}

std::vector<std::string> ChooseEditor(const std::vector<EditorCommand>& editors, const LaunchRequest& request,
                                      const std::string& searchPath) {
    for (const auto& editor : editors) {
        std::vector<std::string> argv = BuildEditorArguments(editor, request);
        if (argv.empty()) continue;
        std::istringstream folders(searchPath);
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            if (folder.empty()) continue;
            // The full path goes into argv[0] because main starts the editor with execv, which
            // does not search PATH; empty folders in the list are skipped.
            const std::string candidate = folder + "/" + argv[0];
            if (::access(candidate.c_str(), X_OK) == 0) {
                argv[0] = candidate;
                return argv;
            }
        }
    }
    return {};
}
