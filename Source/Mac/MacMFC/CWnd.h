// The window object: a command target bound to one Qt object, its handle
// (in practice a widget). The handle's "CWnd" property points back to the
// window object, so that FromHandle finds it; a control's widget also carries
// its ControlID in "WPID".
#pragma once

#include <QByteArray>
#include <QPointer>

#include <initializer_list>
#include <map>

#include "CCmdTarget.h"
#include "Geometry.h"

class QObject;
class QWidget;

namespace jx {

class CCreateContext;
class CCursor;
class CDataExchange;
class CFont;
class CFrameWnd;
class CDC;
class CListBox;
class CMenu;
class CRgn;
class CString;
class CScrollBar;
class CWndTimer;
class Qt2MfcEventFilter;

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
    // The handle as a widget while it exists; null otherwise (Qt deletes the
    // widgets of forms behind the window objects' backs).
    QWidget* HandleWidget() const;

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
    // The first frame up the parent chain; null without handle.
    CFrameWnd* GetParentFrame() const;
    // The outermost frame around this window (itself when it is a frame and
    // has no frame above it); null when there is none.
    CFrameWnd* GetTopLevelFrame() const;
    // The window of the owner handle, else the parent.
    CWnd* GetOwner() const;
    // The windows of the emulated GetWindow, GetLastActivePopup and
    // GetActiveWindow.
    CWnd* GetWindow(UINT command) const;
    CWnd* GetLastActivePopup() const;
    static CWnd* GetActiveWindow();
    // TRUE when the active window is the last active popup of the top-level
    // parent (of this window itself when it has no parent).
    BOOL IsTopParentActive() const;

    // ---- Dialog items -------------------------------------------------------

    // Checks (1) or unchecks (0) the check box, radio button or push button
    // with the id, without signals; any other value does nothing.
    void CheckDlgButton(int id, UINT check);
    // Checks the radio button `checked` and unchecks the others of the range.
    void CheckRadioButton(int firstId, int lastId, int checkedId);
    // 1 or 0; 2 when there is no such button.
    UINT IsDlgButtonChecked(int id) const;
    // The first id of the range whose button is not unchecked (a missing
    // button counts); 0 when none is, or when the range is empty.
    int GetCheckedRadioButton(int firstId, int lastId) const;
    // The text of the child control as a number; 0 without the control.
    int GetDlgItemInt(int id);
    // The child control's text and its length in bytes; empty and 0 without
    // the control.
    int GetDlgItemText(int id, CString& text);
    // The value as "%d" (`isSigned` plays no part).
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    void SetDlgItemText(int id, LPCTSTR text);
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
    // Moves and sizes the widget as the SWP_ flags say. A real window is
    // placed by its outer frame, can be shown or hidden, and is raised by
    // the "top" placeholder; a control only moves and sizes. FALSE without
    // a widget.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);

    DWORD GetExStyle() const;

    // ---- Text ---------------------------------------------------------------

    // A window's title, or the text of a control by its kind: button text,
    // combo-box current text, line-edit text, group-box title, label text.
    // Other kinds leave `text` unchanged.
    void GetWindowText(CString& text) const;
    // The same texts, set with the widget's signals blocked; check boxes
    // take a text, drop-down combo boxes do not.
    void SetWindowText(LPCTSTR text);

    // ---- Showing, geometry and painting --------------------------------------

    // SW_ commands for a real window or a control; FALSE for a command that
    // does nothing to that kind of window.
    BOOL ShowWindow(int cmdShow);
    // Places the outer frame on the rectangle; `repaint` plays no part.
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    // The frame rectangle in screen coordinates; unchanged without a window.
    void GetWindowRect(LPRECT rect) const;
    // Rectangles keep their size: only the top-left corner is mapped.
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void Invalidate(BOOL erase = TRUE);
    // Null: the whole window.
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    // RDW_INVALIDATE schedules a repaint, with RDW_UPDATENOW it repaints at
    // once; a region draws nothing. FALSE without a widget.
    BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // TRUE when the window was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void BringWindowToTop();
    // Qt's geometry record of the widget; empty, or FALSE, without a handle.
    QByteArray SaveGeometry() const;
    BOOL RestoreGeometry(const QByteArray& geometry);

    // ---- Focus -------------------------------------------------------------

    // The window that had the focus before (for a real window: the window
    // that was active).
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // The emulated mouse capture: one process-wide holder, null when none.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture();

    // ---- Scrolling ----------------------------------------------------------
    // Through the scroll-bar control of GetScrollBarCtrl (SB_HORZ, SB_VERT).

    // FALSE without a control.
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    // TRUE, also without a control.
    int SetScrollPos(int bar, int position, BOOL redraw = TRUE);
    void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    // The maximum of the range.
    int GetScrollLimit(int bar);
    // SB_BOTH treats both bars; a hidden bar gets the range 0..0 and is
    // disabled.
    void ShowScrollBar(UINT bar, BOOL show = TRUE);

    enum RepositionFlags : UINT { reposDefault = 0, reposQuery = 1, reposExtra = 2, reposNoPosLeftOver = 0x8000 };
    // Only answers the layout query (reposQuery): `out` gets the client
    // rectangle when `stretch`, else the empty rectangle. No bars are moved.
    void RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags = reposDefault, LPRECT out = nullptr,
                        LPCRECT client = nullptr, BOOL stretch = TRUE);

    // ---- Message box ---------------------------------------------------------

    // A window-modal box over this window's widget (none when unbound); a
    // null caption is the application's name.
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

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
    // A window's own set-up, run by a dialog's start-up before the data
    // exchange fills the controls; nothing here.
    virtual void OnNoOp6() {}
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

    // ---- Drawing --------------------------------------------------------------

    // A DC for measuring text: it draws on a process-wide 1 x 1 pixmap. Each
    // GetDC after the first raises a use count that ReleaseDC lowers; the
    // release at count 0 deletes the DC.
    CDC* GetDC();
    BOOL ReleaseDC(CDC* dc);
    // Remembers the font (not owned) and gives its QFont to the widget.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const { return m_pFont; }

    // ---- Timers -------------------------------------------------------------

    // A repeating timer whose ticks call OnTimer(id) on the user-interface
    // thread; a timer with the same id is replaced. 0 when it cannot start.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // ---- Qt events -----------------------------------------------------------

    // Routes these Qt event types of the object (null: the handle) to this
    // window's handlers.
    void FilterQtEvents(std::initializer_list<int> types, QObject* object = nullptr);

    // ---- Message delivery ---------------------------------------------------

    // The window procedure: OnWndMsg, else DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Commands and notifications through OnCommand and OnNotify, every other
    // message through the message maps (with a process-wide lookup cache).
    // TRUE when handled; the result is stored through `result` when given.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Only runs the command of wParam's low 32 bits, later, from the event
    // loop; the message number and lParam play no part. Always TRUE.
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam = 0);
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
    // Runs DoDataExchange in the given direction (TRUE: controls to
    // members); FALSE when a routine failed, after it told the user.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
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
    HWND m_hWndOwner = nullptr;    // set by subclasses that have an owner other than the parent
    DWORD m_nFlags = 0;            // kModalLoop while a modal loop runs
    int m_nModalResult = 0;
    BOOL m_bTemporary = FALSE;     // made by GetDlgItem, owned by the window that made it
    std::map<UINT_PTR, CWndTimer*>* m_pTimers = nullptr;   // made by the first SetTimer; owns the timers
    CFont* m_pFont = nullptr;          // set by SetFont; not owned
    CDC* m_pMeasureDC = nullptr;       // handed out by GetDC; owned
    int m_nDCUseCount = 0;
    std::map<QObject*, Qt2MfcEventFilter*> m_filters;      // one per watched object; owned

    static constexpr DWORD kModalLoop = 0x10;

private:
    bool IsPlaceholder() const;
    // A control handle is one with a ControlID of any kind but "View"; every
    // other handle is a real window.
    bool HandleIsControl() const;
    // Tear-down of the destructor: every timer is deleted, every event
    // filter loses its owner and is deleted later.
    void DeleteTimers();
    void ReleaseEventFilters();
    // The filter of one watched object, when it is detached.
    void ReleaseEventFilter(QObject* watched, bool watchedAlive);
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
