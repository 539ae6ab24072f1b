/*
 * Turns the watched Qt events of an object into calls of the owner window's handlers. eventFilter
 * guards Deliver against exceptions; Deliver passes on unwatched types, sets the handled flag,
 * decodes the event and calls the matching CWnd method. Handlers can change the flag through
 * SetHandled, and its final value tells Qt whether to stop. Cursor requests after a mouse move and
 * characters after a key press are posted to the watched object and come back through this filter
 * as events of their own, so those types must be watched too.
 */
#include "Qt2MfcEventFilter.h"

#include "AfxState.h"
#include "CFrameWnd.h"
#include "Commands/JXQtActionManager.h"
#include "CWnd.h"
#include "EventExceptions.h"
#include "JXQtBridgeEvents.h"
#include "KeyTranslation.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <cmath>

namespace jx {

namespace {

constexpr UINT kMetaKey = 0x4000;
// Added to the flags of OnMouseWheel to tell a horizontal turn from a vertical one, as both reach
// the same handler.
constexpr UINT kHorizontalWheel = 0x8000;
constexpr UINT kRepeatMask = 0x7FFF;

// The MK_ flags of the buttons held and the modifiers down; Alt and the
// keypad modifier have none.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons.testFlag(Qt::LeftButton))
        flags |= MK_LBUTTON;
    if (buttons.testFlag(Qt::RightButton))
        flags |= MK_RBUTTON;
    if (buttons.testFlag(Qt::MiddleButton))
        flags |= MK_MBUTTON;
    if (modifiers.testFlag(Qt::ShiftModifier))
        flags |= MK_SHIFT;
    // On macOS Qt by default reports the Command key as ControlModifier and the Control key as
    // MetaModifier.
    if (modifiers.testFlag(Qt::ControlModifier))
        flags |= MK_CONTROL;
    if (modifiers.testFlag(Qt::MetaModifier))
        flags |= kMetaKey;
    return flags;
}

// toPoint rounds to the nearest integer: 10.6 becomes 11.
CPoint PointOf(const QPointF& position) { return CPoint(position.toPoint().x(), position.toPoint().y()); }

} // namespace

bool Qt2MfcEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    try {
        return Deliver(watched, event);
    } catch (...) {
        // Qt does not support exceptions passing through its event loop, so they are dealt with
        // here, while the current exception is still available.
        AfxProcessEventException();
        return true;
    }
}

// Each handler may destroy the window, which disowns this filter: the owner
// is read again before every call.
bool Qt2MfcEventFilter::Deliver(QObject* watched, QEvent* event)
{
    const int type = event->type();
    // The base class returns false, so the watched object receives the event as usual.
    if (m_pOwner == nullptr || !IsWatched(type))
        return QObject::eventFilter(watched, event);
    // Set anew for each event, because the one before may have left it false.
    m_bHandled = true;

    // postEvent takes ownership of the event, which must be made with new and not deleted here; it
    // is delivered later, from the event loop.
    const auto post = [watched](QEvent* posted) { QCoreApplication::postEvent(watched, posted); };
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const UINT flags = MouseFlags(mouse->buttons(), mouse->modifiers());
        // Relative to the watched widget, whereas the wheel and context menu cases pass global
        // coordinates.
        const CPoint point = PointOf(mouse->position());
        if (type == QEvent::MouseButtonPress)
            m_pOwner->OnMouseActivate(m_pOwner->GetParentFrame(), 0, 0);
        if (m_pOwner == nullptr)
            break;
        using Handler = void (CWnd::*)(UINT, CPoint);
        Handler handler = nullptr;
        // button() is the one that changed and picks the handler; buttons() above gives those
        // held, so on a release the flags no longer contain the released button.
        const Qt::MouseButton button = mouse->button();
        if (type == QEvent::MouseButtonPress)
            handler = button == Qt::LeftButton    ? &CWnd::OnLButtonDown
                      : button == Qt::RightButton ? &CWnd::OnRButtonDown
                      : button == Qt::MiddleButton ? &CWnd::OnMButtonDown
                                                   : nullptr;
        else if (type == QEvent::MouseButtonRelease)
            handler = button == Qt::LeftButton    ? &CWnd::OnLButtonUp
                      : button == Qt::RightButton ? &CWnd::OnRButtonUp
                      : button == Qt::MiddleButton ? &CWnd::OnMButtonUp
                                                   : nullptr;
        else
            handler = button == Qt::LeftButton    ? &CWnd::OnLButtonDblClk
                      : button == Qt::RightButton ? &CWnd::OnRButtonDblClk
                      : button == Qt::MiddleButton ? &CWnd::OnMButtonDblClk
                                                   : nullptr;
        // Other buttons, such as back and forward, have no handler; the flag then stays as it is.
        if (handler != nullptr)
            (m_pOwner->*handler)(flags, point);
        if (type != QEvent::MouseButtonDblClick)
            event->setAccepted(m_bHandled);
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_pOwner->OnMouseMove(MouseFlags(mouse->buttons(), mouse->modifiers()), PointOf(mouse->position()));
        // The cursor is chosen in a later pass, through kSetCursorEventType, after the move
        // handler has returned.
        post(new JXQtSetCursorEvent(mouse->globalPosition().toPoint()));
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        const UINT virtualKey = static_cast<UINT>(QtKeyToVirtualKey(key->key()));
        const UINT repeat = static_cast<UINT>(key->count()) & kRepeatMask;
        if (type == QEvent::KeyPress)
            m_pOwner->OnKeyDown(virtualKey, repeat, 0);
        else
            m_pOwner->OnKeyUp(virtualKey, repeat, 0);
        event->setAccepted(m_bHandled);
        // Characters follow the key handler as a separate event, much as WM_CHAR follows
        // WM_KEYDOWN. A key without text posts one too, and the loop over its characters then
        // makes no call.
        if (type == QEvent::KeyPress)
            post(new JXQtCharEvent(key->text()));
        break;
    }
    case QEvent::Leave:
        m_pOwner->OnMouseLeave();
        break;
    case QEvent::Move: {
        const QPoint position = static_cast<QMoveEvent*>(event)->pos();
        m_pOwner->OnMove(position.x(), position.y());
        break;
    }
    case QEvent::Resize: {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        m_pOwner->OnSize(0, size.width(), size.height());
        break;
    }
    case QEvent::Show:
    case QEvent::Hide:
        m_pOwner->OnShowWindow(type == QEvent::Show, 0);
        break;
    case QEvent::Close:
        // A handler that left the close to default processing lets the
        // window close; one that handled it keeps the window open.
        m_pOwner->OnClose();
        event->setAccepted(!m_bHandled);
        break;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const UINT flags = MouseFlags(wheel->buttons(), wheel->modifiers());
        const QPoint delta = wheel->angleDelta();
        const QPointF global = wheel->globalPosition();
        const CPoint point(static_cast<int>(std::lround(global.x())), static_cast<int>(std::lround(global.y())));
        // One event can carry both directions and then makes two calls, the horizontal one first.
        // The cast to short keeps the sign: -120 & 0xFFFF is 65416, which as a short is -120
        // again.
        if (delta.x() != 0)
            m_pOwner->OnMouseWheel(flags | kHorizontalWheel, static_cast<short>(delta.x() & 0xFFFF), point);
        if (delta.y() != 0 && m_pOwner != nullptr)
            m_pOwner->OnMouseWheel(flags, static_cast<short>(delta.y() & 0xFFFF), point);
        break;
    }
    case QEvent::ContextMenu: {
        const QPoint global = static_cast<QContextMenuEvent*>(event)->globalPos();
        m_pOwner->OnContextMenu(m_pOwner, CPoint(global.x(), global.y()));
        break;
    }
    case QEvent::InputMethod: {
        // Text still being composed has an empty commit string and posts nothing; committed text
        // takes the same path as typed characters.
        const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
        if (!commit.isEmpty())
            post(new JXQtCharEvent(commit));
        break;
    }
    case kSetCursorEventType:
        m_pOwner->OnSetCursor(m_pOwner, HTCLIENT, 0);
        break;
    case kCharEventType:
        // toUcs4 joins surrogate pairs, so U+1F600 arrives as one OnChar call with 0x1F600 and not
        // as two halves.
        for (const char32_t codePoint : static_cast<JXQtCharEvent*>(event)->GetText().toUcs4()) {
            if (m_pOwner == nullptr)
                break;
            m_pOwner->OnChar(static_cast<UINT>(codePoint), 0, 0);
        }
        break;
    default:
        // A type that is watched but has no case here passes through unhandled.
        return QObject::eventFilter(watched, event);
    }
    // Input can change what the commands apply to; pointer motion, geometry
    // and cursor requests cannot.
    const bool updatesActions = type != QEvent::MouseMove && type != QEvent::Leave && type != QEvent::Move
                                && type != QEvent::Resize && type != kSetCursorEventType;
    // This does not use the owner, so it also runs when a handler has just destroyed the window.
    if (updatesActions && AfxGetMainWnd() != nullptr)
        JXQtActionManager::Instance()->UpdateAllActions();
    return m_bHandled;
}

} // namespace jx
