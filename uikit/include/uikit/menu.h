// Pop-up menus loaded by name from the program's resources ("SMENU:MENU_RLC" is the Qt
// resource ":/smenu/MENU_RLC.xml": <menu><item id="2000" text="..."/><separator/></menu>).
// UI thread only; tests answer them through uikit/test_hooks.h.
#pragma once

#include <string>
#include <vector>

#include "uikit/test_hooks.h"

namespace uikit {

class SHostWnd;

// The menu's items; empty when the menu is missing or malformed (logged).
std::vector<MenuItem> LoadMenuItems(const std::string& menuName);

// Shows the menu at the mouse pointer, owned by owner, and returns the chosen item's id;
// 0 when the user chose nothing or the menu could not be loaded.
int TrackPopupMenu(const std::string& menuName, SHostWnd* owner);
// The same for items made by the caller.
int TrackPopupMenu(const std::string& menuName, const std::vector<MenuItem>& items, SHostWnd* owner);

}  // namespace uikit
