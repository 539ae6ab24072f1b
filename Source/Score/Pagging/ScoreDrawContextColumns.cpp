// A handle placed through this context reaches the page line of its strip:
// barline drags resize the line's columns there.
#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreDrawContext.h"

namespace jx {

namespace {

// The line of a strip the context placed; null for any other strip.
CPageLine* ScoreDrawContextPlacedLine(const std::map<const CMeasureStrip*, MeasureStripMeasures>& placed,
                                      CMeasureStrip* strip)
{
    return strip && placed.count(strip) ? strip->GetLine() : nullptr;
}

} // namespace

bool CScoreDrawContext::AlignLineColumns(CMeasureStrip* strip, CEditTransaction& transaction) const
{
    CPageLine* line = ScoreDrawContextPlacedLine(m_stripMeasures, strip);
    if (!line)
        return false;
    line->AlignSystemLayouts(transaction);
    return true;
}

bool CScoreDrawContext::ScaleLineColumns(CMeasureStrip* strip, std::int32_t delta, CEditTransaction& transaction) const
{
    CPageLine* line = ScoreDrawContextPlacedLine(m_stripMeasures, strip);
    return line && line->ScaleSystemWidths(transaction, delta);
}

} // namespace jx
