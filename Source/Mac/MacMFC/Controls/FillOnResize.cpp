/*
 * Resizes the widget from an event filter, using the size the event carries. Nothing is sized at
 * installation; the first resize afterwards does it.
 */
#include "Controls/FillOnResize.h"

#include "Controls/LambdaEventFilter.h"

#include <QPointer>
#include <QResizeEvent>
#include <QWidget>

namespace jx {

void InstallFillOnResize(QObject* object, QWidget* widget)
{
    auto* filter = new LambdaEventFilter(object);
    filter->AddHandler(QEvent::Resize, [target = QPointer<QWidget>(widget)](QObject*, QEvent* event) {
        if (!target.isNull()) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            target->setGeometry(0, 0, size.width(), size.height());
        }
        // False lets the event go on to the object.
        return false;
    });
    object->installEventFilter(filter);
}

} // namespace jx
