// Loading named layouts from the program's Qt resources (UI thread).
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace uikit {

// "LAYOUT:XML_MAINWND" -> ":/layout/XML_MAINWND.ui"; "SMENU:MENU_RLC" -> ":/smenu/MENU_RLC.xml".
QString ResourcePathOf(const std::string& resourceName);
// The widget tree of the layout, parented to parent; null (logged) when it cannot be loaded.
QWidget* LoadLayout(const std::string& layoutName, QWidget* parent);

}  // namespace uikit
