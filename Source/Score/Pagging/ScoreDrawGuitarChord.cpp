// The chord item's diagram and name, drawn at its place on the staff.
#include "CScoreDrawContext.h"

#include "CGuitarChordChunkDrawer.h"

namespace jx {

void CScoreDrawContext::DrawGuitarChord(std::int32_t x, std::int32_t pitch, int size, CGuitarChordChunkDrawer& drawer,
                                        int state, int mode)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const COLORREF colour = ColourForState(-1, state, 0);
    drawer.Draw(m_pDC, this, XToDevice(x), PitchToY(pitch), size, zoom, nullptr, nullptr, colour, colour, state,
                mode);
}

} // namespace jx
