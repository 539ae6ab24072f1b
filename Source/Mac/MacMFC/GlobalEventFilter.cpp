#include "GlobalEventFilter.h"

#include "EventExceptions.h"
#include "JXQtTaskEvent.h"

namespace jx {

bool GlobalEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == kTaskEventType) {
        // A plain QEvent of the same type is not ours to consume.
        if (auto* task = dynamic_cast<JXQtTaskEvent*>(event)) {
            try {
                task->run();
            } catch (...) {
                AfxProcessEventException();
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace jx
