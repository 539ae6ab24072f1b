/*
 * Sends each watched event to the handler kept for its type and lets events without a handler
 * pass. The step filter builds on this to turn the wheel and the arrow keys over another widget
 * into steps of a spin box.
 */
#include "Controls/LambdaEventFilter.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>

#include <utility>

namespace jx {

LambdaEventFilter::LambdaEventFilter(QObject* parent) : QObject(parent) {}

void LambdaEventFilter::AddHandler(int eventType, Handler handler)
{
    m_handlers.emplace(eventType, std::move(handler));
}

bool LambdaEventFilter::eventFilter(QObject* object, QEvent* event)
{
    const auto found = m_handlers.find(event->type());
    if (found == m_handlers.end())
        return QObject::eventFilter(object, event);
    // The handler's answer is final: true stops the event here, false lets the watched object have
    // it.
    return found->second(object, event);
}

JXQtStepSpinFilter::JXQtStepSpinFilter(QAbstractSpinBox* spinBox, QObject* parent) : LambdaEventFilter(parent)
{
    // The spin box may go before the widget this filter sits on; then events pass.
    const QPointer<QAbstractSpinBox> spin(spinBox);
    AddHandler(QEvent::Wheel, [spin](QObject*, QEvent* event) {
        if (spin.isNull())
            return false;
        // stepDown and stepUp run through the virtual stepBy, so an inverted JXQtSpinBox steps
        // backwards here as well.
        if (static_cast<QWheelEvent*>(event)->angleDelta().y() <= 0)
            spin->stepDown();
        else
            spin->stepUp();
        event->accept();
        return true;
    });
    AddHandler(QEvent::KeyPress, [spin](QObject*, QEvent* event) {
        if (spin.isNull())
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
            spin->stepUp();
            break;
        case Qt::Key_Down:
            spin->stepDown();
            break;
        default:
            // Other keys stay untouched, so typing still reaches the watched widget.
            return false;
        }
        event->accept();
        return true;
    });
}

} // namespace jx
