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

#include "foundation/shell_hooks.h"
#include "test_hooks_internal.h"
#include "uikit/host_wnd.h"
#include "uikit/menu.h"

namespace uikit {

namespace {

QWidget* WidgetOf(SHostWnd* owner) { return owner ? owner->Widget() : nullptr; }

bool AskFileManagerToShow(const QString& absolutePath) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusInterface manager(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                           QStringLiteral("org.freedesktop.FileManager1"), bus);
    if (!manager.isValid()) return false;
    const QStringList uris{QUrl::fromLocalFile(absolutePath).toString()};
    const QDBusMessage reply = manager.call(QStringLiteral("ShowItems"), uris, QString());
    return reply.type() != QDBusMessage::ErrorMessage;
}

}  // namespace

bool OpenDocument(const std::wstring& path) {
    if (path.empty()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdWString(path)));
}

std::wstring PickFolder(SHostWnd* owner, const std::wstring& startFolder) {
    if (const auto& answer = hooks::Current().folder) return answer(startFolder);
    const QString chosen = QFileDialog::getExistingDirectory(WidgetOf(owner), QString(),
                                                             QString::fromStdWString(startFolder),
                                                             QFileDialog::ShowDirsOnly);
    return chosen.toStdWString();
}

bool ShowFileInFolder(const std::wstring& path) {
    if (path.empty()) return false;
    const QFileInfo info(QString::fromStdWString(path));
    if (!info.exists()) return false;
    const QString absolute = info.absoluteFilePath();
    if (!AskFileManagerToShow(absolute)) {
        // No file manager on the bus: open the folder that holds the item.
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
    }
    return true;
}

std::wstring PickOpenFile(SHostWnd* owner, const std::wstring& startFolder, const std::wstring& filter,
                          const std::wstring& title) {
    if (const auto& answer = hooks::Current().openFile) return answer(startFolder);
    const QString chosen = QFileDialog::getOpenFileName(WidgetOf(owner), QString::fromStdWString(title),
                                                        QString::fromStdWString(startFolder),
                                                        QString::fromStdWString(filter));
    return chosen.toStdWString();
}

int ShowFileContextMenu(SHostWnd* owner, const std::wstring& path) {
    const std::vector<MenuItem> items = {
        {FILE_MENU_OPEN, L"打开"},
        {FILE_MENU_SHOW_IN_FOLDER, L"打开所在文件夹"},
        {FILE_MENU_COPY_PATH, L"复制路径"},
    };
    const int chosen = TrackPopupMenu("FILE_CONTEXT", items, owner);
    switch (chosen) {
        case FILE_MENU_OPEN: OpenDocument(path); break;
        case FILE_MENU_SHOW_IN_FOLDER: ShowFileInFolder(path); break;
        case FILE_MENU_COPY_PATH:
            if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdWString(path));
            break;
        default: break;
    }
    return chosen;
}

void InstallUiShellHooks() {
    ShellHooks hooks;
    hooks.browseForFolder = [](void* owner, const std::wstring& start) {
        return PickFolder(static_cast<SHostWnd*>(owner), start);
    };
    hooks.showInFolder = [](const std::wstring& path) { return ShowFileInFolder(path); };
    hooks.openDocument = [](const std::wstring& path) { return OpenDocument(path); };
    InstallShellHooks(std::move(hooks));
}

}  // namespace uikit
