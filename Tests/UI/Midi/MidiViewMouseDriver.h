// Drives the mouse of a time-line MIDI view through the test library:
// events go straight to the view's drawing widget, since the host window
// is never shown.
#pragma once

#include "CMidiViewBase.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

namespace jx::test {

// The widget the view's mouse events arrive at.
inline QWidget* MouseWidget(CMidiViewBase& view)
{
    auto* area = dynamic_cast<QAbstractScrollArea*>(view.HandleWidget());
    return area ? area->viewport() : view.HandleWidget();
}

class MidiViewMouseDriver {
public:
    // Hover at the point: the move, then the cursor query its event brings.
    void Hover(CPoint point)
    {
        Move(point, Qt::NoButton);
        Target().OnSetCursor(&Target(), HTCLIENT, 0);
    }
    void Move(CPoint point, Qt::MouseButtons buttons)
    {
        QWidget* widget = MouseWidget(Target());
        const QPointF local(point.x, point.y);
        QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    void Press(CPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(MouseWidget(Target()), button, Qt::NoModifier, QPoint(point.x, point.y));
    }
    void Release(CPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(MouseWidget(Target()), button, Qt::NoModifier, QPoint(point.x, point.y));
    }
    void Click(CPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(MouseWidget(Target()), button, Qt::NoModifier, QPoint(point.x, point.y));
    }
    void Drag(CPoint from, CPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        Hover(from);
        Press(from, button);
        Move(to, button);
        Release(to, button);
    }
    Qt::CursorShape Cursor() { return MouseWidget(Target())->cursor().shape(); }

protected:
    virtual ~MidiViewMouseDriver() = default;
    virtual CMidiViewBase& Target() = 0;
};

} // namespace jx::test
