// The main window's remark bar with a remark saved through the remark dialog, typed as a
// user types it: a remark longer than the bar is shown cut with "…" and whole in the bar's
// tip; one that fits is shown whole, without a tip. Screenshot in build/screenshots/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include "main_frame_wnd.h"
#include "support/screenshot.h"
#include "support/varsift_driving.h"
#include "support/varsift_version.h"
#include "uikit/host_dialog.h"
#include "uikit/test_hooks.h"

using namespace uikit;

namespace {

const std::wstring kLongRemark =
    L"记录玩家每日签到的累计积分，每签到一次加一分，连续签满七天可在城主处兑换奖励；"
    L"每周一零点由定时脚本清零，请勿在其他脚本中改动此变量，如需调整请先联系负责签到活动的同事确认后再修改 (G12)";

// The tip a person gets when the mouse rests on the label; empty when none shows.
std::wstring TipOf(QLabel* label) {
    // An earlier tip fades out first; its text would still be read until it has gone.
    QToolTip::hideText();
    EXPECT_TRUE(testhooks::ProcessEventsUntil([] { return !QToolTip::isVisible(); }));
    const QPoint centre = label->rect().center();
    QHelpEvent hover(QEvent::ToolTip, centre, label->mapToGlobal(centre));
    QApplication::sendEvent(label, &hover);
    const std::wstring tip = QToolTip::isVisible() ? QToolTip::text().toStdWString() : std::wstring();
    QToolTip::hideText();
    return tip;
}

class VarsiftRemarkTipTest : public VarsiftVersionTest {
protected:
    // Saves remark for G12 through the remark dialog.
    static void SaveRemark(CMainFrameWnd& w, const std::wstring& remark) {
        testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
            TypeInto(dialog, "ed_remark", remark);
            ClickButton(dialog, "btn_ok");
            return IDCANCEL;  // ignored: the dialog ended itself
        });
        PickFromG12Menu(w, 2000);
        QApplication::processEvents();
    }
};

TEST_F(VarsiftRemarkTipTest, ALongRemarkIsCutWithAMarkAndShownWholeInItsTip) {
    const struct {
        const char* what;
        std::wstring remark;
        bool cut;
    } cases[] = {
        {"long", kLongRemark, true},
        // After a long one: the tip must go as well.
        {"short", L"签到积分", false},
    };
    RunOnVersion(MakeVersion("version"), [&](CMainFrameWnd& w) {
        auto* label = qobject_cast<QLabel*>(w.remarkText.widget());
        ASSERT_NE(label, nullptr);
        for (const auto& c : cases) {
            SaveRemark(w, c.remark);
            const std::wstring whole = L"占用说明: " + c.remark;
            const std::wstring shown = label->text().toStdWString();
            if (c.cut) {
                ASSERT_FALSE(shown.empty()) << c.what;
                EXPECT_EQ(shown.back(), L'…') << c.what;
                EXPECT_GT(shown.size(), 10u) << c.what;
                EXPECT_EQ(whole.substr(0, shown.size() - 1), shown.substr(0, shown.size() - 1)) << c.what;
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
                EXPECT_EQ(TipOf(label), whole) << c.what;
                EXPECT_TRUE(SaveScreenshot(w, std::string(TOOLS_BINARY_DIR) + "/screenshots/varsift_long_remark.png"));
            } else {
                EXPECT_EQ(shown, whole) << c.what;
                EXPECT_EQ(TipOf(label), L"") << c.what;
            }
        }
    });
}

TEST_F(VarsiftRemarkTipTest, AWiderWindowShowsMoreOfALongRemark) {
    RunOnVersion(MakeVersion("version"), [&](CMainFrameWnd& w) {
        auto* label = qobject_cast<QLabel*>(w.remarkText.widget());
        ASSERT_NE(label, nullptr);
        SaveRemark(w, kLongRemark);
        const int narrowShown = label->text().size();
        const int wider = w.GetWindowRect().width + 300;
        w.ResizeWindow(wider, w.GetWindowRect().height);
        ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return w.GetWindowRect().width == wider; }));
        QApplication::processEvents();
        EXPECT_GT(label->text().size(), narrowShown);
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
        EXPECT_EQ(TipOf(label), L"占用说明: " + kLongRemark);
    });
}

}  // namespace
