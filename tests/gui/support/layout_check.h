// What a person would find wrong with how a window's controls lie at its present size: two
// visible controls on top of each other, or a control whose text does not fit it. UI thread.
#pragma once

#include <string>
#include <vector>

class QWidget;

// One line per fault, naming the controls ("but_browse overlaps cbx_path", "radio_tab_g is
// cut"); empty when the window looks right. A wrapped label is cut when its lines need more
// height than it has; labels meant to shorten their text (ignored width) are not counted.
std::vector<std::string> LayoutFaults(QWidget* root);
