/*
 * Loads popup menus from XML resources and shows them at the mouse pointer, returning the id of
 * the chosen item. When a menu hook is installed it answers instead, receiving the menu name and
 * items.
 */
#include "uikit/menu.h"

#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QXmlStreamReader>

#include "layout_loader.h"
#include "logger.h"
#include "test_hooks_internal.h"
#include "uikit/host_wnd.h"

namespace uikit {

std::vector<MenuItem> LoadMenuItems(const std::string& menuName) {
    QFile file(ResourcePathOf(menuName));
    if (!file.open(QIODevice::ReadOnly)) {
        LogError(__FILE__, __func__, __LINE__, "menu [" + menuName + "] not found");
        return {};
    }
    std::vector<MenuItem> items;
    QXmlStreamReader xml(&file);
    // Only start tags count, nested ones included, so all items land in one flat list; other
    // elements are skipped.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("item")) {
            const auto attributes = xml.attributes();
            // A missing or non-numeric id reads as 0, which TrackPopupMenu then shows as a
            // separator.
            items.push_back({attributes.value(QLatin1String("id")).toInt(),
                             attributes.value(QLatin1String("text")).toString().toStdWString()});
        } else if (xml.name() == QLatin1String("separator")) {
            items.push_back({0, {}});
        }
    }
    if (xml.hasError()) {
        LogError(__FILE__, __func__, __LINE__, "menu [" + menuName + "] malformed: " + xml.errorString().toStdString());
        // Any parse error discards the items read so far.
        return {};
    }
    return items;
}

int TrackPopupMenu(const std::string& menuName, SHostWnd* owner) {
    const std::vector<MenuItem> items = LoadMenuItems(menuName);
    // A missing, malformed or empty menu returns 0 without showing anything.
    if (items.empty()) return 0;
    return TrackPopupMenu(menuName, items, owner);
}

int TrackPopupMenu(const std::string& menuName, const std::vector<MenuItem>& items, SHostWnd* owner) {
    if (const auto& answer = hooks::Current().menu) return answer(menuName, items);
    QMenu menu(owner ? owner->Widget() : nullptr);
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        menu.addAction(QString::fromStdWString(item.text))->setData(item.id);
    }
    QAction* chosen = menu.exec(QCursor::pos());
    // 0 when the menu is dismissed without a choice.
    return chosen ? chosen->data().toInt() : 0;
}

}  // namespace uikit
