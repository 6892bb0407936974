// List views inside the pages of a page stack are made when their page is first shown, so a
// window with many pages does not build views that nobody has looked at yet. The layout keeps
// naming and placing them: until its page shows, a view is a plain placeholder widget of the
// same name and size limits, and then the view is made from its own part of the layout and
// takes the placeholder's place. UI thread only.
#pragma once

#include <QByteArray>

#include "event_router.h"

class QUiLoader;
class QWidget;

namespace uikit {

// The layout text with every list view inside a stack's page turned into a placeholder; the
// views' own parts are kept in `views` for MakeViewsOnFirstShow.
QByteArray DeferStackedViews(const QByteArray& layout, QByteArray& views);

// After the layout is loaded into root: the views of each stack's current page are made at
// once, the others when their page is first shown. `views` as DeferStackedViews gave it.
void MakeViewsOnFirstShow(QWidget* root, const QByteArray& views);

// Views made from now on under root report to sink, as ConnectNamedControls connected the
// controls that existed when it ran.
void ConnectDeferredViews(QWidget* root, const EventSink& sink);

// A layout loader that loads none of Designer's plug-ins; one for the whole UI thread.
QUiLoader& PlainLoader();

}  // namespace uikit
