/*
 * Carries Win32 window calls over to Qt objects. A call first sorts its handle: the four special
 * values are refused before any dereference, and the stored ControlID then tells controls from
 * windows, with a "View" passing as both, so the order of those two tests decides how a view is
 * treated. Most work is then done on the widget that AsWidget finds. Styles take two paths: a
 * window's is computed from its live Qt state, while a control's is a word kept in a property on
 * the object, which SetWindowLongA writes and GetWindowLongA reads back. Besides those properties,
 * the state kept here is a beep counter.
 */
#include "WinApi/WinApiWindows.h"

#include "AfxState.h"
#include "CWnd.h"
#include "CapsLockState.h"
#include "ControlID.h"
#include "KeyTranslation.h"
#include "MessageBoxStyle.h"
#include "WinApi/NotImplemented.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCursor>
#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>

#include <cstring>

namespace jx {

namespace {

// The value under this name is the raw four bytes of a LONG in a QByteArray. SetWindowLongA writes
// it and StoredStyle reads it, so name and format must change in both together.
const char* const kStyleProperty = "CPWS";
const char* const kExStyleProperty = "CPES";


// The style a real window shows, computed from its Qt state each time.
LONG WindowStyle(const QWidget* widget)
{
    const Qt::WindowFlags flags = widget->windowFlags();
    const bool frameless = flags.testFlag(Qt::FramelessWindowHint);
    DWORD style = 0;
    // WS_CAPTION already contains the WS_BORDER bit, so the titled branch does not add it. A
    // visible, titled, framed window with a minimize button gives 0x00C00000 | 0x00040000 |
    // 0x00020000 | 0x10000000 = 0x10C60000.
    if (flags.testFlag(Qt::WindowTitleHint))
        style |= frameless ? WS_CAPTION : (WS_CAPTION | WS_THICKFRAME);
    else if (!frameless)
        style |= WS_BORDER | WS_THICKFRAME;
    if (flags.testFlag(Qt::WindowMinimizeButtonHint))
        style |= WS_MINIMIZEBOX;
    if (flags.testFlag(Qt::WindowMaximizeButtonHint))
        style |= WS_MAXIMIZEBOX;
    const Qt::WindowStates state = widget->windowState();
    if (state.testFlag(Qt::WindowMinimized))
        style |= WS_MINIMIZE;
    if (state.testFlag(Qt::WindowMaximized))
        style |= WS_MAXIMIZE;
    if (widget->testAttribute(Qt::WA_Disabled))
        style |= WS_DISABLED;
    if (widget->isVisible())
        style |= WS_VISIBLE;
    return static_cast<LONG>(style);
}

// A control's stored style word; WS_CHILD when none was stored.
LONG StoredStyle(HWND handle)
{
    const QVariant value = handle->property(kStyleProperty);
    // The type is tested first because toByteArray also converts other types to text: an int
    // property of 1234 would become the four characters "1234", pass the size test below and be
    // read as a style.
    if (value.metaType() != QMetaType::fromType<QByteArray>())
        return static_cast<LONG>(WS_CHILD);
    const QByteArray bytes = value.toByteArray();
    if (bytes.size() != sizeof(LONG))
        return static_cast<LONG>(WS_CHILD);
    LONG style = 0;
    // Copied bytewise because the array's data is plain characters; reading it through a LONG
    // pointer would break the aliasing rules.
    std::memcpy(&style, bytes.constData(), sizeof style);
    return style;
}

// The kinds GetDlgItem tries, in order; lists, tables and progress bars are
// not among them.
constexpr UINT kDlgItemKinds[] = {
    kKindEdit,     kKindComboBox, kKindEditComboBox, kKindCheckBox, kKindStatic,   kKindStaticColor,
    kKindGroupBox, kKindButton,   kKindTreeCtrl,     kKindListBox,  kKindSpin,     kKindDoubleSpin,
    kKindScrollBar, kKindSlider,  kKindTabs,         kKindRadioButton, kKindGroupRadioButton, kKindWidget,
};

} // namespace

bool IsSpecialHandle(const void* handle)
{
    // The signed type lets -2 and -1 compare as small numbers; as unsigned they would be the
    // largest addresses. Nothing is dereferenced here, so any pointer value may be tested.
    const auto value = reinterpret_cast<std::intptr_t>(handle);
    return value >= -2 && value <= 1;
}

QWidget* AsWidget(HWND handle)
{
    // The special test must come first, since isWidgetType reads the object. That flag is what
    // makes the static_cast below valid.
    if (IsSpecialHandle(handle) || !handle->isWidgetType())
        return nullptr;
    return static_cast<QWidget*>(handle);
}

bool IsControlHandle(HWND handle)
{
    ControlID identity;
    // GetControlID answers 0 when it finds an identity, so 0 means success here and in the other
    // callers.
    return !IsSpecialHandle(handle) && GetControlID(handle, identity) == 0;
}

bool IsWindowHandle(HWND handle)
{
    if (IsSpecialHandle(handle))
        return false;
    ControlID identity;
    // A view satisfies both this test and IsControlHandle. Callers that treat the two differently
    // depend on which they ask first: BringWindowToTop asks for a window first, GetParent for a
    // control first.
    return GetControlID(handle, identity) != 0 || identity.kind == kKindView;
}

QWidget* GetEnclosingMdiSubWindow(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(w) != nullptr)
            return w;
    }
    return nullptr;
}

int SetBytesProperty(HWND object, const char* name, const void* bytes, int count)
{
    // This QByteArray constructor copies the bytes, so callers may pass the address of a local, as
    // SetWindowLongA does. setProperty answers false for a dynamic property even when it has
    // stored the value, so its result is not used.
    object->setProperty(name, QByteArray(static_cast<const char*>(bytes), count));
    return 0;
}

BOOL BringWindowToTop(HWND handle)
{
    QWidget* target = nullptr;
    // A window is raised itself; an ordinary control raises the MDI subwindow around it, and one
    // outside any subwindow leaves the target null and answers FALSE.
    if (IsWindowHandle(handle))
        target = AsWidget(handle);
    else if (IsControlHandle(handle))
        target = GetEnclosingMdiSubWindow(AsWidget(handle));
    if (target == nullptr)
        return FALSE;
    target->activateWindow();
    target->raise();
    return TRUE;
}

HWND GetActiveWindow() { return QApplication::activeWindow(); }

HWND GetFocus() { return QApplication::focusWidget(); }

HWND SetFocus(HWND handle)
{
    QWidget* widget = AsWidget(handle);
    if (widget == nullptr)
        return nullptr;
    // Must be read before setFocus changes it. For a window this is the active window, for a
    // control the focus widget within its own top-level window. Null can therefore also mean that
    // nothing had the focus before.
    HWND previous = IsWindowHandle(handle) ? QApplication::activeWindow() : widget->window()->focusWidget();
    widget->setFocus();
    return previous;
}

HWND GetLastActivePopup(HWND handle)
{
    if (IsWindowHandle(handle) && handle == QApplication::activeWindow())
        return handle;
    return nullptr;
}

HWND GetParent(HWND handle)
{
    if (IsSpecialHandle(handle))
        return nullptr;
    // Asked before anything else so that a view answers its real parent widget. A control that is
    // not a widget falls back to its QObject parent; a plain window answers the main window,
    // whatever its Qt parent is.
    if (IsControlHandle(handle)) {
        QWidget* widget = AsWidget(handle);
        return widget != nullptr ? widget->parentWidget() : handle->parent();
    }
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->m_hWnd : nullptr;
}

HWND GetTopWindow(HWND handle)
{
    if (IsSpecialHandle(handle))
        return nullptr;
    for (QObject* child : handle->children()) {
        if (child->isWidgetType())
            return child;
    }
    return nullptr;
}

HWND GetWindow(HWND handle, UINT command)
{
    if (!IsWindowHandle(handle))
        return nullptr;
    if (command == GW_CHILD)
        return GetTopWindow(handle);
    if (command != GW_HWNDNEXT && command != GW_HWNDPREV)
        return nullptr;
    QWidget* widget = AsWidget(handle);
    QWidget* parent = widget != nullptr ? widget->parentWidget() : nullptr;
    if (parent == nullptr)
        return nullptr;
    const QObjectList& siblings = parent->children();
    const qsizetype at = siblings.indexOf(handle);
    if (command == GW_HWNDNEXT) {
        // Next and previous follow the order of Qt's child list, passing over layouts, timers and
        // other non-widgets. With children layout, A, timer, B, the next of A is B and the
        // previous of A is null.
        for (qsizetype i = at + 1; i < siblings.size(); ++i) {
            if (siblings[i]->isWidgetType())
                return siblings[i];
        }
    } else {
        for (qsizetype i = at - 1; i >= 0; --i) {
            if (siblings[i]->isWidgetType())
                return siblings[i];
        }
    }
    return nullptr;
}

HWND GetNextWindow(HWND handle, UINT command) { return GetWindow(handle, command); }

BOOL IsChild(HWND parent, HWND child)
{
    QWidget* widget = AsWidget(child);
    return widget != nullptr && widget->parentWidget() == parent;
}

// No table of live handles is consulted: GetControlID is called on the object itself, so the
// pointer must still refer to an existing one.
BOOL IsWindow(HWND handle) { return IsWindowHandle(handle) || IsControlHandle(handle); }

BOOL IsWindowEnabled(HWND handle)
{
    QWidget* widget = AsWidget(handle);
    return widget != nullptr && widget->isEnabled();
}

BOOL EnableWindow(HWND handle, BOOL enable)
{
    QWidget* widget = AsWidget(handle);
    if (widget == nullptr)
        return FALSE;
    // Read before setEnabled overwrites it. A widget under a disabled parent also counts as
    // disabled.
    const BOOL wasDisabled = !widget->isEnabled();
    widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL DestroyWindow(HWND handle)
{
    if (!IsWindow(handle))
        return FALSE;
    // Deletion waits for the event loop, so a handler running inside the widget can still finish,
    // and the pointer stays valid until then.
    handle->deleteLater();
    return TRUE;
}

void ShowWidget(HWND handle)
{
    if (QWidget* widget = AsWidget(handle))
        widget->setVisible(true);
}

void HideWidget(HWND handle)
{
    if (QWidget* widget = AsWidget(handle))
        widget->setVisible(false);
}

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    QWidget* widget = AsWidget(handle);
    if (widget == nullptr || rect == nullptr)
        return FALSE;
    // For a top-level widget pos() is the frame's corner on the screen, but for a child it is
    // relative to the parent, so the child's corner has to be mapped. A child has no window frame,
    // so its frame size equals its own size.
    const QPoint origin = widget->isWindow() ? widget->pos() : widget->mapToGlobal(QPoint(0, 0));
    const QSize frame = widget->frameGeometry().size();
    *rect = RECT{origin.x(), origin.y(), origin.x() + frame.width(), origin.y() + frame.height()};
    return TRUE;
}

BOOL MoveWindow(HWND handle, const RECT& rect)
{
    QWidget* widget = AsWidget(handle);
    if (widget == nullptr)
        return FALSE;
    // The frame may be wider than the content: size the content so that the
    // whole frame covers the rectangle.
    const QRect frame = widget->frameGeometry();
    const QRect content = widget->geometry();
    // move() places the frame while resize() sets the content, hence the difference. With a frame
    // of 816 x 638 around content of 800 x 600 the extras are 16 and 38, and a 500 x 400 rectangle
    // resizes the content to 484 x 362.
    const int extraWidth = frame.width() - content.width();
    const int extraHeight = frame.height() - content.height();
    widget->move(rect.left, rect.top);
    widget->resize(rect.right - rect.left - extraWidth, rect.bottom - rect.top - extraHeight);
    return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    CWnd* window = CWnd::FromHandle(handle);
    if (window == nullptr)
        return FALSE;
    CWnd* after = nullptr;
    if (insertAfter != nullptr) {
        after = CWnd::FromHandle(insertAfter);
        if (after == nullptr)
            return FALSE;
    }
    return window->SetWindowPos(after, x, y, cx, cy, flags);
}

LONG GetWindowLongA(HWND handle, int index)
{
    if (IsSpecialHandle(handle))
        return 0;
    if (index == GWL_ID)
        return GetDlgCtrlID(handle);
    if (index != GWL_STYLE)
        return 0;
    // Tested before the control case, so a view reports the style computed from its Qt state and
    // not a stored word.
    if (IsWindowHandle(handle)) {
        QWidget* widget = AsWidget(handle);
        return widget != nullptr ? WindowStyle(widget) : 0;
    }
    if (IsControlHandle(handle))
        return StoredStyle(handle);
    return 0;
}

LONG SetWindowLongA(HWND handle, int index, LONG value)
{
    if (IsSpecialHandle(handle))
        return 0;
    switch (index) {
    case GWL_EXSTYLE:
        // Kept for the record; the extended style always reads as 0.
        if (IsControlHandle(handle))
            SetBytesProperty(handle, kExStyleProperty, &value, sizeof value);
        return 0;
    case GWL_STYLE: {
        // The old style has to be read before the new one replaces it.
        const LONG old = GetWindowLongA(handle, GWL_STYLE);
        if (IsControlHandle(handle))
            SetBytesProperty(handle, kStyleProperty, &value, sizeof value);
        return old;
    }
    case GWL_ID: {
        ControlID identity;
        if (GetControlID(handle, identity) != 0)
            return 0;
        const LONG old = identity.id;
        // The identity was read whole and only its id is replaced, so storing it back keeps the
        // kind.
        identity.id = value;
        StoreControlID(handle, identity);
        return old;
    }
    default:
        return 0;
    }
}

BOOL ModifyStyleEx(HWND handle, int index, DWORD remove, DWORD add)
{
    const DWORD old = static_cast<DWORD>(GetWindowLongA(handle, index));
    // Removal comes first, so a bit in both masks ends up set. With old 0x40010000, remove
    // 0x00010000 and add 0x08000000, the result is 0x48000000. The extended style reads as 0, so
    // there the result is simply `add`.
    const DWORD style = (old & ~remove) | add;
    if (style == old)
        return FALSE;
    SetWindowLongA(handle, index, static_cast<LONG>(style));
    return TRUE;
}

HWND GetDlgItem(HWND parent, int id)
{
    if (IsWindowHandle(parent)) {
        if (QWidget* found = FindChildByControlIDAmong(parent, id, kDlgItemKinds))
            return found;
    }
    NOT_IMPLEMENTED_WARN_LABEL("HiView API");
    return nullptr;
}

int GetDlgCtrlID(HWND handle)
{
    ControlID identity;
    // The answer 0 covers a special handle, an object without identity and a control whose id is
    // 0; callers cannot tell them apart.
    if (IsSpecialHandle(handle) || GetControlID(handle, identity) != 0)
        return 0;
    return identity.id;
}

int GetScrollPos(HWND handle, int /*bar*/)
{
    auto* slider = qobject_cast<QAbstractSlider*>(AsWidget(handle));
    return slider != nullptr ? slider->value() : 0;
}

int SetScrollPos(HWND handle, int /*bar*/, int position, BOOL /*redraw*/)
{
    auto* slider = qobject_cast<QAbstractSlider*>(AsWidget(handle));
    if (slider == nullptr)
        return FALSE;
    // Qt limits the value to the slider's range and emits valueChanged when it differs, so
    // connected handlers may run before this returns.
    slider->setValue(position);
    return TRUE;
}

BOOL GetScrollRange(HWND /*handle*/, int /*bar*/, int* minimum, int* maximum)
{
    if (minimum != nullptr)
        *minimum = 0;
    if (maximum != nullptr)
        *maximum = 0;
    return TRUE;
}

BOOL ShowScrollBar(HWND /*handle*/, int /*bar*/, BOOL show) { return show == FALSE; }

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr)
        return FALSE;
    const QPoint position = QCursor::pos();
    *point = POINT{position.x(), position.y()};
    return TRUE;
}

SHORT GetKeyState(int virtualKey)
{
    // Only codes the key translation knows are looked at.
    if (virtualKey > 222 || VirtualKeyToQtKey(virtualKey) == 0)
        return 0;
    // As a signed 16-bit value this is -32768, so callers may test either the sign or bit 15.
    constexpr SHORT kDown = static_cast<SHORT>(0x8000);
    const auto modifierDown = [](Qt::KeyboardModifier modifier) {
        // Asks the platform for the keys held now, not those of the last event handled. On macOS
        // Qt by default reports the Command key as ControlModifier, so VK_CONTROL then follows
        // Command.
        return QGuiApplication::queryKeyboardModifiers().testFlag(modifier) ? kDown : SHORT{0};
    };
    switch (virtualKey) {
    case VK_SHIFT:
        return modifierDown(Qt::ShiftModifier);
    case VK_CONTROL:
        return modifierDown(Qt::ControlModifier);
    case VK_CAPITAL:
        return IsCapsLockOn() ? 1 : 0;
    default:
        return 0;
    }
}

BOOL ReleaseCapture() { return CWnd::ReleaseCapture(); }

namespace {

// One count for the whole process; it only grows, so a caller detects a beep by comparing the
// counts before and after.
unsigned g_messageBeeps = 0;

} // namespace

BOOL MessageBeep(UINT /*type*/)
{
    ++g_messageBeeps;
    QApplication::beep();
    return TRUE;
}

unsigned GetMessageBeepCount() { return g_messageBeeps; }

int MessageBoxA(HWND parent, const char* text, const char* caption, UINT type)
{
    // Null text or caption becomes an empty string before being passed on; a special or non-widget
    // parent becomes null.
    return ShowMessageBox(AsWidget(parent), text != nullptr ? text : "", caption != nullptr ? caption : "", type);
}

} // namespace jx
