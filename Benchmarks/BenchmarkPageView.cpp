#include "BenchmarkPageView.h"

#include "GDI/CDC.h"
#include "CScoreContext.h"

#include <QImage>
#include <QPainter>

namespace jx::bench {

bool ShowPage(CScoreContext& context, int page)
{
    context.SyncCursor();
    while (context.GetPageIndex() < page && context.HasNextPage())
        context.GoNextPage();
    if (context.GetPageIndex() != page)
        return false;
    const CRect rect = context.GetDrawContext().PageRectDevice(page);
    QImage image(rect.Width() + 1, rect.Height() + 1, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.translate(-rect.left, -rect.top);
    CDC dc;
    dc.Attach(&painter);
    context.Draw(&dc, rect);
    dc.Detach();
    return true;
}

} // namespace jx::bench
