/*
 * Reads and changes a splitter's direction and the sizes of its first two panes through
 * QSplitter's own calls, keeping no state.
 */
#include "Controls/SplitterOperations.h"

#include <QSplitter>

namespace jx {

void SplitterSetOrientation(QSplitter* splitter, int mode)
{
    const Qt::Orientation orientation = mode == 1 ? Qt::Vertical : Qt::Horizontal;
    if (splitter->orientation() == orientation)
        return;
    splitter->setOrientation(orientation);
    // Inserting a widget the splitter already holds moves it: panes A, B become B, A.
    if (splitter->count() >= 2)
        splitter->insertWidget(0, splitter->widget(1));
}

float SplitterGetRatio(const QSplitter* splitter)
{
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() < 2)
        return 1.0f;
    const int sum = sizes[0] + sizes[1];
    return sum == 0 ? 1.0f : static_cast<float>(sizes[0]) / static_cast<float>(sum);
}

void SplitterSetRatio(QSplitter* splitter, float ratio)
{
    const int extent = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    // Truncates: extent 401 at ratio 0.25 gives 100, and the second pane takes the remaining 301.
    const int first = static_cast<int>(static_cast<float>(extent) * ratio);
    splitter->setSizes({first, extent - first});
}

} // namespace jx
