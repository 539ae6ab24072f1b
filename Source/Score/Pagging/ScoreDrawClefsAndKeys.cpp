// Clefs with their octave marks, the tablature clef and its string names,
// and key signatures with the naturals that cancel the key before.
#include "CScoreDrawContext.h"

#include "MusicGlyphTable.h"

namespace jx {

namespace {
// Accidental entries of key signatures.
constexpr int kKeyDrawSharpEntry = 31;
constexpr int kKeyDrawFlatEntry = 35;
constexpr int kKeyDrawNaturalEntry = 39;
} // namespace

void CScoreDrawContext::DrawClefGlyph(int type, bool small, int x, int y)
{
    const int space = GetSpace();
    if (type == 11) {
        const int left = x + space;
        DrawTextCentred(left, y, 20, "T");
        DrawTextCentred(left, y + 2 * space - space * 3 / 8, 20, "A");
        DrawTextCentred(left, y + 2 * space + space * 5 / 4, 20, "B");
        return;
    }
    const int entry = ClefGlyphEntry(type, small);
    // The clef's room runs from x: the G, F and C clefs start there, so that
    // their ink ends a space short of the key signature that follows; the
    // narrow percussion clef stands a space in, like the tablature letters.
    if (entry >= 0)
        DrawGlyph(type == 10 ? x + space : x, y, entry);
}

void CScoreDrawContext::DrawClef(int type, std::int32_t x, std::int32_t step, bool small)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int left = XToDevice(x);
    const int y = StepToY(step);
    const int space = GetSpace();
    // The octave mark of a small clef is set at three quarters of the space.
    const int d = small ? space * 3 / 4 : space;
    switch (type) {
    case 6: {
        const int l = small ? d / 2 : d;
        DrawClefGlyph(1, small, left, y);
        DrawTextCentred(left + l / 2, y - 3 * l, 2, "8");
        break;
    }
    case 7:
        DrawClefGlyph(1, small, left, y);
        DrawTextCentred(left + d / 2 + 2 * d, y + d / 2 + 2 * d, 2, "8");
        break;
    case 8:
        DrawClefGlyph(2, small, left, y);
        DrawTextCentred(left + d / 2, y - d, 2, "8");
        break;
    case 9:
        DrawClefGlyph(2, small, left, y);
        DrawTextCentred(left + 2 * d, y + 3 * d, 2, "8");
        break;
    default:
        DrawClefGlyph(type, small, left, y);
        break;
    }
}

void CScoreDrawContext::DrawClefText(std::int32_t x, std::int32_t step, const char* text)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int left = XToDevice(x);
    const int y = StepToY(step);
    DrawTabText(left, y, text, 1 + static_cast<int>(zoom * 91 / 100));
    DrawTabText(left, y, text, 0);
}

void CScoreDrawContext::DrawKeySignature(std::int32_t x, int kind, int naturalCount, const std::int32_t* naturalSteps,
                                         int count, const std::int32_t* accidentalSteps)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int space = GetSpace();
    int left = static_cast<int>((x + xOrigin) * zoom / 100) + space / 2;
    for (int i = 0; i < naturalCount; ++i, left += space)
        DrawGlyphCentred(left, StepToY(naturalSteps[i]), kKeyDrawNaturalEntry);
    const int entry = kind == 0x20 ? kKeyDrawFlatEntry : kKeyDrawSharpEntry;
    for (int i = 0; i < count; ++i, left += space)
        DrawGlyphCentred(left, StepToY(accidentalSteps[i]), entry);
}

} // namespace jx
