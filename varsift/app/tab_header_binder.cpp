/*
 * Keeps header buttons and stacked pages in step: a header click shows the page of its id, and any
 * page change checks that page's header.
 */
#include "tab_header_binder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QStackedWidget>

STabCtrlHeaderBinder::STabCtrlHeaderBinder(QStackedWidget* pages) : pages_(pages), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, pages_, &QStackedWidget::setCurrentIndex);
    connect(pages_, &QStackedWidget::currentChanged, this, [this](int page) {
        if (QAbstractButton* header = group_->button(page)) header->setChecked(true);
    });
}

STabCtrlHeaderBinder::~STabCtrlHeaderBinder() = default;

void STabCtrlHeaderBinder::Bind(QAbstractButton* header, int page) {
    if (!header) return;
    header->setCheckable(true);
    group_->addButton(header, page);
    // No currentChanged signal comes for a page that is already current, so its header is checked
    // here.
    if (pages_->currentIndex() == page) header->setChecked(true);
}
