// The start-up, the controls, the remark bar and the shutdown of varsift's main window.
#include "main_frame_driver.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QListView>
#include <QStackedWidget>
#include <QTreeView>
#include <thread>

#include "elided_label.h"
#include "foundation/carried_resources.h"
#include "foundation/path_utils.h"
#include "foundation/version.h"
#include "loading_animation.h"
#include "name_column_width.h"
#include "name_list_model.h"
#include "name_tip_delegate.h"
#include "tab_header_binder.h"
#include "uikit/app.h"

using namespace foundation;
using namespace varsift;

using uikit::ControlKind;

CMainFrameDriver::CMainFrameDriver() = default;

// The remarks, the settings, the engine and the task queue go in this order; the threads
// were stopped by Shutdown before.
CMainFrameDriver::~CMainFrameDriver() {
    remarks.reset();
    config.reset();
    engine.reset();
    taskQueue.reset();
}

void CMainFrameDriver::OnInit() {
    config = std::make_shared<CYamlConfig>();
    config->Init(g_app.dataDir);
    // ApplySavedSize follows Init, because it uses the settings just read.
    ApplySavedSize();
    remarks = std::make_shared<CVarUseDriver>();
    engine = std::make_shared<CSearchVar>();
    CSearchVarImpl& impl = *engine->impl;
    const unsigned threads = PlThreadGroup::VarsiftThreadCount(std::thread::hardware_concurrency());
    // The rules are loaded only when the worker group started; otherwise workersReady stays false
    // and LoadConfig is not called.
    workersReady = impl.group.StartFor(&impl, threads);
    if (workersReady) impl.LoadConfig();
    // userData is set together with the callback, so OnSearchEvent gets this driver back as its
    // user argument.
    impl.userData = this;
    impl.callback = &CMainFrameDriver::OnSearchEvent;
    taskQueue = std::make_shared<epool::c_epool>();
    // The carried runtime and plug-in files are unpacked before the plug-in host loads from the
    // same data folder.
    UnpackRuntimeAndPlugin();
    impl.pluginHost.LoadAll(g_app.dataDir);
}

void CMainFrameDriver::BindControls() {
    tabVar = hwnd->FindControl("tab_var", ControlKind::TabControl);
    loadingPanel = hwnd->FindControl("win_loading", ControlKind::Panel);
    loadingImage = hwnd->FindControl("img_loading", ControlKind::Label);
    loadingText = hwnd->FindControl("txt_loading", ControlKind::Label);
    stopButton = hwnd->FindControl("but_stop", ControlKind::Button);
    pathCombo = hwnd->FindControl("cbx_path", ControlKind::ComboBox);
    rangeMinEdit = hwnd->FindControl("edit_range_min", ControlKind::Edit);
    rangeMaxEdit = hwnd->FindControl("edit_range_max", ControlKind::Edit);
    notesCheck = hwnd->FindControl("ck_include_notes", ControlKind::CheckBox);
    iniCheck = hwnd->FindControl("ck_include_ini", ControlKind::CheckBox);
    csvCheck = hwnd->FindControl("ck_include_csv", ControlKind::CheckBox);
    xlsCheck = hwnd->FindControl("ck_include_xls", ControlKind::CheckBox);
    stateText = hwnd->FindControl("tt_bar_state", ControlKind::Label);
    varTree = hwnd->FindControl("tv_var_info", ControlKind::TreeView);
    remarkText = hwnd->FindControl("text_varuse_remark", ControlKind::Label);
    remarkTimeText = hwnd->FindControl("text_varuse_time", ControlKind::Label);
    versionText = hwnd->FindControl("tt_bar_version", ControlKind::Label);
    BindCaptionButtons();

    // Digits only, at most four of them.
    for (uikit::CtrlRef* edit : {&rangeMinEdit, &rangeMaxEdit}) {
        if (auto* line = qobject_cast<QLineEdit*>(edit->widget())) {
            // The validator is a child of the line edit, so it is freed with it.
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), line));
        }
    }

    if (auto* pages = qobject_cast<QStackedWidget*>(tabVar.widget())) {
        // The pages are widened to the widest name before the binder links each tab's header
        // button to its page index.
        FitPagesToWidestName(*pages);
        tabBinder = std::make_unique<STabCtrlHeaderBinder>(pages);
        for (int tab = 0; tab < kVarPageCount; ++tab) {
            auto* header = qobject_cast<QAbstractButton*>(
                hwnd->FindControl(kVarPages[static_cast<std::size_t>(tab)].header, ControlKind::RadioButton).widget());
            tabBinder->Bind(header, tab);
        }
    }

    // Every page's models from the start (a search fills them all); a page's views are made
    // when the page is first shown, and get their models then.
    useLists.clear();
    // The models are children of the window widget, so they exist before any view and are freed
    // with the window.
    QObject* modelOwner = hwnd->Widget();
    for (int tab = 0; tab < kVarPageCount; ++tab) {
        const VarPage& page = kVarPages[static_cast<std::size_t>(tab)];
        PageViews& lists = pageLists[static_cast<std::size_t>(tab)];
        if (page.unusedList) lists.unusedModel = new NameListModel(modelOwner);
        if (page.usedList) lists.usedModel = new NameListModel(modelOwner);
    }
    // Only the page shown at start is bound now; the other pages bind when currentChanged first
    // shows them.
    BindPageLists(tabVar.CurrentIndex());
    if (auto* pages = qobject_cast<QStackedWidget*>(tabVar.widget())) {
        // The connection's context is the stack, so the connection ends when the stack is
        // destroyed.
        QObject::connect(pages, &QStackedWidget::currentChanged, pages, [this](int tab) { BindPageLists(tab); });
    }

    if (auto* tree = qobject_cast<QTreeView*>(varTree.widget())) {
        // A double-click opens the file; file rows are expanded and collapsed by their arrow.
        tree->setExpandsOnDoubleClick(false);
        // Long paths keep their start and their file name.
        tree->setTextElideMode(Qt::ElideMiddle);
        // The tree gets its adapter here, which OnTreeDoubleClick and OnTreeRightClick later find
        // as the tree's model.
        CTreeVarInfoAdapter::SetOnTree(tree, std::make_unique<CTreeVarInfoAdapter>());
    }
    loadingAnimation = std::make_unique<LoadingAnimation>(qobject_cast<QLabel*>(loadingImage.widget()));
    // Frame 0 is shown now, so the overlay has an image before the first tick.
    loadingAnimation->ShowFrame(0);
    hwnd->DragAcceptFiles(true);
}

void CMainFrameDriver::BindPageLists(int tab) {
    // Tabs out of range are ignored.
    if (tab < 0 || tab >= kVarPageCount) return;
    const VarPage& page = kVarPages[static_cast<std::size_t>(tab)];
    PageViews& lists = pageLists[static_cast<std::size_t>(tab)];
    auto bind = [this](const char* name, QListView*& view, NameListModel* model) {
        // A page without that list, a view already bound or a missing model is skipped, so binding
        // a page again changes nothing.
        if (!name || view || !model) return;
        view = qobject_cast<QListView*>(hwnd->FindControl(name, ControlKind::ListControl).widget());
        if (!view) return;
        view->setModel(model);
        // The delegate is a child of the view and is freed with it.
        view->setItemDelegate(new NameTipDelegate(view));
        view->setSelectionMode(QAbstractItemView::SingleSelection);
    };
    // Read before binding, so the selection connection and the useLists entry are made once per
    // used view.
    const bool usedBound = lists.used != nullptr;
    bind(page.unusedList, lists.unused, lists.unusedModel);
    bind(page.usedList, lists.used, lists.usedModel);
    if (QListView* used = lists.used; used && !usedBound) {
        useLists.push_back(used);
        // selectionModel exists only after setModel, so this follows the bind above. An invalid
        // index gives row -1.
        QObject::connect(used->selectionModel(), &QItemSelectionModel::currentChanged, used,
                         [this, used](const QModelIndex& current, const QModelIndex& previous) {
                             OnListSelChanged(used, current.row(), previous.row());
                         });
    }
}

void CMainFrameDriver::RestoreRequest() {
    // A search left running at the last close does not carry over into a restored request.
    searching = false;
    std::size_t selected = 0;
    for (std::size_t i = 0; i < config->searchDirs.size(); ++i) {
        pathCombo.AddItem(config->searchDirs[i]);
        // Of several equal entries the last one wins; with no match, index 0 stays selected.
        if (config->searchDirs[i] == config->openDefaultDir) selected = i;
    }
    rangeMinEdit.SetText(std::to_wstring(config->rangeMin));
    rangeMaxEdit.SetText(std::to_wstring(config->rangeMax));
    // With no saved folders the combo holds no items, 0 is not greater than 0, and nothing is
    // selected.
    if (static_cast<std::size_t>(pathCombo.ItemCount()) > selected)
        pathCombo.SetCurrentIndex(static_cast<int>(selected));
    notesCheck.SetChecked(config->notes);
    iniCheck.SetChecked(config->ini);
    csvCheck.SetChecked(config->csv);
    xlsCheck.SetChecked(config->xls);
    versionText.SetText(L"Ver." + GetVersionText());
    // A path given on the command line replaces the combo text and starts a search at once.
    if (!g_app.commandLine.empty()) {
        pathCombo.SetText(g_app.commandLine);
        StartSearch();
    }
}

void CMainFrameDriver::ShowRemark(const std::wstring& content, const std::wstring& time) {
    // A long remark is cut with "…" to the bar's width; its tip holds it whole.
    SetElidedText(remarkText, L"占用说明: " + content);
    remarkTimeText.SetText(L"时间: " + time);
}

QTreeView* CMainFrameDriver::Tree() const { return qobject_cast<QTreeView*>(varTree.widget()); }

void CMainFrameDriver::SelectTreeItem(const QModelIndex& item) {
    QTreeView* tree = Tree();
    if (!tree || !tree->selectionModel()) return;
    // Blocking the selection model's signals keeps selection handlers from running; the view also
    // repaints on those signals, so the viewport is updated by hand.
    const QSignalBlocker quiet(tree->selectionModel());
    tree->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    tree->viewport()->update();
}

uikit::WindowState CMainFrameDriver::SavedWindowState() const {
    // Before OnInit the settings are not read, so a default state is returned.
    return config ? uikit::StoredState(*config) : uikit::WindowState{};
}

void CMainFrameDriver::SaveWindowState(int windowWidth, int windowHeight) {
    // Without settings nothing is stored.
    if (config) uikit::StoreStateAtClose(*config, windowState, windowWidth, windowHeight);
}

void CMainFrameDriver::Shutdown() {
    // The flag makes a second call return at once.
    if (shutDown_) return;
    shutDown_ = true;
    // The worker group stops first; then the queue is stopped, its events are closed, and it is
    // drained with a callback that ignores each item left.
    if (engine) engine->impl->group.Stop();
    // Without a task queue, as when OnInit never ran, only the worker stop happens.
    if (!taskQueue) return;
    taskQueue->stop();
    taskQueue->close_events();
    taskQueue->drain([](int, int) {});
}

void CMainFrameDriver::Browse() {
    const std::wstring folder = BrowseForFolder(hwnd, config ? config->openDefaultDir : std::wstring());
    // An empty result, such as a cancelled picker, changes nothing.
    if (folder.empty()) return;
    // The chosen folder becomes the start of the next browse.
    if (config) config->openDefaultDir = folder;
    pathCombo.SetText(folder);
}

void CMainFrameDriver::OnDropFiles(const uikit::DropFiles& drop) {
    // Any paths after the first are ignored.
    if (!drop.paths.empty()) pathCombo.SetText(drop.paths.front());
}
