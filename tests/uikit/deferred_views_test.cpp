// List views on the pages of a stack: made when their page is first shown, from their own
// part of the layout, in the placeholder's place, and connected like the window's controls.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QStackedWidget>
#include <QStringListModel>

#include "support/recording_wnd.h"
#include "support/test_app.h"

using namespace uikit;

namespace {

TEST(DeferredViews, AViewIsMadeWhenItsPageIsFirstShown) {
    TestApplication();
    RecordingWnd wnd{"LAYOUT:XML_TESTPAGES"};
    ASSERT_TRUE(wnd.Create());
    QWidget* root = wnd.Widget();
    auto* pages = root->findChild<QStackedWidget*>("stk_pages");
    ASSERT_NE(pages, nullptr);
    // The current page's view at once; the other page holds a placeholder of the same name.
    EXPECT_NE(root->findChild<QListView*>("lst_a"), nullptr);
    EXPECT_EQ(root->findChild<QListView*>("lst_b"), nullptr);
    ASSERT_NE(root->findChild<QWidget*>("lst_b"), nullptr);
    EXPECT_EQ(root->findChild<QWidget*>("lst_b")->minimumWidth(), 140);
    EXPECT_EQ(root->findChild<QLabel*>("txt_title")->text(), QStringLiteral("页面 ①"));

    wnd.ShowWindow(SW_SHOWNORMAL);
    pages->setCurrentIndex(1);
    auto* view = root->findChild<QListView*>("lst_b");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(root->findChildren<QWidget*>("lst_b").size(), 1);
    EXPECT_EQ(view->minimumWidth(), 140);
    EXPECT_TRUE(view->uniformItemSizes());
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_GE(view->parentWidget()->layout()->indexOf(view), 0);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(root->findChild<QLabel*>("txt_b")->text(), QStringLiteral("已使用"));

    QStringListModel names({QStringLiteral("G1"), QStringLiteral("G2")});
    view->setModel(&names);
    wnd.events.clear();
    emit view->doubleClicked(names.index(1));
    ASSERT_EQ(wnd.events.size(), 1u);
    EXPECT_EQ(wnd.events[0].kind, EventKind::DoubleClick);
    EXPECT_EQ(wnd.events[0].sender, "lst_b");
    EXPECT_EQ(wnd.events[0].index, 1);

    // Showing the page again makes nothing new.
    pages->setCurrentIndex(0);
    pages->setCurrentIndex(1);
    EXPECT_EQ(root->findChild<QListView*>("lst_b"), view);
    view->setModel(nullptr);
}

}  // namespace
