// The barline item's drawing calls: the barline routines draw at the
// horizontal origin, so each call moves it to the barline's x for the time
// of the call.
#include "CScoreDrawContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"

namespace jx {

void CScoreDrawContext::DrawBarlineOfKind(std::int32_t x, int kind, bool lineStart, bool lineEnd)
{
    // The line runs down from the first staff of the page line through all
    // of its staves, whichever strip the barline's box stands in.
    CMeasureStrip* strip = GetCurrentStrip();
    CPageLine* line = strip ? strip->GetLine() : nullptr;
    const void* selected = CurrentObject();
    if (line && !line->GetStrips().empty())
        SelectStaff(line->GetStrips().front().get());
    PushOrigin();
    xOrigin += x;
    DrawBarline(kind, lineStart, lineEnd);
    PopOrigin();
    if (selected)
        SelectStaff(selected);
}

void CScoreDrawContext::DrawBarlineNumber(std::int32_t x, int number)
{
    PushOrigin();
    xOrigin += x;
    DrawMeasureNumber(number);
    PopOrigin();
}

void CScoreDrawContext::DrawEndings(std::int32_t x, bool lineStart, bool lineEnd, std::uint32_t endings,
                                    bool endsEnding)
{
    PushOrigin();
    xOrigin += x;
    // An ending does not start at the very end of a line: it is drawn at the
    // start of the next one.
    DrawBarlineExtras(lineStart, lineEnd, static_cast<int>(endings), endsEnding);
    PopOrigin();
}

} // namespace jx
