// The window procedure: commands and notifications through OnCommand and
// OnNotify, every other message through the message maps of the window's
// class chain, with a lookup cache shared by all windows.
#include "CWnd.h"
#include "Commands/PostMessageAsCommand.h"

#include "Controls/CListBox.h"
#include "Controls/CScrollBar.h"
#include "MessageMap.h"
#include "WinApi/WinApiWindows.h"

#include <cstdint>
#include <vector>

namespace jx {

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_MESSAGE(WM_CTLCOLORMSGBOX, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLOREDIT, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORLISTBOX, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORBTN, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORDLG, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORSCROLLBAR, OnNTCtlColor)
    ON_MESSAGE(WM_CTLCOLORSTATIC, OnNTCtlColor)
    ON_WM_SETFOCUS()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_COMPAREITEM()
    ON_WM_ENTERIDLE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_DELETEITEM()
    ON_WM_CHARTOITEM()
    ON_WM_VKEYTOITEM()
    ON_WM_NCDESTROY()
    ON_WM_PARENTNOTIFY()
    ON_MESSAGE(WM_ACTIVATETOPLEVEL, OnActivateTopLevel)
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
END_MESSAGE_MAP()

namespace {

// Direct-mapped: (message, map) pairs that collide evict each other; misses
// are cached too, so a message no class handles costs one comparison.
struct MessageCacheSlot {
    UINT message = 0;
    const AFX_MSGMAP_ENTRY* entry = nullptr;   // null: no handler in the chain
    const AFX_MSGMAP* map = nullptr;
};

constexpr UINT kCacheMask = 0x1FF;

// User-interface thread only; the maps it points into are constant.
MessageCacheSlot g_messageCache[kCacheMask + 1];

const AFX_MSGMAP_ENTRY* FindInChain(const AFX_MSGMAP* map, UINT message)
{
    for (; map != nullptr; map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* entry = message < WM_REGISTERED_MESSAGE
                                            ? AfxFindMessageEntry(map->lpEntries, message, 0, 0)
                                            : AfxFindRegisteredMessageEntry(map->lpEntries, message);
        if (entry != nullptr)
            return entry;
    }
    return nullptr;
}

bool IsButtonDown(UINT mouseMessage)
{
    return mouseMessage == WM_LBUTTONDOWN || mouseMessage == WM_RBUTTONDOWN || mouseMessage == WM_MBUTTONDOWN;
}

} // namespace

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (result != nullptr)
            *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header == nullptr || header->hwndFrom == nullptr)
            return FALSE;
        LRESULT notifyResult = 0;
        if (!OnNotify(wParam, lParam, &notifyResult))
            return FALSE;
        if (result != nullptr)
            *result = notifyResult;
        return TRUE;
    }
    if (message == WM_SETCURSOR && static_cast<SHORT>(LOWORD(lParam)) == HTERROR &&
        IsButtonDown(HIWORD(lParam))) {
        // A click outside an enabled popup that is not active is swallowed.
        if (const CWnd* top = GetTopLevelParent()) {
            HWND popup = jx::GetLastActivePopup(top->m_hWnd);
            if (popup != nullptr && popup != jx::GetActiveWindow() && jx::IsWindowEnabled(popup)) {
                if (result != nullptr)
                    *result = 1;
                return TRUE;
            }
        }
    }

    const AFX_MSGMAP* map = GetMessageMap();
    const auto mapBits = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(map));
    MessageCacheSlot& slot = g_messageCache[(message ^ mapBits) & kCacheMask];
    const AFX_MSGMAP_ENTRY* entry;
    if (slot.message == message && slot.map == map) {
        entry = slot.entry;
    } else {
        entry = FindInChain(map, message);
        slot = MessageCacheSlot{message, entry, map};
    }
    if (entry == nullptr)
        return FALSE;
    return AfxCallWndMsg(entry, this, wParam, lParam, result);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageAsCommand(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent)
{
    // A handler may destroy children: each id is looked up again before its
    // call instead of walking the map while it changes.
    std::vector<int> ids;
    ids.reserve(m_children.size());
    for (const auto& [id, child] : m_children)
        ids.push_back(id);
    const auto childOf = [this](int id) {
        const auto found = m_children.find(id);
        return found != m_children.end() ? found->second : nullptr;
    };
    for (int id : ids) {
        CWnd* child = childOf(id);
        if (child == nullptr)
            continue;
        if (deep)
            child->SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
        if ((child = childOf(id)) != nullptr)
            child->WindowProc(message, wParam, lParam);
    }
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    if (msg == nullptr)
        return FALSE;
    for (HWND handle = msg->hwnd; handle != nullptr;) {
        if (CWnd* window = FromHandle(handle); window != nullptr && window->PreTranslateMessage(msg))
            return TRUE;
        if (handle == stop)
            break;
        // The main window is its own parent: stop there instead of circling.
        HWND parent = ::jx::GetParent(handle);
        if (parent == handle)
            break;
        handle = parent;
    }
    return FALSE;
}

BOOL CWnd::PreTranslateInput(MSG* /*msg*/) { return FALSE; }

} // namespace jx
