#include "layout_loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QUiLoader>
#include <QWidget>

#include "logger.h"

namespace uikit {

QString ResourcePathOf(const std::string& resourceName) {
    const auto colon = resourceName.find(':');
    if (colon == std::string::npos) return QString::fromStdString(":/" + resourceName);
    std::string type = resourceName.substr(0, colon);
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string name = resourceName.substr(colon + 1);
    const char* extension = type == "layout" ? ".ui" : ".xml";
    return QString::fromStdString(":/" + type + "/" + name + extension);
}

QWidget* LoadLayout(const std::string& layoutName, QWidget* parent) {
    QFile file(ResourcePathOf(layoutName));
    if (!file.open(QIODevice::ReadOnly)) {
        LogError(__FILE__, __func__, __LINE__, "layout [" + layoutName + "] not found");
        return nullptr;
    }
    // Our layouts use only Qt's own widgets. The loader loads Designer's plug-ins from the
    // library paths as it is made (one of them brings Qml and Quick along), so it is made
    // while there are none.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    QUiLoader loader;
    QCoreApplication::setLibraryPaths(libraryPaths);
    QWidget* root = loader.load(&file, parent);
    if (!root) {
        LogError(__FILE__, __func__, __LINE__,
                 "layout [" + layoutName + "] failed: " + loader.errorString().toStdString());
    }
    return root;
}

}  // namespace uikit
