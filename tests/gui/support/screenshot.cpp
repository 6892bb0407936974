/*
 * Grabs the window's widget as a picture and saves it as a PNG after making the parent folders; a
 * window without a widget gives false.
 */
#include "screenshot.h"

#include <QPixmap>
#include <QWidget>
#include <filesystem>

#include "uikit/host_wnd.h"

bool SaveScreenshot(const uikit::SHostWnd& window, const std::string& path) {
    QWidget* widget = window.Widget();
    if (!widget) return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return widget->grab().save(QString::fromStdString(path), "PNG");
}
