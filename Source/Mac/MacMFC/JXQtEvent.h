// The events the window layer posts to itself: tasks run on the
// user-interface thread, cursor requests after mouse moves and characters
// after key presses.
#pragma once

#include <QEvent>

namespace jx {

inline constexpr int kTaskEventType = QEvent::User;            // 1000
inline constexpr int kSetCursorEventType = QEvent::User + 1;   // 1001
inline constexpr int kCharEventType = QEvent::User + 2;        // 1002

class JXQtEvent : public QEvent {
public:
    explicit JXQtEvent(int type) : QEvent(static_cast<QEvent::Type>(type)) {}
};

} // namespace jx
