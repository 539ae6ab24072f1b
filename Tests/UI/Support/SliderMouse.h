// Mouse input for the tool-box sliders, sent straight to the widget along
// its middle line: a press, moves with the left button held or without a
// button, and the release.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace jx::test {

inline void SendSliderMouse(QWidget* widget, QEvent::Type type, int x, Qt::MouseButtons buttons)
{
    const QPointF at(x, widget->height() / 2);
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
inline void SliderPress(QWidget* w, int x) { SendSliderMouse(w, QEvent::MouseButtonPress, x, Qt::LeftButton); }
inline void SliderDrag(QWidget* w, int x) { SendSliderMouse(w, QEvent::MouseMove, x, Qt::LeftButton); }
inline void SliderHover(QWidget* w, int x) { SendSliderMouse(w, QEvent::MouseMove, x, Qt::NoButton); }
inline void SliderRelease(QWidget* w, int x) { SendSliderMouse(w, QEvent::MouseButtonRelease, x, Qt::NoButton); }

} // namespace jx::test
