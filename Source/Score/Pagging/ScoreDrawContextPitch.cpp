// Vertical positions: step and pitch words to device y on the staves of the
// current page, and back for hit-testing.
#include "CScoreDrawContext.h"

#include "Items/CTextData.h"
#include "CTextDataDrawer.h"

#include <algorithm>

namespace jx {

int CScoreDrawContext::XToDevice(int x) const
{
    return static_cast<int>((static_cast<double>(x) + xOrigin) * zoom / 100);
}

// Finds the staff an anchor refers to: 0x01 is the next staff, 0x20 the one before, others such as
// 0x08 the current one. Null means there is no valid page or it has no staves.
const TStaffGeometry* CScoreDrawContext::AnchoredStaff(int anchor, int& offset) const
{
    offset = 0;
    if (m_nCurrentPage < 0 || m_nCurrentPage >= static_cast<int>(m_pages.size()))
        return nullptr;
    const std::vector<TStaffGeometry>& staves = m_pages[static_cast<std::size_t>(m_nCurrentPage)].staves;
    if (staves.empty())
        return nullptr;
    // A negative index, meaning no current staff, counts as the first staff.
    int index = std::max(m_nCurrentStaff, 0);
    if ((anchor & 0x2F) == 0x01)
        ++index;
    else if ((anchor & 0x2F) == 0x20)
        --index;
    // With no staff on that side, the outermost one stands in and the offset moves the position
    // out by its gap.
    if (index < 0) {
        offset = -staves.front().gapAbove;
        return &staves.front();
    }
    if (index >= static_cast<int>(staves.size())) {
        offset = staves.back().gapBelow;
        return &staves.back();
    }
    return &staves[static_cast<std::size_t>(index)];
}

int CScoreDrawContext::StepToY(int stepWord) const
{
    int offset = 0;
    const TStaffGeometry* s = AnchoredStaff((stepWord >> 16) & 0x3F, offset);
    if (s == nullptr)
        return 0;
    const int step = stepWord & 0xFFFF;
    // Steps grow upwards, y downwards. With topStep 0x8008, space 10 and y 100, step 0x8004 gives
    // 4 * 10 / 2 + 100 = 120. Multiplying first keeps odd spaces accurate: three steps of a space
    // of 9 are 13 pixels, not 12.
    return (s->topStep - step) * s->space / 2 + s->y + offset;
}

int CScoreDrawContext::PitchToY(int pitchWord) const
{
    int offset = 0;
    const TStaffGeometry* s = AnchoredStaff((pitchWord >> 24) & 0x3F, offset);
    if (s == nullptr)
        return 0;
    // The low byte raises the position within a step, 0xFF being a whole one: with space 10, 0x80
    // gives 5 * 128 / 255 = 2 pixels up.
    return offset + StepToY(pitchWord >> 8) - (s->space / 2) * (pitchWord & 0xFF) / 255;
}

// Works like PitchToY but with the unrounded space, for callers that add further distances before
// rounding.
double CScoreDrawContext::PitchToYExact(int pitchWord) const
{
    int offset = 0;
    const TStaffGeometry* s = AnchoredStaff((pitchWord >> 24) & 0x3F, offset);
    if (s == nullptr)
        return 0.0;
    const int step = (pitchWord >> 8) & 0xFFFF;
    const double stepY = (s->topStep - step) * s->spaceExact * 0.5 + s->y + offset;
    return offset + stepY - static_cast<int>(s->spaceExact * 0.5) * (pitchWord & 0xFF) / 255.0;
}

int CScoreDrawContext::YToStep(int y, int page, int staff) const
{
    if (page < 0 || page >= static_cast<int>(m_pages.size()))
        return 0x8000;
    const std::vector<TStaffGeometry>& staves = m_pages[static_cast<std::size_t>(page)].staves;
    if (staff < 0 || staff >= static_cast<int>(staves.size()))
        return 0x8000;
    const TStaffGeometry& s = staves[static_cast<std::size_t>(staff)];
    const double d = std::max(1.0, s.space * 0.5);
    // The cast truncates towards zero, so above the top line one step is added. At 10 pixels above
    // with d = 5 the cast gives -1, and the result is topStep + 2.
    return s.topStep + (y < s.y ? 1 : 0) - static_cast<int>((y - s.y) / d + 0.5);
}

int CScoreDrawContext::YToLineStep(int y) const
{
    const TStaffGeometry* s = CurrentStaff();
    if (s == nullptr)
        return 0x88000;
    // Rounds to whole spaces and doubles them: 14 pixels under the top line with space 10 give 1,
    // so topStep - 2.
    const int step = s->topStep + (y < s->y ? 1 : 0) -
                     2 * static_cast<int>((y - s->y) / std::max(1.0, static_cast<double>(s->space)) + 0.5);
    return step | 0x80000;
}

int CScoreDrawContext::YToStepWord(int y, bool anchor, int preferredAnchor) const
{
    const int d = YToStep(y, m_nCurrentPage, m_nCurrentStaff);
    const TStaffGeometry* s = CurrentStaff();
    if (!anchor || s == nullptr)
        return d | 0x80000;
    const std::vector<TStaffGeometry>& staves = m_pages[static_cast<std::size_t>(m_nCurrentPage)].staves;
    // A neighbour is considered only inside the same line and when the staff numbers follow
    // directly. The staff above is tried first.
    if (m_nCurrentStaff > 0 && (s->flags & staffFirstOfLine) == 0 &&
        staves[static_cast<std::size_t>(m_nCurrentStaff - 1)].staffNumber == s->staffNumber - 1) {
        const int g = YToStep(y, m_nCurrentPage, m_nCurrentStaff - 1);
        // The staff above takes over once y is higher than its bottom step 0x8000. If it was
        // preferred already, leaving the current staff upwards past 0x8008 is enough, so a drag
        // does not jump back between the staves.
        if ((preferredAnchor == 0x200000 && d > 0x8008) || g > 0x8000)
            return g | 0x200000;
    }
    if (m_nCurrentStaff + 1 < static_cast<int>(staves.size()) && (s->flags & staffLastOfLine) == 0 &&
        staves[static_cast<std::size_t>(m_nCurrentStaff + 1)].staffNumber == s->staffNumber + 1) {
        const int g = YToStep(y, m_nCurrentPage, m_nCurrentStaff + 1);
        if ((preferredAnchor == 0x10000 && d < 0x8000) || g < 0x8008)
            return g | 0x10000;
    }
    return d | 0x80000;
}

// Takes the nearest step word and adds the rest as 256ths of a step. With steps of 5 pixels, 2
// pixels above the step add 2 * 256 / 5 = 102; a y below it gives a negative rest that lowers the
// word.
int CScoreDrawContext::YToPitchWord(int y, bool anchor, int preferredPitch) const
{
    const int w = YToStepWord(y, anchor, preferredPitch >> 8);
    const int e = StepToY(w);
    const int below = StepToY(w - 1) - e;
    // Happens when steps are too small to differ in pixels or no staff is found, and would
    // otherwise divide by zero.
    if (below == 0)
        return w * 256;
    return w * 256 + ((e - y) * 256) / below;
}

int CScoreDrawContext::LyricLineY(int pitchWord, int line, int eighths) const
{
    // One empty line in the lyric style: its height is the line spacing.
    CTextData empty(CString(), 1);
    CTextDataDrawer drawer(m_pDC, &empty, m_pTextStyles, zoom, 0);
    const int h = drawer.Height();
    // Eighths of the line height raise the text, whole lines lower it: with h = 16, eighths = 4
    // and line = 1 the result is 8 pixels under the pitch.
    return static_cast<int>(PitchToYExact(pitchWord) - eighths * h / 8 + line * h);
}

} // namespace jx
