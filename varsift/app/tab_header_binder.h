// STabCtrlHeaderBinder: binds header buttons to the pages of a page stack, so that a click
// on a header shows its page and a page shown from code checks its header. Only one header
// is checked at a time. UI thread only; the driver owns the binder, and it must not outlive
// the pages.
#pragma once

#include <QObject>

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;

class STabCtrlHeaderBinder : public QObject {
public:
    explicit STabCtrlHeaderBinder(QStackedWidget* pages);
    ~STabCtrlHeaderBinder() override;

    // header shows page from now on. A null header is ignored.
    void Bind(QAbstractButton* header, int page);

private:
    QStackedWidget* pages_;
    QButtonGroup* group_;
};
