/*
 * Desktop actions for the toolkit: opening documents, showing an item in the file manager, folder
 * and file pickers and a file context menu. Paths whose native bytes are not valid UTF-8 skip Qt
 * and go by their bytes, through xdg-open or a percent-encoded file URI. The pickers defer to
 * installed hooks, and InstallUiShellHooks hands folder picking, show-in-folder and open-document
 * to foundation's shell hooks.
 */
#include "uikit/shell.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <algorithm>

#include "foundation/shell_hooks.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/process.h"
#include "test_hooks_internal.h"
#include "uikit/host_wnd.h"
#include "uikit/menu.h"

using namespace foundation;

namespace uikit {

namespace {

QWidget* WidgetOf(SHostWnd* owner) { return owner ? owner->Widget() : nullptr; }

// Asks a file manager on the session bus through the FileManager1 ShowItems call; false when there
// is no bus, no such service or the call returns an error.
bool AskFileManagerToShow(const QString& uri) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusInterface manager(QStringLiteral("org.freedesktop.FileManager1"),
                           QStringLiteral("/org/freedesktop/FileManager1"),
                           QStringLiteral("org.freedesktop.FileManager1"), bus);
    if (!manager.isValid()) return false;
    const QDBusMessage reply = manager.call(QStringLiteral("ShowItems"), QStringList{uri}, QString());
    return reply.type() != QDBusMessage::ErrorMessage;
}

// Qt holds file names as text and would read a byte that is no UTF-8 as U+FFFD, which names
// another file: such paths go to the desktop by their bytes.
bool HasBytesQtCannotHold(const std::wstring& path) {
    const std::string native = platform::NativePath(path);
    return !platform::IsValidUtf8(native.data(), native.size());
}

// Passes path to xdg-open at a fixed location as its only argument.
bool OpenByBytes(const std::wstring& path) { return platform::StartProgram(L"/usr/bin/xdg-open", {path}); }

}  // namespace

bool OpenDocument(const std::wstring& path) {
    if (path.empty()) return false;
    if (HasBytesQtCannotHold(path)) return OpenByBytes(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdWString(path)));
}

std::wstring PickFolder(SHostWnd* owner, const std::wstring& startFolder) {
    if (const auto& answer = hooks::Current().folder) return answer(startFolder);
    // An empty result means the dialog was cancelled.
    const QString chosen = QFileDialog::getExistingDirectory(
        WidgetOf(owner), QString(), QString::fromStdWString(startFolder), QFileDialog::ShowDirsOnly);
    return chosen.toStdWString();
}

bool ShowFileInFolder(const std::wstring& path) {
    if (path.empty()) return false;
    if (HasBytesQtCannotHold(path)) {
        // Only existing absolute paths go this way, since the URI is built from the bytes as
        // given.
        if (!platform::PathExists(path) || path.front() != platform::kSeparator) return false;
        // A file URI of the bytes themselves, each one outside the plain set percent-encoded.
        const QByteArray bytes = QByteArray::fromStdString(platform::NativePath(path));
        if (!AskFileManagerToShow(QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"))))
            OpenByBytes(path.substr(0, std::max<std::size_t>(path.rfind(platform::kSeparator), 1)));
        // True once the item exists, whether or not the file manager or xdg-open then succeeded.
        return true;
    }
    const QFileInfo info(QString::fromStdWString(path));
    if (!info.exists()) return false;
    const QString absolute = info.absoluteFilePath();
    if (!AskFileManagerToShow(QUrl::fromLocalFile(absolute).toString())) {
        // No file manager on the bus: open the folder that holds the item.
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
    }
    return true;
}

std::wstring PickOpenFile(SHostWnd* owner, const std::wstring& startFolder, const std::wstring& filter,
                          const std::wstring& title) {
    // The hook receives only the start folder; title and filter are not passed to it.
    if (const auto& answer = hooks::Current().openFile) return answer(startFolder);
    const QString chosen =
        QFileDialog::getOpenFileName(WidgetOf(owner), QString::fromStdWString(title),
                                     QString::fromStdWString(startFolder), QString::fromStdWString(filter));
    return chosen.toStdWString();
}

int ShowFileContextMenu(SHostWnd* owner, const std::wstring& path) {
    const std::vector<MenuItem> items = {
        {FILE_MENU_OPEN, L"打开"},
        {FILE_MENU_SHOW_IN_FOLDER, L"打开所在文件夹"},
        {FILE_MENU_COPY_PATH, L"复制路径"},
    };
    // The name "FILE_CONTEXT" is what a menu hook receives for this menu.
    const int chosen = TrackPopupMenu("FILE_CONTEXT", items, owner);
    switch (chosen) {
        case FILE_MENU_OPEN: OpenDocument(path); break;
        case FILE_MENU_SHOW_IN_FOLDER: ShowFileInFolder(path); break;
        case FILE_MENU_COPY_PATH:
            if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdWString(path));
            break;
        default: break;
    }
    // The chosen id is returned even when its action fails, and 0 when the menu was dismissed.
    return chosen;
}

void InstallUiShellHooks() {
    ShellHooks hooks;
    // owner arrives untyped and is cast to SHostWnd, so callers pass one or null.
    hooks.browseForFolder = [](void* owner, const std::wstring& start) {
        return PickFolder(static_cast<SHostWnd*>(owner), start);
    };
    hooks.showInFolder = [](const std::wstring& path) { return ShowFileInFolder(path); };
    hooks.openDocument = [](const std::wstring& path) { return OpenDocument(path); };
    InstallShellHooks(std::move(hooks));
}

}  // namespace uikit
