// Barlines drawn once per system line through all of its staves, with their
// repeat dots, the brackets and numbers of endings, measure numbers and the
// breath mark. Bars join a staff to the one above as the staff's flags say
// and break where an ossia staff is absent.
#include "CScoreDrawContext.h"

#include "GDI/CDC.h"
#include "MusicGlyphTable.h"

#include <algorithm>

namespace jx {

namespace {

constexpr int kBarlineBreathMark = 123;

// Whether a staff exists at a device x: an ossia staff only over its ranges,
// which are measured from the staff's own x.
bool BarlineStaffPresentAt(const TStaffGeometry& staff, int deviceX, double zoom)
{
    if (!staff.isOssia)
        return true;
    const double x = deviceX * 100.0 / zoom - staff.x;
    return std::any_of(staff.ranges.begin(), staff.ranges.end(),
                       [x](const auto& range) { return x >= range.first && x <= range.second; });
}

int BarlineStaffBottom(const TStaffGeometry& staff)
{
    return staff.y + (staff.topStep - staff.bottomStep) / 2 * staff.space;
}

// One past the last staff of the line that starts at staff first.
int BarlineLineEnd(const std::vector<TStaffGeometry>& staves, int first)
{
    const int count = std::max(1, staves[static_cast<std::size_t>(first)].staffCount);
    return std::min(static_cast<int>(staves.size()), first + count);
}

// 1 when below 4, else half of it: the offsets of the double bar's lines.
int BarlineHalfOffset(int v)
{
    return v < 4 ? 1 : v / 2;
}

} // namespace

void CScoreDrawContext::DrawBarline(int type, bool plain, bool atLineEnd)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr || type == 0)
        return;
    const int x = XToDevice(0);
    const double h = zoom * 91 / 100;
    const double l = zoom * 182 / 100;
    const int e = BarlineHalfOffset(1 + static_cast<int>(l));
    const int f = BarlineHalfOffset(1 + static_cast<int>(h));
    const int g = std::max(2, (1 + static_cast<int>(zoom * 274 / 100)) / 2);
    const int thin = std::max(1, static_cast<int>(h));
    const int gap = std::max(1, static_cast<int>(l));
    const int dotGap = std::max(2, static_cast<int>(l));

    if (plain && type >= 2 && type <= 8)
        type = 1;
    if (atLineEnd) {
        // Only the closing half of a repeat belongs to the end of a line.
        switch (type) {
        case 4: type = 1; break;
        case 6: type = 5; break;
        case 7: type = 2; break;
        case 8: type = 3; break;
        default: break;
        }
    } else if (type == 7 || type == 8) {
        type = 4;
    }

    switch (type) {
    case 1:
        DrawBarSegment(x, thin, plain);
        break;
    case 2:
        DrawBarSegment(x - f - e, thin, plain);
        DrawBarSegment(x + gap - e, thin, plain);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        DrawBarSegment(x - g, std::max(3, static_cast<int>(zoom * 274 / 100)), plain);
        if (type == 4 || type == 6) {
            DrawBarSegment(x + g + gap, thin, plain);
            DrawRepeatDots(x + g + 2 * gap + dotGap + thin);
        }
        if (type != 4) {
            DrawBarSegment(x - g - thin - gap, thin, plain);
            if (type != 3)
                DrawRepeatDots(x - 2 * gap - g - dotGap - thin);
        }
        break;
    default:
        break;   // an unknown type from a damaged file draws nothing
    }
}

void CScoreDrawContext::DrawBarSegment(int x, int width, bool joinAll)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    const std::vector<TStaffGeometry>& staves = m_pages[static_cast<std::size_t>(m_nCurrentPage)].staves;
    const int first = m_nCurrentStaff;
    const int end = BarlineLineEnd(staves, first);
    const int f = std::max(1, static_cast<int>(zoom * 91 / 100)) / 2;
    auto absent = [&](int k) { return !BarlineStaffPresentAt(staves[static_cast<std::size_t>(k)], x, zoom); };

    for (int i = first; i < end; ++i) {
        if (absent(i))
            continue;
        const TStaffGeometry& staff = staves[static_cast<std::size_t>(i)];
        int e = 0;
        if (i > first && (joinAll || (staff.flags & staffJoinedAbove) != 0)) {
            e = 1;
            // Across absent ossia staves only while each lets the bar run on.
            while (absent(i - e)) {
                const TStaffGeometry& passed = staves[static_cast<std::size_t>(i - e)];
                if (i - e == first || (!joinAll && (passed.flags & staffRunsOnUp) == 0)) {
                    e = 0;
                    break;
                }
                ++e;
            }
        }
        const int top = staves[static_cast<std::size_t>(i - e)].y - f;
        m_pDC->Rectangle(x, top, x + width, BarlineStaffBottom(staff) + f);
    }
}

void CScoreDrawContext::DrawRepeatDots(int x)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    const std::vector<TStaffGeometry>& staves = m_pages[static_cast<std::size_t>(m_nCurrentPage)].staves;
    const int first = m_nCurrentStaff;
    const int end = BarlineLineEnd(staves, first);
    for (int i = first; i < end; ++i) {
        const TStaffGeometry& staff = staves[static_cast<std::size_t>(i)];
        if (!BarlineStaffPresentAt(staff, x, zoom))
            continue;
        Setup(m_pDC, staff.space, typicalSpace, zoom);
        // The dot glyph stands a third of a space above its baseline.
        for (int j = 1; j <= 2; ++j)
            DrawGlyphCentred(x, staff.y + j * staff.space + staff.space / 2 + staff.space / 3, glyphDot);
    }
}

void CScoreDrawContext::DrawEnding(int x, int endings, int thickness)
{
    const TStaffGeometry* staff = SetupForCurrentStaff(false);
    if (staff == nullptr)
        return;
    CString text;
    for (int i = 0; i < 32; ++i)
        if ((static_cast<unsigned>(endings) >> i) & 1U) {
            CString number;
            number.Format(" %i.", i + 1);
            text += number;
        }
    const int y = staff->y;
    const int space = staff->space;
    DrawTextLeft(x, y - 2 * space, 5, text);
    const int top = y - static_cast<int>(4.25 * space);
    m_pDC->Rectangle(x, top, x + thickness, y - space / 4);
    m_pDC->Rectangle(x, top, x + 4 * space, top + thickness);
}

void CScoreDrawContext::DrawBarlineExtras(bool plain, bool noEndingStart, int endings, bool closeEnding)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int x = XToDevice(0);
    const int thickness = std::max(1, static_cast<int>(zoom * 91 / 100));
    if (endings != 0 && !noEndingStart)
        DrawEnding(x, endings, thickness);
    if (closeEnding && !plain) {
        const int right = x - std::max(1, static_cast<int>(zoom * 182 / 100));
        const int space = staff->space;
        const int top = staff->y - static_cast<int>(4.25 * space);
        m_pDC->Rectangle(right - thickness, top, right, staff->y - space / 4);
        m_pDC->Rectangle(right - 2 * space, top, right, top + thickness);
    }
}

void CScoreDrawContext::DrawMeasureNumber(int number)
{
    if (number < 1)
        return;
    const TStaffGeometry* staff = SetupForCurrentStaff(false);
    if (staff == nullptr)
        return;
    CString text;
    text.Format("%i", number);
    DrawTextCentred(XToDevice(0), staff->y - staff->space / 2, 4, text);
}

void CScoreDrawContext::DrawBreathMark(std::int32_t x, int pitch)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    DrawGlyph(XToDevice(x), PitchToY(pitch), kBarlineBreathMark);
}

} // namespace jx
