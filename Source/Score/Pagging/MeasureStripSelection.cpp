// Collecting a strip's measures and boxes under the rubber band into a
// selection.
#include "CMeasureStrip.h"

#include "CScoreDrawContext.h"
#include "CScoreSelection.h"
#include "CSelectionRect.h"
#include "Items/CChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

#include <algorithm>

namespace jx {

namespace {

// The band in strip coordinates: x from the strip's left edge, y as pitch
// words of the strip's staff.
struct TStripBand {
    // Both ends of each range belong to the band; MeasureStripBandOf sorts them so that left <=
    // right and top <= bottom.
    std::int64_t left = 0, right = 0, top = 0, bottom = 0;

    // The rectangle's corners may come in either order, and edges that only touch count as
    // meeting.
    bool Meets(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const
    {
        return std::min(x0, x1) <= right && std::max(x0, x1) >= left && std::min(y0, y1) <= bottom &&
               std::max(y0, y1) >= top;
    }
};

bool MeasureStripBandOf(const CScoreSelection& selection, CScoreDrawContext& dc, const CMeasureStrip& strip,
                        TStripBand& band)
{
    const CSelectionRect* rect = selection.GetBand();
    if (!rect)
        return false;
    const TBandPoint a = rect->GetStart(), b = rect->GetCurrent();
    // The staff has to be selected before the y conversions, which yield pitch words of that
    // staff.
    dc.SelectStaff(&strip);
    // Shifting by 8 brings a step word to the scale of the pitch words compared below: 0x88000
    // becomes 0x8800000. Widening to 64 bits first keeps the shift from overflowing.
    const std::int64_t ya = static_cast<std::int64_t>(dc.YToStepWord(a.deviceY, true, 0x80000)) << 8;
    const std::int64_t yb = static_cast<std::int64_t>(dc.YToStepWord(b.deviceY, true, 0x80000)) << 8;
    band.left = std::min(a.pageX, b.pageX) - static_cast<std::int64_t>(strip.GetLeft());
    band.right = std::max(a.pageX, b.pageX) - static_cast<std::int64_t>(strip.GetLeft());
    band.top = std::min(ya, yb);
    band.bottom = std::max(ya, yb);
    return true;
}

} // namespace

void CMeasureStrip::CollectMeasuresInBand(CScoreSelection& selection, CScoreDrawContext& dc) const
{
    TStripBand band;
    if (!MeasureStripBandOf(selection, dc, *this, band))
        return;
    std::int64_t x = 0;
    for (CMeasure* measure : m_measures) {
        // The running x places the measures end to end: widths 300 and 200 give spans 0 to 300 and
        // 300 to 500, so a band from 300 to 310 takes both. A measure without a system has no
        // width and moves nothing after it.
        const std::int64_t width = measure->GetSystem() ? measure->GetSystem()->GetDisplayWidth() : 0;
        // The measure's staff: steps 0x8000 to 0x8008 of its own staff.
        if (band.Meets(x, 0x8800000, x + width, 0x8800800))
            selection.AddMeasure(measure);
        x += width;
    }
}

void CMeasureStrip::CollectBoxesInBand(CScoreSelection& selection, CScoreDrawContext& dc, unsigned modeFlags,
                                       int tool, unsigned extra) const
{
    TStripBand band;
    if (!MeasureStripBandOf(selection, dc, *this, band))
        return;
    for (int index : m_boxes) {
        CChunkBox& box = m_pools.boxes.GetAt(index);
        CChunk* owner = box.GetOwner();
        // A box without an owner is passed over, since only the owner can tell whether the tool
        // may take it.
        if (owner && owner->AcceptsTool(&box, modeFlags, tool, extra) &&
            band.Meets(box.left, box.top, box.right, box.bottom))
            selection.AddBox(&box);
    }
}

} // namespace jx
