// The application-wide filter that runs posted tasks: installed on the
// application object, it sees every event of the user-interface thread.
#pragma once

#include <QObject>

namespace jx {

class GlobalEventFilter : public QObject {
public:
    using QObject::QObject;

    // Runs a task event and consumes it, also when the task throws; every
    // other event goes on.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace jx
