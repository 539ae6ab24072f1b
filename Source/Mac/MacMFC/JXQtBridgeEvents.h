// The events the Qt event bridge posts to a watched object so that they
// reach the window after the event that caused them: characters of a key
// press or an input-method commit, and a cursor request after a mouse move.
#pragma once

#include "JXQtEvent.h"

#include <QPoint>
#include <QString>

namespace jx {

class JXQtCharEvent : public JXQtEvent {
public:
    explicit JXQtCharEvent(const QString& text) : JXQtEvent(kCharEventType), m_text(text) {}
    const QString& GetText() const { return m_text; }

private:
    QString m_text;
};

class JXQtSetCursorEvent : public JXQtEvent {
public:
    // The global mouse position; kept for the record, nobody reads it.
    explicit JXQtSetCursorEvent(const QPoint& point) : JXQtEvent(kSetCursorEventType), m_point(point) {}
    const QPoint& GetPoint() const { return m_point; }

private:
    QPoint m_point;
};

} // namespace jx
