// Translates the Qt events a window asked for into calls of its handler
// virtuals. One filter exists per (window, watched object); the window owns
// it. Whether Qt goes on delivering an event is the handled flag: handlers
// that call Default clear it.
#pragma once

#include <QObject>

#include <set>

namespace jx {

class CWnd;

class Qt2MfcEventFilter : public QObject {
public:
    explicit Qt2MfcEventFilter(CWnd* owner) : m_pOwner(owner) {}

    void Watch(int type) { m_types.insert(type); }
    bool IsWatched(int type) const { return m_types.count(type) != 0; }

    // Without owner every event passes.
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    CWnd* GetOwner() const { return m_pOwner; }

    void SetHandled(bool handled) { m_bHandled = handled; }

    // An exception out of a handler ends the event's delivery here: the
    // event counts as handled.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Deliver(QObject* watched, QEvent* event);

    std::set<int> m_types;
    bool m_bHandled = true;
    CWnd* m_pOwner;
};

} // namespace jx
