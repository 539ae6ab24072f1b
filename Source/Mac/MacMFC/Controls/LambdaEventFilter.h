// Event filters made of small callables, one per Qt event type.
#pragma once

#include <QObject>

#include <functional>
#include <map>

class QAbstractSpinBox;
class QEvent;

namespace jx {

// Calls the callable registered for an event's type and answers its result
// (true stops the event); events of other types pass on.
class LambdaEventFilter : public QObject {
public:
    using Handler = std::function<bool(QObject* object, QEvent* event)>;

    explicit LambdaEventFilter(QObject* parent);

    // The first handler registered for a type stays; later ones are dropped.
    void AddHandler(int eventType, Handler handler);

    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::map<int, Handler> m_handlers;
};

// Steps a spin box from another widget (typically its edit field): the wheel
// steps by its vertical direction (none counts as down), Up and Down step up
// and down. Those events are accepted and consumed. The caller installs it.
class JXQtStepSpinFilter : public LambdaEventFilter {
public:
    JXQtStepSpinFilter(QAbstractSpinBox* spinBox, QObject* parent);
};

} // namespace jx
