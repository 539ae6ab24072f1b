#include "GlobalEventFilter.h"

#include "JXQtTaskEvent.h"

namespace jx {

bool GlobalEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == kTaskEventType) {
        // A plain QEvent of the same type is not ours to consume.
        if (auto* task = dynamic_cast<JXQtTaskEvent*>(event)) {
            task->run();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace jx
