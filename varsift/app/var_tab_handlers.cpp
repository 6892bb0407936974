// The thirty variable pages of varsift's main window: filling a page once per search, a used
// name's hits and remark, the context menu of a used name and the rename it leads to.
#include <QItemSelectionModel>
#include <QListView>
#include <QTreeView>
#include <algorithm>
#include <unordered_set>

#include "main_frame_driver.h"
#include "name_list_model.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "uikit/menu.h"
#include "uikit/message_box.h"
#include "remark_dialog.h"
#include "rename_outcome.h"
#include "replace_dialog.h"

using namespace varsift;

namespace {

// Item ids compared with what TrackPopupMenu returns for the used-name context menu; any other
// result, including a dismissed menu, does nothing.
constexpr int kMenuRemark = 2000;
constexpr int kMenuRename = 2001;

// The hit map's key of a shown name: every unit cut to its low byte.
std::string LowBytes(const std::wstring& name) {
    // Keys in hitMap are narrow, so each wide unit keeps only its low byte, e.g. 0x0141 becomes
    // 0x41.
    std::string key(name.size(), '\0');
    std::transform(name.begin(), name.end(), key.begin(), [](wchar_t c) { return static_cast<char>(c & 0xFF); });
    return key;
}

// Null when there is no list or its model is not a NameListModel; callers then do nothing.
NameListModel* ModelOf(QListView* list) { return list ? dynamic_cast<NameListModel*>(list->model()) : nullptr; }

}  // namespace

int CMainFrameDriver::UsedListPage(const QWidget* list) const {
    if (!list) return -1;
    // Linear search over the pages' used lists; -1 when the widget is none of them.
    for (int tab = 0; tab < kVarPageCount; ++tab) {
        if (pageLists[static_cast<std::size_t>(tab)].used == list) return tab;
    }
    return -1;
}

DisplayMap* CMainFrameDriver::DisplayMapOf(int tab) {
    // Only the display pages, tabs 20 to 24, have a map; FillTab dereferences the result for those
    // pages only.
    switch (tab) {
        case 20: return &nsMap;
        case 21: return &ssMap;
        case 22: return &humanMap;
        case 23: return &globalMap;
        case 24: return &guildMap;
        default: return nullptr;
    }
}

const std::vector<VarHit>* CMainFrameDriver::HitsOfName(const std::wstring& name, DisplayMap* displayMap) const {
    // A display map is keyed by the shown wide text itself; without one the name goes to hitMap
    // through LowBytes. The returned pointer stays valid only until that map changes.
    if (displayMap) {
        auto it = displayMap->find(name);
        return it == displayMap->end() ? nullptr : &it->second;
    }
    auto it = hitMap.find(LowBytes(name));
    return it == hitMap.end() ? nullptr : &it->second;
}

void CMainFrameDriver::FillTab(int tab) {
    if (tab < 0 || tab >= kVarPageCount) return;
    // Each page builds at most once until filledTabs is cleared; the empty page is marked filled
    // but builds nothing.
    if (std::find(filledTabs.begin(), filledTabs.end(), tab) != filledTabs.end()) return;
    filledTabs.push_back(tab);
    const VarPage& page = kVarPages[static_cast<std::size_t>(tab)];
    PageViews& views = pageLists[static_cast<std::size_t>(tab)];
    if (page.kind == VarPageKind::Range) {
        PageLists lists = BuildRangePage(tab, rangeMin, rangeEnd, hitMap);
        if (views.unusedModel) views.unusedModel->SetNames(std::move(lists.unused));
        if (views.usedModel) views.usedModel->SetNames(std::move(lists.used));
    } else if (page.kind == VarPageKind::Display) {
        // The page's display map is rebuilt from this variable's hits and replaced whole, so texts
        // from an earlier search do not remain.
        auto hits = hitMap.find(page.displayVar);
        DisplayPage display = BuildDisplayPage(hits == hitMap.end() ? nullptr : &hits->second);
        *DisplayMapOf(tab) = std::move(display.map);
        if (views.usedModel) views.usedModel->SetNames(std::move(display.names));
    }
}

void CMainFrameDriver::OnListSelChanged(QListView* list, int newRow, int oldRow) {
    if (newRow == oldRow) return;
    NameListModel* model = ModelOf(list);
    // The last row is the empty item every list ends with, so it, and any row past the model,
    // never shows hits.
    if (!model || !(newRow < model->rowCount() - 1)) return;
    const std::wstring name = model->Name(newRow);
    if (!name.empty()) ShowHits(name, list);
}

void CMainFrameDriver::ShowHits(const std::wstring& name, QListView* list) {
    // Only one used list across all pages keeps a selection at a time.
    for (QListView* other : useLists) {
        if (other != list && other->selectionModel()) other->selectionModel()->clear();
    }
    // The current tab picks the map: a display tab searches its display map, any other tab
    // searches hitMap. An unknown name leaves the tree and remark as they were.
    const std::vector<VarHit>* hits = HitsOfName(name, DisplayMapOf(tabVar.CurrentIndex()));
    if (!hits) return;
    FileHitMap byFile;
    // Groups hits by file; within a file they keep their arrival order.
    for (const VarHit& hit : *hits) byFile[hit.file].push_back(hit);
    auto adapter = std::make_unique<CTreeVarInfoAdapter>();
    adapter->SetHits(std::move(byFile), this);
    CTreeVarInfoAdapter::SetOnTree(Tree(), std::move(adapter));
    const Remark remark = remarks->GetRemark(name);
    ShowRemark(remark.content, remark.createdAt);
}

void CMainFrameDriver::OnListContextMenu(QListView* list, int row) {
    NameListModel* model = ModelOf(list);
    // Same bounds as the selection handler: the trailing empty item gets no menu.
    if (!model || row < 0 || row >= model->rowCount() - 1) return;
    const std::wstring name = model->Name(row);
    if (name.empty()) return;
    switch (uikit::TrackPopupMenu("SMENU:MENU_RLC", hwnd)) {
        case kMenuRemark: {
            const RemarkDialogResult result = RunRemarkDialog(hwnd, versionDir, name);
            // A cancelled dialog or an empty remark stores nothing; after a failed save the remark
            // shown stays unchanged.
            if (!result.accepted || result.remark.empty()) return;
            const SetRemarkResult stored = remarks->SetRemark(name, result.remark);
            if (stored.ok) {
                ShowRemark(result.remark, stored.createdAt);
            } else {
                uikit::SMessageBox(hwnd, kRemarkSaveFailedText, kMessageCaption, uikit::MB_USERICON);
            }
            return;
        }
        case kMenuRename: {
            const ReplaceDialogResult result = RunReplaceDialog(hwnd, versionDir, name);
            if (result.accepted) ApplyRename(result.kind, result.sourceName, result.rules);
            return;
        }
        default: return;
    }
}

void CMainFrameDriver::ApplyRename(VarKind kind, const std::wstring& name, const std::vector<RenameRule>& rules) {
    DisplayMap* displayMap = nullptr;
    // Kinds 7 to 11 pick the display maps in the same order as tabs 20 to 24; any other kind looks
    // the name up in hitMap.
    switch (kind) {
        case 7: displayMap = &nsMap; break;
        case 8: displayMap = &ssMap; break;
        case 9: displayMap = &humanMap; break;
        case 10: displayMap = &globalMap; break;
        case 11: displayMap = &guildMap; break;
        default: break;
    }
    const std::vector<VarHit>* hits = HitsOfName(name, displayMap);
    if (!hits) return;
    std::vector<std::u16string> files;
    // Each file is passed once, in the order of its first hit.
    std::unordered_set<std::wstring> seen;
    for (const VarHit& hit : *hits) {
        if (seen.insert(hit.file).second) files.push_back(platform::Utf16Path(hit.file));
    }
    std::vector<std::u16string> unchanged;
    engine->impl->ReplaceVar(files, rules, &unchanged);
    std::vector<std::wstring> unchangedPaths;
    for (const std::u16string& file : unchanged) unchangedPaths.push_back(platform::WidePath(file));
    // A partial rename is a fault the user must act on, so it does not look like the completion.
    const uikit::UINT icon = unchanged.empty() ? uikit::MB_USERICON : uikit::MB_ICONERROR;
    uikit::SMessageBox(hwnd, RenameOutcomeText(unchangedPaths), kMessageCaption, icon);
}
