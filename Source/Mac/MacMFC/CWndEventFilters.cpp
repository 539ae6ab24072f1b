// The window's side of the Qt event bridge: which objects it watches and
// the handled mark its handlers leave on the events.
#include "CWnd.h"

#include "Qt2MfcEventFilter.h"

namespace jx {

void CWnd::SetMessageHandled(BOOL handled)
{
    for (const auto& [watched, filter] : m_filters)
        filter->SetHandled(handled != FALSE);
}

void CWnd::FilterQtEvents(std::initializer_list<int> types, QObject* object)
{
    if (object == nullptr)
        object = m_hWnd;
    if (object == nullptr)
        return;
    Qt2MfcEventFilter*& filter = m_filters[object];
    if (filter == nullptr) {
        filter = new Qt2MfcEventFilter(this);
        object->installEventFilter(filter);
    }
    for (int type : types)
        filter->Watch(type);
}

void CWnd::ReleaseEventFilter(QObject* watched, bool watchedAlive)
{
    const auto found = m_filters.find(watched);
    if (found == m_filters.end())
        return;
    Qt2MfcEventFilter* filter = found->second;
    m_filters.erase(found);
    if (watchedAlive)
        watched->removeEventFilter(filter);
    filter->SetOwner(nullptr);
    filter->deleteLater();
}

void CWnd::ReleaseEventFilters()
{
    // The filters may be inside a delivery right now: they are disowned so
    // that they let everything pass, and deleted from the event loop.
    for (const auto& [watched, filter] : m_filters) {
        filter->SetOwner(nullptr);
        filter->deleteLater();
    }
    m_filters.clear();
}

} // namespace jx
