/*
 * Takes a score through layout, placement into a drawing context and painting, in that order, and
 * discards the picture. A score whose layout yields no page 1 stops after the layout.
 */
#include "FuzzFirstPage.h"

#include "CScoreDrawContext.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "GDI/CDC.h"
#include "Skeleton/CScore.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace jx {

void LayOutAndDrawFirstPage(CScore& score)
{
    CScoreLayout layout(score);
    layout.RelayoutAll();
    CScorePage* page = layout.GetPage(0);
    if (!page)
        return;
    CScoreDrawContext dc(&score.GetTextStyles());
    // 20 dots per inch: drawing reaches every item at little cost.
    dc.zoom = 20 * 100.0 / 9144.0;
    dc.Reset(4);
    page->PlaceInContext(dc);
    page->PlaceStripsInContext(dc);
    dc.ComputeTypicalSpace();
    // As zoom / 100 is 20 / 9144, a page 9144 units wide becomes 20 pixels. The clamp keeps the
    // image from being empty: 0 becomes 1.
    const int width = std::clamp(static_cast<int>(page->m_nWidth * dc.zoom / 100), 1, 400);
    const int height = std::clamp(static_cast<int>(page->m_nHeight * dc.zoom / 100), 1, 400);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC cdc;
    cdc.Attach(&painter);
    dc.BeginDraw(&cdc, true, true);
    page->Draw(dc, nullptr);
    dc.EndDraw();
    cdc.Detach();
    painter.end();
}

} // namespace jx
