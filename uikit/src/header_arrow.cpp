/*
 * Draws the style's header arrow for SortDown into a transparent 24 by 24 image and reads its
 * shape back: DirectionOfDrawnArrow compares the widths of the first and last drawn rows, and
 * OrderShowingArrow turns the result into a sort order.
 */
#include "header_arrow.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QWidget>

namespace uikit {

ArrowDirection DirectionOfDrawnArrow(const QImage& image) {
    // Width of the drawn part of the first and the last row that has any.
    int firstWidth = -1;
    int lastWidth = -1;
    for (int y = 0; y < image.height(); ++y) {
        int width = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Only fairly opaque, dark pixels count, so faint or light edge shading does not widen
            // a row.
            if (qAlpha(image.pixel(x, y)) > 64 && qGray(image.pixel(x, y)) < 200) ++width;
        }
        if (width == 0) continue;
        if (firstWidth < 0) firstWidth = width;
        lastWidth = width;
    }
    // Rows 7, 5, 3 and 1 pixels wide give Down; equal widths give None, which OrderShowingArrow
    // treats as pointing down.
    if (firstWidth < 0 || firstWidth == lastWidth) return ArrowDirection::None;
    return firstWidth > lastWidth ? ArrowDirection::Down : ArrowDirection::Up;
}

Qt::SortOrder OrderShowingArrow(const QWidget& header, bool pointsDown) {
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.rect = QRect(0, 0, 24, 24);
    option.sortIndicator = QStyleOptionHeader::SortDown;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        header.style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, &painter, &header);
    }
    // A header shows "SortDown" for an ascending order.
    const bool ascendingPointsDown = DirectionOfDrawnArrow(image) != ArrowDirection::Up;
    return ascendingPointsDown == pointsDown ? Qt::AscendingOrder : Qt::DescendingOrder;
}

}  // namespace uikit
