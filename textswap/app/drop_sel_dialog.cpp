/*
 * Shows one kind of history from the settings in a list and ends as a modal dialog with the chosen
 * text. WM_INITDIALOG reaches OnInitDialog, which fills lb_records; each row shows the entry with
 * its whitespace runs collapsed and keeps the full entry as item data. A double-click on a row
 * copies that data into selectedText and ends with IDOK; btn_close ends with IDCANCEL.
 */
#include "drop_sel_dialog.h"

#include <QListWidget>

using namespace textswap;

using namespace uikit;

std::vector<std::wstring> CDropselDriver::EntriesOf(const CYamlConfig& settings, int kind) {
    // Kind 1 picks the search texts; any other kind, 2 included, picks the replacement texts,
    // returned as a copy in stored order.
    return kind == 1 ? settings.searchTexts : settings.replaceTexts;
}

CDropSelDlg::CDropSelDlg(const CYamlConfig* settings, int kind)
    : SHostDialog("LAYOUT:XML_SELDROPWND"), kind(kind), settings_(settings) {}

void CDropSelDlg::OnInitDialog() {
    auto* list = qobject_cast<QListWidget*>(FindControl("lb_records", ControlKind::ListControl).widget());
    if (!list || !settings_) return;
    for (const std::wstring& entry : EntriesOf(*settings_, kind)) {
        // A multi-line text shows on one row; the whole text is what a double-click gives.
        auto* item = new QListWidgetItem(QString::fromStdWString(entry).simplified(), list);
        item->setData(Qt::UserRole, QString::fromStdWString(entry));
        item->setToolTip(QString::fromStdWString(entry));
    }
}

bool CDropSelDlg::HandleEvent(const UiEvent& event) {
    if (event.kind == EventKind::Command && event.sender == "btn_close") {
        EndDialog(IDCANCEL);
        return true;
    }
    if (event.kind == EventKind::DoubleClick && event.sender == "lb_records" && event.index >= 0) {
        auto* list = qobject_cast<QListWidget*>(FindControl("lb_records").widget());
        if (QListWidgetItem* item = list ? list->item(event.index) : nullptr) {
            selectedText = item->data(Qt::UserRole).toString().toStdWString();
            EndDialog(IDOK);
        }
        return true;
    }
    return false;
}

bool CDropSelDlg::ProcessWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_INITDIALOG) return false;
    OnInitDialog();
    result = 1;
    return true;
}
