#include "name_column_width.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QListView>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "var_tabs.h"

namespace {

// Room beside the text: the list's frame and the item's own padding on both sides.
constexpr int kTextMargin = 16;

}  // namespace

std::vector<std::wstring> WidestNameSamples() {
    std::vector<std::wstring> samples;
    for (int tab = 0; tab < kVarPageCount; ++tab) {
        for (const std::string& name : RangePageNames(tab, 9999, 10000)) samples.emplace_back(name.begin(), name.end());
    }
    // The longer of the two item-trigger labels is matched too and can be shown in its own right.
    samples.emplace_back(L"[@StdModeFuncEx9999]");
    return samples;
}

int NameColumnWidth(const QFontMetrics& metrics, int scrollBarWidth) {
    int widest = 0;
    for (const std::wstring& name : WidestNameSamples()) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdWString(name)));
    }
    return widest + kTextMargin + scrollBarWidth;
}

void FitPagesToWidestName(QWidget& pages) {
    const QListView* list = pages.findChild<QListView*>();
    const QFontMetrics metrics = list ? list->fontMetrics() : pages.fontMetrics();
    const int scrollBar = (list ? list->style() : QApplication::style())->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int column = NameColumnWidth(metrics, scrollBar);
    // Two columns side by side with the one-pixel gap of the page layout.
    const int needed = 2 * column + 1;
    if (pages.minimumWidth() < needed) pages.setMinimumWidth(needed);
}
