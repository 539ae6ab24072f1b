// The frame window's commands: routing, control-bar and key-indicator
// commands, menu updates, message strings, idle work and help.
#include "CFrameWnd.h"

#include "AfxState.h"
#include "CCmdUI.h"
#include "CMenu.h"
#include "CPushRoutingFrame.h"
#include "CWinApp.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Document/CDocument.h"
#include "Document/CView.h"
#include "WinApi/WinApiWindows.h"

#include <QMenu>
#include <QWidget>

namespace jx {

namespace {

constexpr UINT kFrameCmdStatusBar = 59393;
constexpr UINT kFrameIndicatorCaps = 59137;
constexpr UINT kFrameIndicatorNum = 59138;
constexpr UINT kFrameIndicatorScroll = 59139;
constexpr UINT kFrameIndicatorKana = 59142;
constexpr UINT kFrameIdleMessage = 57345;
constexpr UINT kFrameIdleHelpMessage = 57346;
constexpr UINT kFrameMenuClosed = 0xFFFF;
// Kept in the top frame's m_nFlags while a menu item is tracked; cleared when the menu closes or a
// message string is set.
constexpr DWORD kFrameNoPopMessage = 0x40;

// The command id of a menu item: 0 for separators, -1 for sub-menus.
int FrameMenuItemId(const QAction* action)
{
    if (action->isSeparator())
        return 0;
    if (action->menu() != nullptr)
        return -1;
    // An action that is not a JXQtAction carries no command id and gets 0, so OnInitMenuPopup
    // passes over it like a separator.
    const auto* command = dynamic_cast<const JXQtAction*>(action);
    return command != nullptr ? command->m_commandId : 0;
}

// Some binding of the command finds its target now.
bool FrameCommandHasHandler(const JXQtAction& command)
{
    for (const JXQtCommandBinding& binding : command.m_bindings)
        if (command.ResolveTarget(binding) != nullptr)
            return true;
    return false;
}

} // namespace

// ---- Routing --------------------------------------------------------------------------

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Lives until the function returns, so this frame stays the routing frame while the view, the
    // base class and the application are tried.
    CPushRoutingFrame push(this);
    // The view routes on to its document and the document to its template.
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The application comes last. The first handler to return TRUE ends the routing, so a view can
    // take over a command that the frame or application also handles.
    CWinApp* app = AfxGetApp();
    return app != nullptr && static_cast<CWinThread*>(app)->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const CFrameWnd* top = GetTopLevelFrame();
    const UINT id = LOWORD(wParam);
    // In help mode commands with a zero lParam are swallowed by returning TRUE, as if handled. Ids
    // 57669 to 57671 still go through.
    if (top != nullptr && top->m_bHelpMode && lParam == 0 && (id < 57669 || id > 57671))
        return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CFrameWnd, TargetMainFrame>;
    // Pairs the handler with its update function, so the same bar lookup drives both the toggle
    // and the check mark.
    Registrar::RegisterCommand(JXQtActionManager::Instance(), kFrameCmdStatusBar, &CFrameWnd::OnBarCheck,
                               &CFrameWnd::OnUpdateControlBarMenu);
}

// ---- Control bars ---------------------------------------------------------------------

namespace {

CWnd* FrameFindControlBar(const CPtrList& bars, UINT nID)
{
    // Id 0 stands for no bar, so a listed window whose control id is 0 is never picked by
    // accident.
    if (nID == 0)
        return nullptr;
    POSITION pos = bars.GetHeadPosition();
    while (pos != nullptr) {
        auto* bar = static_cast<CWnd*>(bars.GetNext(pos));
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

} // namespace

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CWnd* bar = FrameFindControlBar(m_listControlBars, nID);
    if (bar == nullptr)
        return FALSE;
    // Toggles the bar: visible becomes hidden and the reverse, with the new layout made at once.
    ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    // When the list holds no such bar, the update is passed on so that another handler can answer.
    if (CWnd* bar = FrameFindControlBar(m_listControlBars, pCmdUI->m_nID))
        pCmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
    else
        pCmdUI->ContinueRouting();
}

void CFrameWnd::ShowControlBar(CWnd* pBar, BOOL bShow, BOOL bDelay)
{
    pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    // Delayed requests just set flags that OnIdleUpdateCmdUI collects, so several bars changed in
    // a row cost one layout.
    if (bDelay)
        m_nIdleFlags |= idleLayout | idleNotify;
    else
        RecalcLayout(TRUE);
}

// ---- Key indicators -------------------------------------------------------------------

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    switch (pCmdUI->m_nID) {
    case kFrameIndicatorCaps:
        // The low bit of GetKeyState is the toggle state, not whether the key is down; an enabled
        // pane means the lock is on.
        pCmdUI->Enable((GetKeyState(VK_CAPITAL) & 1) != 0);
        break;
    case kFrameIndicatorNum:
        pCmdUI->Enable((GetKeyState(VK_NUMLOCK) & 1) != 0);
        break;
    case kFrameIndicatorScroll:
    // No key state is read for these two, so their panes stay disabled.
    case kFrameIndicatorKana:
        pCmdUI->Enable(FALSE);
        break;
    default:
        pCmdUI->ContinueRouting();
        break;
    }
}

// ---- Menus ------------------------------------------------------------------------------

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT /*nIndex*/, BOOL bSysMenu)
{
    QMenu* menu = pPopupMenu;
    if (bSysMenu || menu == nullptr)
        return;
    CCmdUI state;
    state.m_pMenu = menu;
    QList<QAction*> items = menu->actions();
    state.m_nIndexMax = static_cast<UINT>(items.size());
    // Both the index and the count can change inside the loop, as update handlers may edit the
    // menu; hence the items are read again after each update.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const int id = FrameMenuItemId(items.at(static_cast<int>(state.m_nIndex)));
        // Sub-menus have no handles of their own here.
        if (id == 0 || id == -1)
            continue;
        state.m_nID = static_cast<UINT>(id);
        state.m_pAction = items.at(static_cast<int>(state.m_nIndex));
        // Ids from 0xF000 up are never greyed just for lacking a handler, and neither is any item
        // when m_bAutoMenuEnable is off.
        const BOOL disableIfNoHandler = m_bAutoMenuEnable && state.m_nID < 0xF000;
        // A command of the action registry is handled through its bindings,
        // which no message map knows: it updates from them instead, and is
        // greyed when none of their targets exists.
        if (auto* command = dynamic_cast<JXQtAction*>(state.m_pAction); command != nullptr && !command->m_bindings.empty()) {
            // UpdateState would grey a command without a target. When automatic disabling does not
            // apply, such an item is enabled instead.
            if (disableIfNoHandler || FrameCommandHasHandler(*command))
                command->UpdateState();
            else
                command->setEnabled(true);
        } else {
            state.DoUpdate(this, disableIfNoHandler);
        }

        // An update handler may have removed items.
        items = menu->actions();
        const UINT count = static_cast<UINT>(items.size());
        if (count < state.m_nIndexMax) {
            // Steps back as if all removed items had stood at or before the current one: at index
            // 4 with 10 items reduced to 8, it becomes 2 and the loop goes on with 3. An item may
            // then be updated twice, but none is skipped.
            state.m_nIndex -= state.m_nIndexMax - count;
            // Skips following items with the same id, so a handler that replaced its item by
            // several is not run again for each.
            while (state.m_nIndex + 1 < count
                   && FrameMenuItemId(items.at(static_cast<int>(state.m_nIndex + 1))) == id)
                ++state.m_nIndex;
        }
        // Also takes over a larger count, so items added behind the current one are visited too.
        state.m_nIndexMax = count;
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU /*hSysMenu*/)
{
    CFrameWnd* top = GetTopLevelFrame();
    if (top == nullptr)
        top = this;
    if (nFlags == kFrameMenuClosed) {
        m_nFlags &= ~kFrameNoPopMessage;
        // With the menu closed the tracked id returns to an idle message, which OnCommandHelp
        // treats as no command.
        m_nIDTracking = top->m_bHelpMode ? kFrameIdleHelpMessage : kFrameIdleMessage;
        if (CWnd* bar = GetMessageBar())
            bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE);
        return;
    }
    // Chooses the id that messages and help refer to; id 0 or either flag bit means none. Ids from
    // 0xF000 to 0xF1EF are folded in groups of 16: 0xF120 gives 0xEF00 + 0x12 = 0xEF12. Ids from
    // 0xFF00 up share 61215, which follows the last folded value, 0xEF1E.
    if (nItemID == 0 || (nFlags & (0x800 | 0x10)) != 0)
        m_nIDTracking = 0;
    else if (nItemID >= 0xF000 && nItemID < 0xF1F0)
        m_nIDTracking = 0xEF00 + (nItemID - 0xF000) / 16;
    else if (nItemID >= 0xFF00)
        m_nIDTracking = 61215;
    else
        m_nIDTracking = nItemID;
    top->m_nFlags |= kFrameNoPopMessage;
    // Telling the parent sends a message, which has no effect here.
}

void CFrameWnd::DelayUpdateFrameMenu(HMENU hMenuAlt)
{
    // Only the latest menu handle is kept; a second request before idle time replaces the first.
    m_hMenuAlt = hMenuAlt;
    m_nIdleFlags |= idleMenu;
}

// ---- Message strings and idle work --------------------------------------------------------------

void CFrameWnd::GetMessageString(UINT /*nID*/, CString& /*rMessage*/) const {}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // Taken before anything changes, since it is the return value and lets the caller put the
    // earlier message back.
    const UINT previous = m_nIDLastMessage;
    m_nFlags &= ~kFrameNoPopMessage;
    UINT id = static_cast<UINT>(wParam);
    if (CWnd* bar = GetMessageBar()) {
        // A text given in lParam wins over the id. With neither, the bar keeps its text, but the
        // ids below are still set to 0.
        if (lParam != 0) {
            bar->SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        } else if (id != 0) {
            if (id == 61190 && m_lpfnCloseProc != nullptr)
                id = 61445;
            CString text;
            // This class's GetMessageString leaves the text empty, so the bar is cleared unless a
            // subclass supplies strings.
            GetMessageString(id, text);
            bar->SetWindowText(text);
        }
        // The bar may sit in another frame than this one, so both frames record the id and agree
        // on what is shown.
        if (CFrameWnd* owner = bar->GetParentFrame()) {
            owner->m_nIDTracking = id;
            owner->m_nIDLastMessage = id;
        }
    }
    m_nIDLastMessage = id;
    m_nIDTracking = id;
    return previous;
}

LRESULT CFrameWnd::OnHelpPromptAddr(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The caller gets direct access to the field, so the address is good only while the frame
    // exists.
    return reinterpret_cast<LRESULT>(&m_dwPromptContext);
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if ((m_nIdleFlags & idleMenu) != 0) {
        // Cleared before the call, so the menu update already sees its request as taken.
        m_nIdleFlags &= ~idleMenu;
        OnUpdateFrameMenu(m_hMenuAlt);
    }
    if ((m_nIdleFlags & idleTitle) != 0)
        OnUpdateFrameTitle(TRUE);
    if ((m_nIdleFlags & idleLayout) != 0) {
        // The notify bit is read for the argument first, because RecalcLayout clears both layout
        // bits itself.
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
        // repaint draws at once, whereas update would wait for the event loop.
        if (QWidget* widget = HandleWidget())
            widget->repaint();
    }
    // Showing the tracked command's message sends a message, which has no
    // effect here.
    m_nIdleFlags = 0;
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    CDocument* document = GetActiveDocument();
    if (document != nullptr) {
        // The active document's table takes precedence; the frame's own is the fallback when there
        // is no document or it has none.
        if (HACCEL accel = document->GetDefaultAccelerator())
            return accel;
    }
    return m_hAccelTable;
}

// ---- Help and system commands ----------------------------------------------------------

LRESULT CFrameWnd::OnCommandHelp(WPARAM /*wParam*/, LPARAM lParam)
{
    DWORD_PTR helpId = static_cast<DWORD_PTR>(lParam);
    if (helpId == 0) {
        // Without an id from the caller, the tracked command is used, else the frame's resource.
        // Command 57603 gives 0x1E103 and resource 128 gives 0x20080, so the two kinds cannot
        // collide. The idle messages are excluded because they name no command.
        if (m_nIDTracking != 0 && m_nIDTracking != kFrameIdleMessage && m_nIDTracking != kFrameIdleHelpMessage)
            helpId = 0x10000 + m_nIDTracking;
        else
            helpId = 0x20000 + m_nIDHelp;
    }
    if (helpId == 0)
        return FALSE;
    if (CWinApp* app = AfxGetApp()) {
        app->WinHelp(helpId, 1);
        return TRUE;
    }
    return FALSE;
}

LRESULT CFrameWnd::OnHelpHitTest(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Uses the same offset as OnCommandHelp, so both lead to the same frame topic; 0 means the
    // frame has no resource id.
    return m_nIDHelp != 0 ? 0x20000 + m_nIDHelp : 0;
}

void CFrameWnd::OnSysCommand(UINT nID, LPARAM /*lParam*/)
{
    // Just these two ids act, one to maximize and one to restore; others are ignored and not
    // passed to the base class.
    if (nID == 61488)
        ShowWindow(SW_MAXIMIZE);
    else if (nID == 61728)
        ShowWindow(SW_RESTORE);
}

} // namespace jx
