// Which sort order makes a header draw a downward or an upward arrow. Styles disagree (some
// draw "sorted ascending" pointing down, as Windows does, others pointing up), so the style
// is asked once by drawing its arrow. UI thread only.
#pragma once

#include <Qt>

class QImage;
class QWidget;

namespace uikit {

enum class ArrowDirection { Up, Down, None };

// The direction of the dark pixels of an arrow drawn into a small square image: wide at the
// top and narrow at the bottom is Down. None when nothing was drawn.
ArrowDirection DirectionOfDrawnArrow(const QImage& image);

// The header sort order that shows an arrow pointing down (pointsDown) or up on header.
Qt::SortOrder OrderShowingArrow(const QWidget& header, bool pointsDown);

}  // namespace uikit
