// The window object: a command target bound to one Qt object, its handle
// (in practice a widget). The handle's "CWnd" property points back to the
// window object, so that FromHandle finds it; a control's widget also carries
// its ControlID in "WPID".
#pragma once

#include <QPointer>

#include <map>

#include "CCmdTarget.h"
#include "Geometry.h"

class QObject;
class QWidget;

namespace jx {

class CCreateContext;
class CCursor;
class CDataExchange;
class CDC;
class CListBox;
class CMenu;
class CScrollBar;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
    DECLARE_MESSAGE_MAP()

public:
    CWnd();
    // Stores the handle and binds it, unless it is one of -2, -1, 0 and 1.
    explicit CWnd(HWND handle);
    ~CWnd() override;

    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The four placeholders that stand for the z-order positions of
    // SetWindowPos (handles 0, 1, -1 and -2); never bound.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // ---- Binding ----------------------------------------------------------

    // The window bound to the object; null for null, for the special handle
    // values and for an object without binding.
    static CWnd* FromHandle(HWND handle);
    HWND GetSafeHwnd() const { return m_hWnd; }

    BOOL BindHandle();
    void UnbindHandle();
    BOOL Attach(HWND handle);
    HWND Detach();
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    // ---- Identity and children ---------------------------------------------

    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);

    // The child window with the id: a registered child, the window bound to
    // the child widget, or a temporary control object owned by this window
    // (deleted when its children are destroyed). Null for an unknown id and
    // for kinds without a control class.
    CWnd* GetDlgItem(int id);
    void GetDlgItem(int id, HWND* handle);
    // The registered child only; nothing is created.
    CWnd* FindDlgItem(int id) const;
    CWnd* GetDescendantWindow(QWidget* widget, int id, BOOL onlyBound) const;

    void AddChild(int id, CWnd* child);
    void RemoveChild(CWnd* child);
    int GetChildID(const CWnd* child) const;
    // Detaches every child; temporaries are deleted, the others lose their
    // parent.
    void DestroyChildren();

    CWnd* GetParent() const { return m_pParentWnd; }
    // The last window of the parent chain; null without parent.
    CWnd* GetTopLevelParent() const;
    BOOL IsTemporary() const { return m_bTemporary; }
    UINT GetControlKind() const { return m_nKindTag; }

    // ---- Style, state and placement -----------------------------------------

    // The style word as GetWindowLongA reports it (WS_CHILD for controls
    // without a stored style).
    DWORD GetStyle() const;
    // New style := (old without `remove`) | `add`. FALSE when unchanged;
    // otherwise stored and, with non-zero flags, SetWindowPos is called with
    // those flags and no move, size, z-order or activation; TRUE.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    // Moves, sizes and orders the widget as the SWP_ flags say; the "top"
    // placeholder raises it, the "bottom" one lowers it, a window places it
    // below that window's widget.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);

    // The emulated mouse capture: one process-wide holder, null when none.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture();

    // ---- Hooks ------------------------------------------------------------

    // Called after a handle has been bound (controls call this version last).
    virtual void PreSubclassWindow();
    // Told before the handle is unbound.
    virtual void OnUnbind();
    // FALSE lets the Qt event being translated continue to the widget. The
    // flag lives in the event filters that translate Qt events for the
    // window; a window without such filters has nothing to mark.
    virtual void SetMessageHandled(BOOL handled);
    // Controls connect their Qt signals here and then call the base.
    virtual void ConnectSignals();
    // Shows the cursor over this window's widget.
    virtual void SetCursor(CCursor* cursor);

    // ---- Creation and destruction -------------------------------------------

    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        CCreateContext* context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                          int cy, HWND parentHandle, UINT id, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void CalcWindowRect(LPRECT rect, UINT adjust = 0);
    virtual void GetClientRect(LPRECT rect) const;
    virtual void RequestRepaintRect(const RECT& rect);
    virtual void RequestRepaint();
    virtual CScrollBar* GetScrollBarCtrl(int bar) const;
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);
    // Makes the Qt widget: stores it as control widget (controls) or window
    // widget (windows). The base makes nothing and answers FALSE.
    virtual BOOL CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD style, LPCSTR windowName, UINT id);

    // ---- Message delivery ---------------------------------------------------

    // The window procedure: OnWndMsg, else DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Commands and notifications through OnCommand and OnNotify, every other
    // message through the message maps (with a process-wide lookup cache).
    // TRUE when handled; the result is stored through `result` when given.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // WindowProc of every child in ascending id order; with `deep` each
    // child's own children first.
    void SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep = TRUE,
                                  BOOL onlyPermanent = FALSE);
    // Asks the windows from the message's window up to `stop` for
    // PreTranslateMessage; TRUE at the first that takes it.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
    // There is no dialog navigation to do: always FALSE.
    BOOL PreTranslateInput(MSG* msg);

    // ---- Commands and notifications -----------------------------------------

    // WM_COMMAND: a menu or accelerator command (lParam 0) runs through
    // OnCmdMsg unless its update handler leaves it disabled, in which case
    // it is swallowed; a control notification is first offered to the
    // control's OnChildNotify. TRUE when taken.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY with the header in lParam: this window's OnChildNotify, then
    // OnCmdMsg with the sender's control id. TRUE when taken.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The reflection hook of a child control: reflected command and
    // notification entries of the control's own map.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // What happens to a message nobody handled: nothing, 0.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Message handlers ---------------------------------------------------
    // Virtual so that a message-map entry naming the base handler reaches an
    // override. A base handler that calls Default leaves the Qt event it was
    // called for to Qt's own processing.

    virtual LRESULT OnActivateTopLevel(WPARAM wParam, LPARAM lParam);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual void OnClose();
    virtual void OnContextMenu(CWnd* window, CPoint point);
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnEnterIdle(UINT why, CWnd* who);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual void OnParentNotify(UINT message, LPARAM lParam);
    virtual void OnSetFocus(CWnd* oldWindow);
    virtual void OnKillFocus(CWnd* newWindow);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnNcDestroy();
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnMButtonDblClk(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    virtual int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual void OnTimer(UINT_PTR id);
    virtual BOOL OnNcCreate(LPCREATESTRUCT cs);
    virtual void OnCancelMode();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnEnable(BOOL enable);
    virtual void OnEndSession(BOOL ending);
    virtual BOOL OnQueryEndSession();
    virtual BOOL OnQueryNewPalette();
    virtual BOOL OnNcActivate(BOOL active);
    // Menus reach the handlers as null: no menu object stands behind a handle.
    virtual void OnInitMenu(CMenu* menu);
    virtual void OnInitMenuPopup(CMenu* popupMenu, UINT index, BOOL sysMenu);
    virtual void OnMenuSelect(UINT itemID, UINT flags, HMENU sysMenu);
    virtual LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);
    virtual void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlType);
    virtual LRESULT OnNTCtlColor(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    // Owner-drawn items of child controls.
    virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    // Left to the control when a window object is bound for the item's
    // control somewhere below this window.
    virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    virtual int OnCompareItem(int id, LPCOMPAREITEMSTRUCT item);
    virtual void OnDeleteItem(int id, LPDELETEITEMSTRUCT item);
    virtual int OnCharToItem(UINT key, CListBox* listBox, UINT index);
    virtual int OnVKeyToItem(UINT key, CListBox* listBox, UINT index);
    // Views draw here.
    virtual void OnDraw(CDC* dc);

    virtual void DoDataExchange(CDataExchange* dx);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual void PostNcDestroy();
    virtual BOOL IsFrameWnd() const;
    virtual void OnFinalRelease();

    // The base of the handlers: the current Qt event continues to the widget.
    void Default();

    // The window itself, or the main window when it is null.
    static CWnd* GetSafeOwner(CWnd* window);

public:
    CRect m_rectRestore;           // saved by maximising, used by restoring
    HWND m_hWnd = nullptr;         // the handle; null when unbound
    std::map<int, CWnd*> m_children;   // child windows by control id; only temporaries are owned
    UINT m_nKindTag = 0;           // ControlID kind of the class; 0 for plain windows
    int m_nWiring = 0;             // raised once ConnectSignals has run
    BOOL m_bOwnsWidget = FALSE;    // set by CreateEx: only then is the widget deleted with the window
    QWidget* m_pControlWidget = nullptr;   // the handle when it is a control
    QWidget* m_pWindowWidget = nullptr;    // the handle of a window, else the widget it lives in
    CWnd* m_pParentWnd = nullptr;
    DWORD m_nFlags = 0;            // kModalLoop while a modal loop runs
    int m_nModalResult = 0;
    BOOL m_bTemporary = FALSE;     // made by GetDlgItem, owned by the window that made it

    static constexpr DWORD kModalLoop = 0x10;

private:
    bool IsPlaceholder() const;
    // Tear-down shared by DestroyWindow and the destructor; TRUE when an own
    // widget was scheduled for deletion.
    BOOL TearDown();
    // Tells whether the bound object still exists: handles of temporary and
    // bound controls are deleted by Qt, not by the window object.
    QPointer<QObject> m_handleGuard;

    static CWnd* s_pCapture;
};

} // namespace jx

Q_DECLARE_METATYPE(jx::CWnd*)
