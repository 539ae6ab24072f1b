// The main window's frame class: the active child through the MDI area,
// routing to the active child first, the window-arrangement commands and a
// second window on the active document.
#include "CMDIFrameWnd.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CCmdUI.h"
#include "CMDIChildWnd.h"
#include "CPushRoutingFrame.h"
#include "CWinApp.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtMdiArea.h"
#include "Document/CDocTemplate.h"
#include "Document/CDocument.h"
#include "Document/CView.h"
#include "Options/IPropertiesOwner.h"
#include "WinApi/MainMenuBar.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace jx {

namespace {

constexpr UINT kMdiWindowNew = 57648;
constexpr UINT kMdiWindowTile = 57649;
constexpr UINT kMdiWindowCascade = 57650;
constexpr UINT kMdiWindowRows = 57651;
constexpr UINT kMdiWindowColumns = 57652;
constexpr UINT kMdiNoActiveChildText = 61705;
constexpr UINT kMdiCommandHelp = 0x365;

// The arrangement option value each window command stands for.
int MdiArrangementOf(UINT nID)
{
    switch (nID) {
    case kMdiWindowTile:
        return 2;
    case kMdiWindowCascade:
        return 3;
    case kMdiWindowRows:
        return 1;
    case kMdiWindowColumns:
        return 0;
    default:
        // Marks an id that is no arrangement, such as kMdiWindowNew: OnMDIWindowCmd answers FALSE
        // for it and the update handler leaves it unchecked.
        return -1;
    }
}

IPropertiesOwner* MdiFrameOptions() { return *GetSettingsApp(); }

// What commands address: the main frame, its active frame, that frame's view
// and the view's document, and the application.
JXQtCommandTargets MdiFrameCommandTargets()
{
    // The value-initialised set leaves the application slot empty when there is no application.
    JXQtCommandTargets targets{};
    CWnd* main = AfxGetMainWnd();
    auto* mainFrame = dynamic_cast<CFrameWnd*>(main);
    targets[TargetMainFrame] = main;
    // With no active child GetActiveFrame returns the main frame, so both slots then name the same
    // window. The view and document below are derived from this slot and are null when the frame
    // reports no view.
    targets[TargetFrame] = mainFrame != nullptr ? mainFrame->GetActiveFrame() : main;
    auto* frame = dynamic_cast<CFrameWnd*>(static_cast<CWnd*>(targets[TargetFrame]));
    CView* view = frame != nullptr ? frame->GetActiveView() : nullptr;
    targets[TargetView] = view;
    targets[TargetDocument] = view != nullptr ? view->m_pDocument : nullptr;
    if (CWinApp* app = AfxGetApp())
        targets[TargetApp] = static_cast<CWinThread*>(app);
    return targets;
}

} // namespace

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

CMDIFrameWnd::CMDIFrameWnd()
{
    JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MDIFrameWnd, &CMDIFrameWnd::RegisterCommands);
    // Hands over a function and not a set of pointers, because the active frame, view and document
    // change while the program runs.
    JXQtActionManager::SetTargetSource(&MdiFrameCommandTargets);
}

CMDIFrameWnd::~CMDIFrameWnd() = default;

void CMDIFrameWnd::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMDIFrameWnd, TargetMainFrame>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    // The four arrangement commands share one handler pair, which tells them apart by id.
    for (UINT id : {kMdiWindowTile, kMdiWindowCascade, kMdiWindowRows, kMdiWindowColumns})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMDIFrameWnd::OnMDIWindowCmd,
                                   &CMDIFrameWnd::OnUpdateMDIWindowCmd);
    // Shares the update handler of the arrangements: the command is enabled only with an active
    // child, and is never checked because its id has no arrangement value.
    Registrar::RegisterCommand(registry, kMdiWindowNew, &CMDIFrameWnd::OnWindowNew,
                               &CMDIFrameWnd::OnUpdateMDIWindowCmd);
}

// ---- Creation --------------------------------------------------------------------------

BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Fills in a class name only where none was given. The null test must come first, as the
    // second one reads the first character.
    if (cs.lpszClass == nullptr || cs.lpszClass[0] == '\0')
        cs.lpszClass = "AfxMDIFrame70s";
    return TRUE;
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    const BOOL created = CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
    if (created)
        SetMainMenuBar(nIDResource);
    return created;
}

void CMDIFrameWnd::OnSize(UINT type, int /*cx*/, int /*cy*/)
{
    // A minimized window has no useful size to lay its contents out in, so the last layout stays.
    if (type != SIZE_MINIMIZED)
        RecalcLayout(TRUE);
}

LRESULT CMDIFrameWnd::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    // While a close procedure is set, the '-' key is answered here and does not reach the base
    // class.
    if (m_lpfnCloseProc != nullptr && nChar == '-')
        return 0;
    return CFrameWnd::OnMenuChar(nChar, nFlags, pMenu);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg)
{
    // Combo boxes have no pending drop-downs to cancel and no accelerator
    // table is translated here: only the active child is asked.
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->PreTranslateMessage(msg))
            return TRUE;
    return FALSE;
}

// ---- The active child ----------------------------------------------------------------------

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    // GetMdiClient is not const, hence the cast. It returns null in this class, so without an
    // override there is no active child.
    QMdiArea* area = const_cast<CMDIFrameWnd*>(this)->GetMdiClient();
    QMdiSubWindow* subWindow = area != nullptr ? area->currentSubWindow() : nullptr;
    auto* child = dynamic_cast<CMDIChildWnd*>(CFrameWnd::FromWidget(subWindow));
    // Without an active child *pbMaximized is not written, so callers must set it beforehand, as
    // CMDIChildWnd::ActivateFrame does.
    if (child != nullptr && pbMaximized != nullptr)
        *pbMaximized = subWindow->isMaximized();
    return child;
}

// Does not return null: a caller can compare the result with the main frame to learn that no child
// is active.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? static_cast<CFrameWnd*>(child) : this;
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) { pWnd->ShowWindow(SW_SHOWMAXIMIZED); }

CRect CMDIFrameWnd::GetMdiClientRect() const
{
    QMdiArea* area = const_cast<CMDIFrameWnd*>(this)->GetMdiClient();
    if (area == nullptr)
        return CRect();
    // The rectangle starts at the viewport's own origin, not at its place in the main window: a
    // viewport of 800 by 600 gives (0, 0, 800, 600).
    const QSize size = area->viewport()->size();
    return CRect(0, 0, size.width(), size.height());
}

// ---- Routing --------------------------------------------------------------------------------

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CMDIChildWnd* child = MDIGetActive()) {
        // Lasts for the child's turn only. It is destroyed at the closing brace, before the base
        // class routes the command for this frame.
        CPushRoutingFrame push(this);
        if (child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Asks the active child, then the base class, and last takes the ids from 0xF000 up. The first one
// to handle the command ends the search.
BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->WindowProc(WM_COMMAND, wParam, lParam) != 0)
            return TRUE;
    if (CFrameWnd::OnCommand(wParam, lParam))
        return TRUE;
    // A zero lParam means that no control sent the command. The mask accepts ids 0xF000 to 0xFFFF:
    // 0xF003 passes, 0xE130 does not. Such a command counts as handled whatever DefWindowProc
    // returns.
    if (lParam == 0 && (LOWORD(wParam) & 0xF000) == 0xF000) {
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

LRESULT CMDIFrameWnd::OnCommandHelp(WPARAM wParam, LPARAM lParam)
{
    // Builds a help context from the tracked command when the caller gave none; id 57650, which is
    // 0xE132, becomes 0x1E132. This is done first so that the child, the base class and WinHelp
    // all get the same context.
    if (lParam == 0 && m_nIDTracking != 0 && m_nIDTracking != 57345 && m_nIDTracking != 57346)
        lParam = static_cast<LPARAM>(0x10000 + m_nIDTracking);
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->WindowProc(kMdiCommandHelp, wParam, lParam) != 0)
            return TRUE;
    if (CFrameWnd::OnCommandHelp(wParam, lParam))
        return TRUE;
    // Reached when neither the child nor the base class took the request; without a context there
    // is nothing to look up and the answer is FALSE.
    if (lParam != 0) {
        if (CWinApp* app = AfxGetApp()) {
            app->WinHelp(static_cast<DWORD_PTR>(lParam), 1);
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Menu and title -------------------------------------------------------------------------

void CMDIFrameWnd::DelayUpdateFrameMenu(HMENU hMenuAlt)
{
    // The menu is updated right here; the flag set afterwards is merely cleared again by
    // OnIdleUpdateCmdUI.
    OnUpdateFrameMenu(hMenuAlt);
    m_nIdleFlags |= idleMenu;
}

void CMDIFrameWnd::OnIdleUpdateCmdUI()
{
    // The menu bar needs no redraw.
    m_nIdleFlags &= ~idleMenu;
    CFrameWnd::OnIdleUpdateCmdUI();
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CMDIChildWnd* child = MDIGetActive();
    // A maximized child counts as no child for the title: neither its document nor its window
    // title is used, and null is passed on below.
    const bool normalChild = child != nullptr && (child->GetStyle() & WS_MAXIMIZE) == 0;
    CDocument* document = nullptr;
    if (bAddToTitle && normalChild) {
        document = GetActiveDocument();
        // The main frame's own answer comes first, the child's is the fallback.
        if (document == nullptr)
            document = child->GetActiveDocument();
    }
    if (document != nullptr) {
        UpdateFrameTitleForDocument(document->m_strTitle);
        return;
    }
    // Also reached with bAddToTitle FALSE, where a child that is not maximized still supplies its
    // window title. The string needs a named local because the pointer passed below must stay
    // valid during the call; an empty title is passed as null.
    const CString childTitle = normalChild ? child->GetTitle() : CString();
    UpdateFrameTitleForDocument(childTitle.IsEmpty() ? nullptr : static_cast<LPCTSTR>(childTitle));
}

// ---- Window commands --------------------------------------------------------------------------

bool CMDIFrameWnd::IsTabbedView() const
{
    const IPropertiesOwner* options = MdiFrameOptions();
    return options != nullptr && options->GetBool(kOptionMdiTabbed);
}

void CMDIFrameWnd::ArrangeSubWindows()
{
    QMdiArea* area = GetMdiClient();
    if (area == nullptr)
        return;
    // Collects the exceptions only. A sub-window whose handle maps to no CMDIChildWnd is not among
    // them and is arranged like the others.
    QList<QMdiSubWindow*> kept;
    for (QMdiSubWindow* window : area->subWindowList())
        if (const auto* child = dynamic_cast<const CMDIChildWnd*>(CWnd::FromHandle(window));
            child != nullptr && child->m_bPlacesItself)
            kept.append(window);
    MdiApplyArrangement(area, kept);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    const int arrangement = MdiArrangementOf(nID);
    QMdiArea* area = GetMdiClient();
    // Both tests come before the area is touched, so an unknown id changes neither the windows nor
    // the stored option.
    if (arrangement < 0 || area == nullptr)
        return FALSE;
    // Tabs are switched off first, since the arrangements below place the sub-windows as separate
    // windows.
    MdiSetTabbed(area, false);
    switch (nID) {
    case kMdiWindowTile:
        MdiTile(area);
        break;
    case kMdiWindowCascade:
        MdiCascade(area);
        break;
    case kMdiWindowRows:
        MdiStack(area);
        break;
    // Can only be the columns command, as other ids have already been turned away.
    default:
        MdiSideBySide(area);
        break;
    }
    // Stored after the placing, so that OnUpdateMDIWindowCmd can check the matching command: a
    // stored 3 checks cascade alone.
    if (IPropertiesOwner* options = MdiFrameOptions())
        options->SetInt(kOptionMdiArrangement, arrangement);
    return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    const int arrangement = MdiArrangementOf(pCmdUI->m_nID);
    const IPropertiesOwner* options = MdiFrameOptions();
    // In tabbed mode no arrangement is checked, whatever value is stored.
    const bool checked = arrangement >= 0 && options != nullptr && !options->GetBool(kOptionMdiTabbed)
                         && options->GetInt(kOptionMdiArrangement) == arrangement;
    pCmdUI->SetCheck(checked ? 1 : 0);
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* child = MDIGetActive();
    CDocument* document = child != nullptr ? child->GetActiveDocument() : nullptr;
    // A missing child and a child without a document end in the same message; a document without a
    // template, below, ends the command silently.
    if (document == nullptr) {
        AfxMessageBox(kMdiNoActiveChildText);
        return;
    }
    CDocTemplate* docTemplate = document->m_pDocTemplate;
    if (docTemplate == nullptr)
        return;
    // The new frame is opened on the same document, with the active child passed along as the
    // existing frame. Its first update runs only if a frame was made.
    if (CFrameWnd* frame = docTemplate->CreateNewFrame(document, child))
        docTemplate->InitialUpdateFrame(frame, document, TRUE);
}

} // namespace jx
