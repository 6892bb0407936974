#include "test_hooks_internal.h"

namespace uikit {

namespace hooks {
Hooks& Current() {
    static Hooks hooks;
    return hooks;
}
}  // namespace hooks

namespace testing {

void SetMessageBoxAnswerer(std::function<int(const MessageBoxCall&)> answerer) {
    hooks::Current().messageBox = std::move(answerer);
}
void SetDialogAnswerer(std::function<int(SHostDialog&)> answerer) {
    hooks::Current().dialog = std::move(answerer);
}
void SetMenuAnswerer(std::function<int(const std::string&, const std::vector<MenuItem>&)> answerer) {
    hooks::Current().menu = std::move(answerer);
}
void SetFolderAnswerer(std::function<std::wstring(const std::wstring&)> answerer) {
    hooks::Current().folder = std::move(answerer);
}
void SetOpenFileAnswerer(std::function<std::wstring(const std::wstring&)> answerer) {
    hooks::Current().openFile = std::move(answerer);
}
void SetMessageLoopStartHook(std::function<void(SHostWnd&)> hook) { hooks::Current().loopStart = std::move(hook); }

}  // namespace testing
}  // namespace uikit
