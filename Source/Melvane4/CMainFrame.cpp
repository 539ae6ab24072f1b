/*
 * Runs the main window: it builds the MDI area, toolbox, palettes, console and status bar, and
 * switches them as documents come and go. The constructor makes the bare Qt widgets, and OnCreate
 * adds the tool windows and the hooks that let other classes reach them. From then on
 * OnSubWindowActivated drives most changes, choosing the toolbox mode, the menu bar and which
 * status bar is visible. Menus are built once per id and kept in m_menuCache. OnClose saves the
 * layout that ShowMainWindow and OnShowWindow restore, and the destructor withdraws the hooks
 * before it frees what they use.
 */
#include "CMainFrame.h"

#include "CAutosave.h"

#include "AfxState.h"
#include "CBlueTabBar.h"
#include "CCmdUI.h"
#include "CDialogUndoRedo.h"
#include "CEMFFrame.h"
#include "CJXMiniConsole.h"
#include "CMelvane4App.h"
#include "CMenu.h"
#include "CMelvane4Doc.h"
#include "CPaletteManager.h"
#include "CPaletteSelectorDlg.h"
#include "CPaletteWindows.h"
#include "CTaskDlg.h"
#include "CStatusBarMac.h"
#include "CToolSearchModel.h"
#include "CToolSearchWidget.h"
#include "CWelcomeDlg.h"
#include "CZoomWnd.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtMdiArea.h"
#include "Document/CView.h"
#include "Themes/CurrentTheme.h"
#include "Themes/CTheme.h"
#include "JXQtTaskEvent.h"
#include "MenuDefinitions.h"
#include "Options/IPropertiesOwner.h"
#include "WinApi/MainMenuBar.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUrl>

namespace jx {

namespace {

constexpr UINT kMainFrameActive = 1;
constexpr UINT kMainFrameInactive = 0;

// A plain function, so that it can be registered as the menu bar loader; a main window of another
// class is ignored.
void MainFrameMenuBarLoader(CWnd* mainWindow, UINT menuId)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(mainWindow))
        frame->LoadMenuBar(menuId);
}

// Every pop-up of a menu, sub-menus included, runs the frame's command-UI
// pass when it opens, so a row shows the state of the moment it is seen.
void MainFrameUpdateOnShow(CMainFrame* frame, CMenu* menu)
{
    // The frame is the connection's context object, so Qt drops the connection when the frame is
    // destroyed. Calling this twice for one menu would run the pass twice per opening.
    QObject::connect(menu, &QMenu::aboutToShow, frame,
                     [frame, menu] { frame->OnInitMenuPopup(menu, 0, FALSE); });
    for (QAction* action : menu->actions())
        if (auto* sub = dynamic_cast<CMenu*>(action->menu()))
            MainFrameUpdateOnShow(frame, sub);
}

// Score editing, with or without the second splitter layout.
bool MainFrameIsScoreMode(int mode) { return mode == CMainFrame::modeScore || mode == CMainFrame::modeScoreSplit; }

} // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

bool MainFrameAcceptsDrop(Qt::DropAction action, bool hasUrls) { return action == Qt::CopyAction && hasUrls; }

CMainFrame::CMainFrame() : QMainWindow(nullptr)
{
    // The loader is registered and the frame announced as main window before any widget is built.
    // The destructor undoes both.
    SetMainMenuBarLoader(&MainFrameMenuBarLoader);
    AfxGetModuleState()->m_pMainWnd = this;
    // The frame is its own handle and its own widget, because it is a CWnd and a QMainWindow in
    // one object.
    m_hWnd = this;
    m_pWindowWidget = this;
    SetUpForm();
    // This has to follow SetUpForm, which creates m_mdiArea.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* subWindow) { OnSubWindowActivated(subWindow); });
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAcceptDrops(true);
    m_mdiArea->setActivationOrder(QMdiArea::StackingOrder);
    if (CTheme* theme = GetCurrentTheme())
        m_statusBar->setStyleSheet(theme->StatusBarStyleSheet());
    JXQtActionManager::Instance();
}

CMainFrame::~CMainFrame()
{
    // The bar lets go of the cached menus before they are deleted. The cache owns them, and the
    // bar merely shows their actions.
    if (menuBar() != nullptr)
        menuBar()->clear();
    for (auto& [id, menus] : m_menuCache)
        qDeleteAll(menus);
    m_menuCache.clear();
    SetMainMenuBarLoader(nullptr);
    // The ribbon exists only once OnCreate has run, so a frame that was never created has no
    // toolbox hooks to remove.
    if (m_pRibbon != nullptr)
        InstallViewToolboxHooks(false);
    m_pUndoRedoList.reset();
    // The custom tools' dialogs go while their parent still stands.
    CPaletteManager::Instance().DetachPaletteWindows(this);
    if (m_pPaletteSelector != nullptr) {
        // Both hooks hold plain pointers, one to the selector and one to this frame. They are
        // cleared before the selector is freed, so that a late call cannot reach a dead object.
        SetSymbolSelectionShower({});
        CMelvane4Doc::SetLastScoreClosedHook({});
        m_pPaletteSelector.reset();
    }
    if (m_pScanWindow != nullptr) {
        CZoomWnd::SetContextMenuSource({});
        m_pScanWindow.reset();
    }
    m_pMiniConsole.reset();
    // The pointers are cleared only while they still name this frame; a main window registered
    // since then keeps its place.
    if (AfxGetModuleState()->m_pMainWnd == this)
        AfxGetModuleState()->m_pMainWnd = nullptr;
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    // Base class destructors run after this body, so the handle and widget pointers are dropped
    // first and no longer lead to this object.
    UnbindHandle();
    m_hWnd = nullptr;
    m_pWindowWidget = nullptr;
}

void CMainFrame::SetUpForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CMainFrame"));
    // A starting size only: ShowMainWindow replaces it with the saved geometry or the screen's
    // free area.
    resize(840, 583);
    m_centralWidget = new QWidget(this);
    m_centralWidget->setObjectName(QStringLiteral("centralwidget"));
    m_horizontalLayout = new QHBoxLayout(m_centralWidget);
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_mdiArea = new JXQtMdiArea(m_centralWidget);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setFrameShape(QFrame::StyledPanel);
    m_mdiArea->setFrameShadow(QFrame::Raised);
    m_horizontalLayout->addWidget(m_mdiArea);
    setCentralWidget(m_centralWidget);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusbar"));
    setStatusBar(m_statusBar);
    setWindowTitle(QString());
}

// ---- Frame ------------------------------------------------------------------------------

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // The handle is bound before the base class goes on with loading the frame; the destructor
    // releases it with UnbindHandle.
    BindHandle();
    return CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

// Order matters here. The console comes first because it is disabled further down, the ribbon
// comes before its pages, and the palette hook is set before the scan window exists, which is why
// that hook tests its pointers. Returning 0 lets the creation continue.
int CMainFrame::OnCreate(LPCREATESTRUCT /*cs*/)
{
    CreateMiniConsole();
    m_pRibbon = new CBlueTabBar(this);
    addToolBar(Qt::TopToolBarArea, m_pRibbon);
    BuildToolboxPages();
    // The toolbox starts without a document: the console waits for one.
    m_pMiniConsole->SetEnabled(false);
    InstallViewToolboxHooks(true);
    InstallPaletteWindows();
    CPaletteManager& palette = CPaletteManager::Instance();
    palette.CreatePaletteBars(this);
    // False reads the recent tools back; OnClose passes true to save them.
    palette.SerializeRecentTools(false);
    CreatePaletteSelector();
    CreateScanWindow();
    m_pToolSearch = new CToolSearchWidget(m_statusBar);
    m_pToolSearch->SetModel(GetToolSearchModel());
    m_pToolSearch->setMaximumWidth(250);
    m_statusBar->insertWidget(0, m_pToolSearch);
    // The typed text is kept in the frame, so that SetStatusBarWidget can carry it over to another
    // frame's search field.
    connect(m_pToolSearch->GetLineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { m_toolSearchText = text; });
    palette.UpdateRecentBar(true);
    SetToolboxMode(modeNone, true);
    m_nToolboxMode = modeNone;
    m_pUndoRedoList = std::make_unique<CDialogUndoRedo>(this);
    if (m_pUndoRedoList->Create(CDialogUndoRedo::kTemplateId, this))
        m_pUndoRedoList->ShowWindow(SW_HIDE);
    JXQtActionManager::Instance()->UpdateAllActions();
    FilterQtEvents({QEvent::Close, QEvent::Show});
    return 0;
}

void CMainFrame::CreatePaletteSelector()
{
    m_pPaletteSelector = std::make_unique<CPaletteSelectorDlg>(this);
    m_pPaletteSelector->Create(0U, this);
    SetPaletteSelector(m_pPaletteSelector.get());
    CPaletteSelectorDlg* selector = m_pPaletteSelector.get();
    // The selector is captured as a plain pointer, which holds as long as the destructor clears
    // this hook before resetting m_pPaletteSelector.
    SetSymbolSelectionShower([selector] { selector->ShowWindow(SW_SHOW); });
    CMelvane4Doc::SetLastScoreClosedHook([this] {
        if (m_pPaletteSelector != nullptr)
            m_pPaletteSelector->ShowWindow(SW_HIDE);
        // The Scan View Window belongs to score documents: with the last
        // one it drops its image and goes.
        if (m_pScanWindow != nullptr) {
            // The window outlives the document, so its image and owner view are taken away before
            // it is hidden and nothing of the closed score is kept.
            m_pScanWindow->SetImage(nullptr, 0);
            m_pScanWindow->SetOwnerView(nullptr);
            m_pScanWindow->SetOpen(0);
            m_pScanWindow->ShowWindow(SW_HIDE);
        }
    });
}

void CMainFrame::CreateMiniConsole()
{
    m_pMiniConsole = std::make_unique<CJXMiniConsole>(this);
    m_pMiniConsole->Create(0U, this);
}

void CMainFrame::CreateScanWindow()
{
    m_pScanWindow = std::make_unique<CZoomWnd>(this);
    m_pScanWindow->Create(0U, this);
    m_pScanWindow->ShowWindow(SW_HIDE);
    SetScanViewWindow(m_pScanWindow.get());
    // The menu handed out still belongs to m_menuCache, so the receiver must not delete it. Null
    // means that the table has no menu for this id.
    CZoomWnd::SetContextMenuSource([this]() -> QMenu* {
        const QList<CMenu*> menus = GetMenus(CZoomWnd::kContextMenu);
        return menus.isEmpty() ? nullptr : menus.front();
    });
}

CToolSearchModel* CMainFrame::GetToolSearchModel()
{
    // Made on the first request and then shared, so callers receive the same model each time.
    if (m_pToolSearchModel == nullptr)
        m_pToolSearchModel = new CToolSearchModel(this);
    return m_pToolSearchModel;
}

void CMainFrame::OnShowWindow(BOOL bShow, UINT /*nStatus*/)
{
    // The settings object may be null; the console is then left as it is.
    IPropertiesOwner* options = *GetSettingsApp();
    if (bShow && m_pMiniConsole != nullptr && options != nullptr)
        m_pMiniConsole->Show(options->GetBool(CJXMiniConsole::kOptionShown) != FALSE);
}

void CMainFrame::OnClose()
{
    if (IPropertiesOwner* options = *GetSettingsApp()) {
        const QByteArray geometry = saveGeometry();
        options->SetBinary(kOptionGeometry, std::vector<BYTE>(geometry.begin(), geometry.end()));
        if (m_pMiniConsole != nullptr) {
            // The shown flag is written in either case, but the geometry only for a visible
            // console. Closing with a hidden console thus keeps the position saved earlier.
            options->SetBool(CJXMiniConsole::kOptionShown, m_pMiniConsole->IsShown());
            if (m_pMiniConsole->IsShown()) {
                const QByteArray console = m_pMiniConsole->SaveGeometry();
                options->SetBinary(CJXMiniConsole::kOptionGeometry, std::vector<BYTE>(console.begin(), console.end()));
            }
        }
    }
    CPaletteManager::Instance().SerializeRecentTools(true);
    // The base class comes last, because the geometry above has to be read while the windows still
    // stand.
    CMDIFrameWnd::OnClose();
}

// Gives the free area of the primary screen, not the inside of this window, and an empty rectangle
// when there is no screen.
void CMainFrame::GetClientRect(LPRECT rect) const
{
    *rect = RECT{0, 0, 0, 0};
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Right and bottom are exclusive, so they are computed from the width and height;
        // QRect::right() would be one less. A free area at 0,0 of 1920 by 1040 gives {0, 0, 1920,
        // 1040}.
        const QRect area = screen->availableGeometry();
        *rect = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    }
}

QMdiArea* CMainFrame::GetMdiClient() { return m_mdiArea; }

QMdiArea* CMainFrame::GetMdiArea() { return m_mdiArea; }

// ---- Menus ------------------------------------------------------------------------------

QList<CMenu*> CMainFrame::GetMenus(UINT menuId)
{
    // A menu is built and connected on the first request for its id. Later requests skip the
    // connecting loop, so each opening runs a single update pass. An empty result is cached too.
    auto found = m_menuCache.find(menuId);
    if (found == m_menuCache.end()) {
        found = m_menuCache.emplace(menuId, GetMenuTable(menuId)).first;
        for (CMenu* menu : found->second)
            MainFrameUpdateOnShow(this, menu);
    }
    return found->second;
}

void CMainFrame::LoadMenuBar(UINT menuId)
{
    QMenuBar* bar = menuBar();
    // Clearing takes the entries off the bar without deleting the menus, so switching back to an
    // earlier id can add the same ones again.
    bar->clear();
    for (CMenu* menu : GetMenus(menuId))
        bar->addMenu(menu);
}

// ---- Showing ----------------------------------------------------------------------------

void CMainFrame::ShowMainWindow()
{
    // Stays false without settings, without saved bytes, or when Qt rejects the bytes; all three
    // lead to the first-start layout below.
    bool restored = false;
    if (IPropertiesOwner* options = *GetSettingsApp()) {
        const std::vector<BYTE>& saved = options->GetBinary(kOptionGeometry);
        if (!saved.empty())
            restored = restoreGeometry(QByteArray(reinterpret_cast<const char*>(saved.data()),
                                                  static_cast<qsizetype>(saved.size())));
    }
    if (restored) {
        // A plain show is enough, since restoreGeometry also brings back the maximised state.
        show();
        return;
    }
    // First start: the window fills the screen's free area before it asks to
    // be maximised, so that without a window manager (which alone maximises)
    // it does not keep the small size of its first layout, and leaving the
    // maximised state returns to a usable size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void CMainFrame::ShowWelcome()
{
    IPropertiesOwner* options = *GetSettingsApp();
    if (options == nullptr || !options->GetBool(kOptionWelcome))
        return;
    CWelcomeDlg welcome;
    welcome.DoModal();
    // The answer is written back to the option tested above, so declining here keeps the dialog
    // away at the next start.
    options->SetBool(kOptionWelcome, welcome.GetShowAgain() != FALSE);
}

void CMainFrame::ShowTaskWindow()
{
    CTaskDlg task;
    task.DoModal();
}

void CMainFrame::RunRecoveryCheck() { CAutosave::RecoverNextFile(); }

// ---- Toolbox modes ------------------------------------------------------------------------

void CMainFrame::SetToolboxMode(int mode, bool force)
{
    // Print preview keeps its pages when a score view asks for score mode. With m_nToolboxMode at
    // modePrintPreview, a request for modeScore is dropped, while modeMidi, or a forced call, goes
    // through.
    if (!force && m_nToolboxMode == modePrintPreview && MainFrameIsScoreMode(mode))
        return;
    // The pages are applied even if the mode is unchanged. A mode outside modeNone to
    // modeScoreSplit is still passed on, but is not remembered as the current one.
    ApplyToolboxPages(mode);
    if (mode != m_nToolboxMode && mode >= modeNone && mode <= modeScoreSplit)
        m_nToolboxMode = mode;
}

// Translates the kind of the active editor into a toolbox mode and sets the console to match. The
// flag matters for scores alone, where it picks the split layout.
void CMainFrame::SetEditorKind(int kind, bool flag)
{
    int mode = -1;
    switch (kind) {
    case kindScore:
        mode = flag ? modeScoreSplit : modeScore;
        break;
    case kindMidi:
        mode = modeMidi;
        break;
    case kindImage:
        mode = modeImage;
        break;
    default:
        // An unknown kind switches the console off and leaves the toolbox pages as they are.
        if (m_pMiniConsole != nullptr)
            m_pMiniConsole->SetEnabled(false);
        return;
    }
    SetToolboxMode(mode, false);
    if (m_pMiniConsole == nullptr)
        return;
    m_pMiniConsole->SetEnabled(mode != modeImage);
    // The console follows the rendition of the active score or MIDI view.
    CFrameWnd* active = GetActiveFrame();
    // The frame may have no active view yet; the console then keeps the rendition it had.
    CView* view = active != nullptr ? active->GetActiveView() : nullptr;
    if (const auto* document = view != nullptr ? dynamic_cast<const CMelvane4Doc*>(view->GetDocument()) : nullptr;
        mode != modeImage && document != nullptr && document->GetMidi() != nullptr)
        SetMiniConsoleMidi(document->GetMidi());
}

// ---- Sub-windows ----------------------------------------------------------------------------

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* subWindow)
{
    // Frames being closed may wait for their deletion: only shown ones count.
    QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    windows.removeIf([](const QMdiSubWindow* window) { return !window->isVisible(); });
    // Focus went to another top-level window: nothing changes.
    if (subWindow == nullptr && !windows.isEmpty())
        return;
    CFrameWnd* active = GetActiveFrame();
    // GetActiveFrame can return the main frame itself, which must not be sent a child's
    // activation.
    if (subWindow != nullptr && active != nullptr && active != this) {
        CFrameWnd* previous = nullptr;
        // The history lists the latest activation last, so the one before it is second from the
        // end. If A, B and C were activated in that order, size is 3 and index 1 gives B.
        if (windows.size() >= 2)
            previous = CFrameWnd::FromWidget(windows[windows.size() - 2]);
        // The old frame is told first, so that its deactivation cannot undo what the new frame
        // sets up.
        if (previous != nullptr && previous != active)
            previous->OnActivate(kMainFrameInactive, active, FALSE);
        active->OnActivate(kMainFrameActive, previous, FALSE);
        // The frame's kind tells the document's: its view may not be
        // active yet while the frame is being made.
        if (dynamic_cast<CEMFFrame*>(active) != nullptr)
            SetEditorKind(kindScore, false);
    }
    // The activated window's own frame: while a frame closes, the active
    // frame can still be the closing one. A frame without a status bar of
    // its own (the karaoke window) leaves the bar shown before, so that one
    // tool search field stays in sight; the main bar stands in only when no
    // frame bar is left.
    const CFrameWnd* shown = CFrameWnd::FromWidget(subWindow);
    CStatusBarMac* bar = shown != nullptr ? shown->GetExistingStatusBar() : nullptr;
    if (bar != nullptr || subWindow == nullptr || m_frameStatusGuard.isNull())
        SetStatusBarWidget(bar);
    // A null window gets this far only when no visible sub-window is left, because of the early
    // return above. The toolbox and menus then go back to their state without a document.
    if (subWindow == nullptr) {
        SetToolboxMode(modeNone, true);
        m_nToolboxMode = modeNone;
        LoadMenuBar(kMenuBarMain);
    }
}

CToolSearchWidget* CMainFrame::GetToolSearch() const
{
    // The guard turns null when the frame's bar is destroyed, so it is tested before the plain
    // pointer is used. If the bar's search box is of another class, the main field serves instead.
    if (!m_frameStatusGuard.isNull())
        if (auto* search = qobject_cast<CToolSearchWidget*>(m_pFrameStatusBar->GetSearchBox()))
            return search;
    return m_pToolSearch;
}

void CMainFrame::SetStatusBarWidget(CStatusBarMac* bar)
{
    // m_pFrameStatusBar may outlive its object, so the guard decides whether a frame bar is still
    // shown. If both are null but the main bar is hidden, the work below is still needed to bring
    // it back.
    CStatusBarMac* shown = m_frameStatusGuard.isNull() ? nullptr : m_pFrameStatusBar;
    if (bar == shown && (bar != nullptr || m_statusBar->isVisibleTo(this)))
        return;
    // Without this the field left behind would go on writing to m_toolSearchText.
    disconnect(m_frameSearchLink);
    m_pFrameStatusBar = bar;
    m_frameStatusGuard = bar != nullptr ? static_cast<QWidget*>(bar) : nullptr;
    // A frame closed without another taking its place leaves the main bar.
    if (bar != nullptr)
        connect(static_cast<QWidget*>(bar), &QObject::destroyed, m_statusBar, [this] {
            // The guard is null here if the destroyed bar was the current one. If another bar has
            // taken over, the guard points to that one and the main bar stays hidden.
            if (m_frameStatusGuard.isNull())
                m_statusBar->setVisible(true);
        });
    // What was typed follows the field the user now sees, without opening
    // its list of matches.
    if (CToolSearchWidget* search = GetToolSearch()) {
        const QSignalBlocker quiet(search->GetLineEdit());
        search->GetLineEdit()->setText(m_toolSearchText);
        // The main field was connected once in OnCreate; connecting it again here would add a
        // further link with each switch.
        if (search != m_pToolSearch)
            m_frameSearchLink = connect(search->GetLineEdit(), &QLineEdit::textChanged, this,
                                        [this](const QString& text) { m_toolSearchText = text; });
    }
    m_statusBar->setVisible(bar == nullptr);
}

void CMainFrame::ActivateChildFrame(CFrameWnd* frame)
{
    if (frame == nullptr)
        return;
    // The frame is activated first, then its enclosing sub-window is looked for by climbing the
    // parents. A frame outside the MDI area ends the climb without a match.
    frame->ActivateFrame();
    for (QWidget* widget = frame->HandleWidget(); widget != nullptr; widget = widget->parentWidget())
        if (auto* subWindow = qobject_cast<QMdiSubWindow*>(widget)) {
            m_mdiArea->setActiveSubWindow(subWindow);
            return;
        }
}

// ---- Drag and drop ----------------------------------------------------------------------------

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // The drop handler repeats this same test, so a drag of plain text or a proposed move is
    // refused at both stages.
    if (MainFrameAcceptsDrop(event->proposedAction(), event->mimeData()->hasUrls()))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (!MainFrameAcceptsDrop(event->proposedAction(), event->mimeData()->hasUrls()))
        return;
    event->acceptProposedAction();
    // Each file opens from the event loop, after the drop has returned.
    for (const QUrl& url : event->mimeData()->urls()) {
        // The path is copied into the task, because the event and its data are gone by the time
        // the task runs.
        const CString path(url.toLocalFile());
        PostTask([path] {
            if (auto* app = dynamic_cast<CMelvane4App*>(AfxGetApp()))
                app->OpenDocumentFile(path);
        });
    }
}

} // namespace jx
