#include "uikit/application.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QScreen>

#include <clocale>

#include "desktop_fonts.h"
#include "display_probe.h"
#include "foundation/message_pump.h"
#include "first_paint_exit.h"
#include "foundation/shell_hooks.h"
#include "layout_loader.h"
#include "qt_translations.h"
#include "test_hooks_internal.h"
#include "uikit/host_wnd.h"
#include "uikit/shell.h"

using namespace foundation;

namespace uikit {

namespace {

// The display check's connection to the X server, held until Qt has made its own: an X server
// whose last client leaves resets itself and refuses connections meanwhile.
std::shared_ptr<void>& DisplayCheckConnection() {
    static std::shared_ptr<void> connection;
    return connection;
}

}  // namespace

SApplication::SApplication(int& argc, char** argv, const std::string& hostClassName)
    : app_(std::make_unique<QApplication>(argc, argv)) {
    DisplayCheckConnection().reset();
    // Qt has switched the process to the desktop's locale; numbers are written and read with
    // a decimal point whatever that locale's separator is.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromStdString(hostClassName));
    QGuiApplication::setDesktopFileName(QString::fromStdString(hostClassName));
    // The main window's destruction ends the loop, not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    // Before any widget exists: fonts resolve once, and the first dialog speaks Chinese.
    MapLayoutFonts();
    LoadQtChineseTexts();
    InstallMessagePump([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    InstallUiShellHooks();
}

SApplication::~SApplication() {
    InstallMessagePump({});
    InstallShellHooks({});
}

bool SApplication::CanReachDisplay(int argc, char** argv) {
    DisplayDecision decision = DecideDisplay(CurrentDisplayEnvironment(argc, argv));
    if (!decision.platformToName.isEmpty()) qputenv("QT_QPA_PLATFORM", decision.platformToName.toLocal8Bit());
    DisplayCheckConnection() = std::move(decision.connection);
    return decision.canStart;
}

bool SApplication::HasScreen() const { return QGuiApplication::primaryScreen() != nullptr; }

bool SApplication::HasResource(const std::string& resourceName) { return QFile::exists(ResourcePathOf(resourceName)); }

bool SApplication::LoadUiDefaults(const std::string& resourceName) {
    QString path = ResourcePathOf(resourceName);
    path.replace(QLatin1String(".xml"), QLatin1String(".qss"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString sheet = QString::fromUtf8(file.readAll());
    // "/* font: <family>,<pixel size> */" on the first line sets the default font.
    const QString firstLine = sheet.section(QLatin1Char('\n'), 0, 0);
    const int at = firstLine.indexOf(QLatin1String("font:"));
    if (at >= 0) {
        const QString fontText = firstLine.mid(at + 5).remove(QLatin1String("*/")).trimmed();
        QFont font(fontText.section(QLatin1Char(','), 0, 0).trimmed());
        const int pixels = fontText.section(QLatin1Char(','), 1, 1).trimmed().toInt();
        if (pixels > 0) font.setPixelSize(pixels);
        QApplication::setFont(font);
    }
    app_->setStyleSheet(sheet);
    return true;
}

void SApplication::Run(SHostWnd& mainWindow, int ct) {
    ExitAfterFirstPaintWhenAsked(mainWindow.Widget());
    if (ct == 2) {
        mainWindow.ShowWindow(SW_SHOWMAXIMIZED);
    } else {
        mainWindow.CenterWindow();
        mainWindow.ShowWindow(SW_SHOWNORMAL);
    }
    if (const auto& hook = hooks::Current().loopStart) hook(mainWindow);
    mainWindow.RunMessageLoop();
}

}  // namespace uikit
