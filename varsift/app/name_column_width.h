// How wide the variable pages must be: each of a page's two name columns shows the widest
// name the rules make at four digits ("[@StdModeFuncEx9999]", "SetClientBuff 9999") in the
// font the lists are drawn with. The layout lets the pages grow with the window beyond that.
// UI thread only.
#pragma once

#include <string>
#include <vector>

class QFontMetrics;
class QWidget;

// The names the width is measured on: the last four-digit name of every range page, and the
// longest section label the rules read.
std::vector<std::wstring> WidestNameSamples();

// The width one name column needs for every sample in metrics, frame, item margins and a
// vertical scroll bar included.
int NameColumnWidth(const QFontMetrics& metrics, int scrollBarWidth);

// Raises pages' minimum width so that its two-column pages show every sample whole. pages is
// the stacked widget that holds the variable pages.
void FitPagesToWidestName(QWidget& pages);
