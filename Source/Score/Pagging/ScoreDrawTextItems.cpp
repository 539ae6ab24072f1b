// Text blocks and guitar chords of the score items, through the text-block
// and chord drawers.
#include "CScoreDrawContext.h"

#include "CGuitarChordChunkDrawer.h"
#include "CTextDataDrawer.h"
#include "Items/CGuitarChord.h"
#include "Items/CTextData.h"

#include <span>

namespace jx {

// Measures at zoom 100, so the results are in page units whatever the current zoom. Without a
// device context it returns false and leaves width and height untouched.
bool CScoreDrawContext::MeasureTextData(const CTextData& text, std::int32_t& width, std::int32_t& height)
{
    if (m_pDC == nullptr)
        return false;
    CTextDataDrawer drawer(m_pDC, &text, m_pTextStyles, 100.0, 0);
    width = drawer.MaxLineWidth();
    height = drawer.Height();
    return true;
}

void CScoreDrawContext::DrawGuitarChordSymbol(std::int32_t x, std::int32_t pitch, CGuitarChord& chord,
                                              const CString& name, const LOGFONT& font, COLORREF colour, int scale,
                                              unsigned flags, int appearance)
{
    // The chunk flags and the drawing states are separate sets of bits, so each is translated
    // singly; a flag not listed here has no effect on the state.
    int state = 0;
    if (flags & chunkDrawSelected)
        state |= drawSelected;
    if (flags & chunkDrawHighlighted)
        state |= drawHighlighted;
    if (flags & chunkDrawOnStrip)
        state |= drawActive;
    if (flags & chunkDrawHidden)
        state |= drawHidden;
    // The span views the chord's own bytes without copying them, so the chord must outlive the
    // drawer, and a write through the span would change the chord itself.
    const std::span<std::uint8_t> record(reinterpret_cast<std::uint8_t*>(&chord), sizeof(CGuitarChord));
    CGuitarChordChunkDrawer drawer(record, name, font, colour);
    DrawGuitarChord(x, pitch, scale, drawer, state, appearance);
}

} // namespace jx
