/*
 * Paints a small preview of a clef and a key signature on a five-line staff. OnDraw takes mode,
 * clef and key from m_dialog, then draws staff, clef and accidentals in that order, since the
 * staff fills the background first. DrawStaff returns the y of the top line, from which the other
 * two derive their positions. Clef kinds pass through ThumbKind, so that glyph, offset and
 * accidental table agree.
 */
#include "CThumbKey.h"

#include "CMusicFontSet.h"
#include "CTransposeDlg.h"
#include "Controls/JXQtPaintFrame.h"
#include "GDI/CDC.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"
#include "Items/CClefChunk.h"
#include "WinApi/WinApiSystem.h"

#include <algorithm>

namespace jx {

IMPLEMENT_DYNAMIC(CThumbKey, CStatic)

namespace {

// Each staff step is half of the line distance.
constexpr int kThumbStepHeight = 5;
// TextOut places text by the top of its cell, so both clef and accidentals start this far above
// the top line.
constexpr int kThumbGlyphRise = 23;
constexpr int kThumbSharpAdvance = 12;
constexpr int kThumbFlatAdvance = 10;
constexpr int kThumbFontWeight = 400;

// Steps above the bottom staff line, in the order the accidentals are added: F sharp in treble is
// 8, the top line, then C sharp at 5. A negative step lies below the staff, as the last bass flat
// does.
constexpr int kThumbTrebleSharps[7] = {8, 5, 9, 6, 3, 7, 4};
constexpr int kThumbTrebleFlats[7] = {4, 7, 3, 6, 2, 5, 1};
constexpr int kThumbBassSharps[7] = {6, 3, 7, 4, 1, 5, 2};
constexpr int kThumbBassFlats[7] = {2, 5, 1, 4, 0, 3, -1};
constexpr int kThumbMezzoSharps[7] = {5, 2, 6, 3, 7, 4, 8};
constexpr int kThumbMezzoFlats[7] = {8, 4, 7, 3, 6, 2, 5};
constexpr int kThumbAltoSharps[7] = {7, 4, 8, 5, 9, 6, 3};
constexpr int kThumbAltoFlats[7] = {3, 6, 2, 5, 1, 4, 0};
constexpr int kThumbTenorSharps[7] = {2, 6, 3, 7, 4, 8, 5};
constexpr int kThumbTenorFlats[7] = {5, 8, 4, 7, 3, 6, 2};
constexpr int kThumbSopranoSharps[7] = {3, 0, 4, 1, 5, 2, 6};
constexpr int kThumbSopranoFlats[7] = {6, 2, 5, 1, 4, 0, 3};

// Falls back to treble for a kind the preview has no drawing for. The range test depends on the
// order of the clef constants.
int ThumbKind(int kind)
{
    return (kind >= clefTreble && kind <= clefBassOttavaBassa) || kind == clefSoprano ? kind : clefTreble;
}

bool ThumbIsG(int kind)
{
    return kind == clefTreble || kind == clefTrebleOttavaAlta || kind == clefTrebleOttavaBassa;
}

bool ThumbIsF(int kind)
{
    return kind == clefBass || kind == clefBassOttavaAlta || kind == clefBassOttavaBassa;
}

int ThumbClefOffset(int kind)
{
    switch (kind) {
    case clefBass:
    case clefTenor:
    case clefBassOttavaAlta:
    case clefBassOttavaBassa: return -28;
    case clefAlto: return -18;
    case clefSoprano: return 2;
    default: return -8;
    }
}

// Expects the music font to be selected already, as the letters stand for its glyphs.
void ThumbText(CDC& dc, int x, int y, const char* text, COLORREF colour)
{
    dc.SetTextColor(colour);
    dc.TextOut(x, y, CString(text));
}

} // namespace

const int* CThumbKey::AccidentalSteps(int kind, bool sharps)
{
    kind = ThumbKind(kind);
    if (ThumbIsG(kind))
        return sharps ? kThumbTrebleSharps : kThumbTrebleFlats;
    if (ThumbIsF(kind))
        return sharps ? kThumbBassSharps : kThumbBassFlats;
    switch (kind) {
    case clefMezzoSoprano: return sharps ? kThumbMezzoSharps : kThumbMezzoFlats;
    case clefAlto: return sharps ? kThumbAltoSharps : kThumbAltoFlats;
    case clefTenor: return sharps ? kThumbTenorSharps : kThumbTenorFlats;
    default: return sharps ? kThumbSopranoSharps : kThumbSopranoFlats;
    }
}

void CThumbKey::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    if (auto* frame = dynamic_cast<JXQtPaintFrame*>(HandleWidget()))
        frame->SetOwner(this);
}

// With top 0 and bottom 80 the centre is 40, the lines fall at 20, 30, 40, 50 and 60, and 20 is
// returned.
int CThumbKey::DrawStaff(CDC& dc, const CRect& rect)
{
    dc.FillSolidRect(&rect, 0xFFFFFF);
    const int centre = (rect.top + rect.bottom) / 2;
    CPen pen(PS_SOLID, 1, 0x000000);
    CPen* previous = dc.SelectObject(&pen);
    for (int line = -2; line <= 2; ++line) {
        dc.MoveTo(rect.left, centre + line * kLineDistance);
        dc.LineTo(rect.right, centre + line * kLineDistance);
    }
    // The local pen must be out of the DC before it is destroyed.
    dc.SelectObject(previous);
    return centre - 2 * kLineDistance;
}

void CThumbKey::DrawClef(CDC& dc, const CRect& rect, int topLine, int kind, COLORREF colour)
{
    kind = ThumbKind(kind);
    const char* glyph = ThumbIsG(kind) ? "o" : ThumbIsF(kind) ? "p" : "q";
    const int x = rect.left + 2;
    const int y = topLine - kThumbGlyphRise + ThumbClefOffset(kind);
    ThumbText(dc, x, y, glyph, colour);
    // The 8 of the octave clefs: above for an octave up, below for down.
    struct OctaveMark {
        int kind, dx, dy;
    };
    // Offsets are x from the left edge and y from the clef's own y. A plain clef matches no entry
    // and gets no mark.
    constexpr OctaveMark kMarks[] = {{clefTrebleOttavaAlta, 2, -30},
                                     {clefTrebleOttavaBassa, 22, 28},
                                     {clefBassOttavaAlta, 2, -14},
                                     {clefBassOttavaBassa, 18, 23}};
    for (const OctaveMark& mark : kMarks)
        if (mark.kind == kind)
            ThumbText(dc, rect.left + mark.dx, y + mark.dy, ".", colour);
}

void CThumbKey::DrawKeySignature(CDC& dc, const CRect& rect, int topLine, int kind, int key, COLORREF colour)
{
    kind = ThumbKind(kind);
    const bool sharps = key > 0;
    const int* steps = AccidentalSteps(kind, sharps);
    int x = rect.left + (ThumbIsG(kind) ? 32 : ThumbIsF(kind) ? 38 : 36);
    const int base = topLine - kThumbGlyphRise;
    // The step tables hold seven entries, so a larger key is cut to 7.
    for (int i = 0; i < std::min(std::abs(key), 7); ++i) {
        ThumbText(dc, x, base - kThumbStepHeight * steps[i], sharps ? "r" : "t", colour);
        x += sharps ? kThumbSharpAdvance : kThumbFlatAdvance;
    }
}

void CThumbKey::OnDraw(CDC* dc)
{
    CRect rect;
    GetClientRect(&rect);
    // Registered before CreateFont, which asks for the font by name.
    RegisterMusicFont();
    CFont font;
    if (!font.CreateFont(kFontHeight, 0, 0, 0, kThumbFontWeight, FALSE, FALSE, FALSE, SYMBOL_CHARSET, 0, 0, 0, 0,
                         "Lirato12"))
        return;
    const int mode = m_dialog.m_nMode;
    // Leaves before any font is selected, so there is nothing to restore.
    if (mode == 2) {
        dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
        return;
    }
    CFont* previous = dc->SelectObject(&font);
    // Keeps the glyph cells from painting over the staff lines.
    dc->SetBkMode(TRANSPARENT);
    const int topLine = DrawStaff(*dc, rect);
    const int clef = m_dialog.GetClef();
    // Mode 0 shows the clef in black and the key in grey; mode 1 swaps them.
    DrawClef(*dc, rect, topLine, clef, mode == 0 ? 0x000000 : kGrey);
    const int key = m_dialog.GetKey();
    DrawKeySignature(*dc, rect, topLine, clef, key, mode == 1 ? 0x000000 : kGrey);
    // Deselects the local font before its destructor runs.
    dc->SelectObject(previous);
}

} // namespace jx
