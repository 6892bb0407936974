/*
 * Turns a typed resource name into a Qt resource path and builds a widget tree from the layout
 * stored there. LoadLayout passes the file's text through DeferStackedViews before QUiLoader reads
 * it, then hands the set-aside part to MakeViewsOnFirstShow on the loaded root.
 */
#include "layout_loader.h"

#include <QBuffer>
#include <QFile>
#include <QUiLoader>
#include <QWidget>

#include "deferred_views.h"
#include "logger.h"

namespace uikit {

QString ResourcePathOf(const std::string& resourceName) {
    const auto colon = resourceName.find(':');
    // With no type prefix the name is used unchanged under the resource root, so "about.png" gives
    // ":/about.png".
    if (colon == std::string::npos) return QString::fromStdString(":/" + resourceName);
    std::string type = resourceName.substr(0, colon);
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string name = resourceName.substr(colon + 1);
    // Only the type is lowercased and only the first colon splits; "Dialog:Main" gives
    // ":/dialog/Main.xml", as every type but layout gets ".xml".
    const char* extension = type == "layout" ? ".ui" : ".xml";
    return QString::fromStdString(":/" + type + "/" + name + extension);
}

QWidget* LoadLayout(const std::string& layoutName, QWidget* parent) {
    QFile file(ResourcePathOf(layoutName));
    if (!file.open(QIODevice::ReadOnly)) {
        LogError(__FILE__, __func__, __LINE__, "layout [" + layoutName + "] not found");
        return nullptr;
    }
    QByteArray views;
    QByteArray text = DeferStackedViews(file.readAll(), views);
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    QUiLoader& loader = PlainLoader();
    QWidget* root = loader.load(&buffer, parent);
    if (!root) {
        LogError(__FILE__, __func__, __LINE__,
                 "layout [" + layoutName + "] failed: " + loader.errorString().toStdString());
        return nullptr;
    }
    MakeViewsOnFirstShow(root, views);
    return root;
}

}  // namespace uikit
