// Rests and time signatures: on a normal staff
// at the lines their step words name, on a tablature staff in small forms
// above or below it, clear of the fret numbers.
#include "CScoreDrawContext.h"

#include "MusicGlyphTable.h"

#include <algorithm>

namespace jx {

namespace {

constexpr int kRestDrawFirstCode = 1;
constexpr int kRestDrawLastCode = 9;

// How far below its step's y a rest's baseline lies, so that each glyph of
// the music font hangs from, sits on or centres on the line of its step and
// its ink stands in the rest's layout box (the flagged rests' glyphs have
// their baselines low, the eighth's a space above its foot).
int RestDrawBaselineOffset(int code, int space)
{
    switch (code) {
    case 2: return -space;
    case 4: return space * 3 / 2;
    case 6: case 7: return -space / 4;
    case 8: return -space * 3 / 4;
    default: return 0;
    }
}

} // namespace

const TStaffGeometry* CScoreDrawContext::SetupForCurrentStaff(bool halfSpace)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return nullptr;
    Setup(m_pDC, halfSpace ? std::max(1, staff->space / 2) : staff->space, typicalSpace, zoom);
    return staff;
}

void CScoreDrawContext::DrawGlyphCentred(int x, int y, int entry)
{
    const char code = static_cast<char>(MusicGlyphCode(entry));
    DrawTextCentred(x, y, 0, CString(&code, 1));
}

void CScoreDrawContext::DrawRestGlyph(std::int32_t x, int code, std::int32_t basePitch)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    // A code out of range (a damaged file) draws the nearest rest there is.
    const int type = std::clamp(code, kRestDrawFirstCode, kRestDrawLastCode);
    DrawGlyph(XToDevice(x), StepToY(basePitch) + RestDrawBaselineOffset(type, GetSpace()), glyphRestBase + type);
}

void CScoreDrawContext::DrawTabRest(std::int32_t x, int code, int dots, bool voiceZero)
{
    // These rests are an editing aid: never printed or exported.
    const TStaffGeometry* staff = m_bForOutput ? nullptr : SetupForCurrentStaff(true);
    if (staff == nullptr)
        return;
    // Placed by the staff's space, drawn at half of it: the first voice's
    // rests above the staff, the others' below its bottom line.
    const int space = staff->space;
    const int bottom = staff->y + (staff->topStep - staff->bottomStep) / 2 * space;
    const int y = voiceZero ? staff->y - space * 3 / 2 : bottom + space * 3 / 2;
    const int left = XToDevice(x) + space / 2;
    const int type = std::clamp(code, kRestDrawFirstCode, kRestDrawLastCode);
    DrawGlyph(left, y + RestDrawBaselineOffset(type, GetSpace()), glyphRestBase + type);
    for (int i = 0; i < dots; ++i)
        DrawGlyphCentred(left + (3 * i + 6) * space / 8, y, glyphDot);
}

void CScoreDrawContext::DrawTimeSignature(std::int32_t centreX, int numerator, int denominator, bool tablature)
{
    const TStaffGeometry* staff = SetupForCurrentStaff(tablature);
    if (staff == nullptr)
        return;
    // The glyphs' own space: the staff's, or half of it above a tablature staff.
    const int space = GetSpace();
    const int x = XToDevice(centreX);
    const int y = tablature ? staff->y - staff->space * 3 / 2 : StepToY(0x8004);
    if (denominator == 0) {
        DrawGlyphCentred(x, y + space, numerator == 2 ? glyphCutTime : glyphCommonTime);
        return;
    }
    CString digits;
    digits.Format("%d", numerator);
    DrawTextCentred(x, y, 0, digits);
    digits.Format("%d", denominator);
    DrawTextCentred(x, y + 2 * space, 0, digits);
}

} // namespace jx
