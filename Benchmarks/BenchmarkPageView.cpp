/*
 * Walks the controller forward to a page and paints it into an off-screen image. ShowPage discards
 * its picture; it paints only for the effect drawing has on the controller.
 */
#include "BenchmarkPageView.h"

#include "GDI/CDC.h"
#include "CScoreContext.h"

#include <QImage>
#include <QPainter>

namespace jx::bench {

bool ShowPage(CScoreContext& context, int page)
{
    context.SyncCursor();
    // Only moves forward, so a controller already past the page yields false.
    while (context.GetPageIndex() < page && context.HasNextPage())
        context.GoNextPage();
    if (context.GetPageIndex() != page)
        return false;
    QImage image;
    RepaintPage(context, image);
    return true;
}

void RepaintPage(CScoreContext& context, QImage& image)
{
    const CRect rect = context.GetDrawContext().PageRectDevice(context.GetPageIndex());
    if (image.width() != rect.Width() + 1 || image.height() != rect.Height() + 1)
        image = QImage(rect.Width() + 1, rect.Height() + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Brings the page's device corner to the image's origin.
    painter.translate(-rect.left, -rect.top);
    CDC dc;
    dc.Attach(&painter);
    context.Draw(&dc, rect);
    dc.Detach();
}

} // namespace jx::bench
