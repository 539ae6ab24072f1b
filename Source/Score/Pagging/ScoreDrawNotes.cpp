// Chords: note heads and grace heads, accidentals, stems with their flags
// and tremolo strokes, the articulations stacked above and below, dots and
// ledger lines.
#include "CScoreDrawContext.h"

#include "GDI/CDC.h"
#include "Items/CStemArticulations.h"
#include "MusicGlyphTable.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The glyph-table entry of an accidental code, -1 for a code that is none
// (a damaged file); grace forms from their own run.
int NoteDrawAccidentalEntry(int code, bool grace)
{
    // Bit 0x04 picks the alternative form and is masked off before the switch, so 0x20 and 0x24
    // share index 2.
    int index = -1;
    switch (code & ~0x04) {
    case 0x80: index = 0; break;
    case 0xC0: index = 1; break;
    case 0x20: index = 2; break;
    case 0x30: index = 3; break;
    case 0x08: index = 4; break;
    default: return -1;
    }
    const bool alternative = (code & 0x04) != 0;
    // Grace entries run five plain and then five alternative ones: 0x20 gives 97 and 0x24 gives
    // 102.
    if (grace)
        return 95 + index + (alternative ? 5 : 0);
    // Full-size entries alternate plain and alternative, two to an index: 0x20 gives glyphSharp +
    // 4 and 0x24 gives glyphSharp + 5.
    return glyphSharp + 2 * index + (alternative ? 1 : 0);
}

// The entry DrawArticulation draws for a mark type.
int NoteDrawArticulationEntry(int type, bool above)
{
    // Soft accents and fermatas have separate glyphs for the two sides; the others look the same
    // above and below.
    switch (type) {
    case 0: return glyphDot;
    case 1: return 53;
    case 2: return 56;
    case 3: return above ? 54 : 55;
    case 4: return 58;
    case 5: return 57;
    case 6: return glyphUpBow;
    case 7: return glyphDownBow;
    case 8: return 120;
    case 9: return above ? glyphFermataAbove : glyphFermataBelow;
    default: return 0;
    }
}

// Mark types of the articulation bytes.
constexpr int kNoteDrawStaccatoType = 0;
constexpr int kNoteDrawTenutoType = 1;
constexpr int kNoteDrawAccentType = 2;
constexpr int kNoteDrawSoftAccentType = 3;
constexpr int kNoteDrawInvertedMordentType = 4;
constexpr int kNoteDrawMordentType = 5;
constexpr int kNoteDrawTurnType = 8;
constexpr int kNoteDrawFermataType = 9;

// Ornaments keep one and a half spaces clear of the staff.
constexpr std::int32_t kNoteDrawOrnamentLowestAbove = 0x8800B;
constexpr std::int32_t kNoteDrawOrnamentHighestBelow = 0x87FFD;

// Upward flags use entries 14 to 18 and downward ones 19 to 23; a sixth upward flag would run into
// the downward set.
constexpr int kNoteDrawMaxFlags = 5;
// In steps, so at most 25 ledger lines on either side of the staff, however far off a note's step
// is.
constexpr int kNoteDrawLedgerReach = 50;

} // namespace

void CScoreDrawContext::DrawGlyphAligned(int x, int y, int entry, UINT align)
{
    const char code = static_cast<char>(MusicGlyphCode(entry));
    DrawAligned(x, y, 0, align, CString(&code, 1));
}

void CScoreDrawContext::FillBar(int left, int top, int right, int bottom)
{
    if (m_pDC == nullptr)
        return;
    // The corners are sorted, so callers may pass them in any order. DrawStem relies on this, as
    // its end lies above or below its start.
    m_pDC->Rectangle(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

void CScoreDrawContext::DrawNoteHead(std::int32_t x, int duration, std::int32_t step, bool rightSide, int headType)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int space = GetSpace();
    const int left = XToDevice(x);
    // The baseline goes half a space, rounded up, and one pixel under the step: with space 7 that
    // is 5 pixels.
    const int y = StepToY(step) + (space + 1) / 2 + 1;
    // Durations under 3 have no stem, matching the test in DrawStem.
    if (duration < 3) {
        // The stemless heads are wider than the stem's column: a quarter
        // space further out on their side.
        const int entry = 9 + std::max(duration, 0);
        // This is the right edge of the stem's column, whose left edge is left - lineUnit / 2.
        // With TA_RIGHT the x is the glyph's right edge, so a rightSide head spreads to the left
        // of it.
        const int hx = left + lineUnit - lineUnit / 2;
        const int hy = y + (duration == 1 ? (space + 2) / 4 : 0);
        if (rightSide)
            DrawGlyphAligned(hx + space / 4, hy, entry, TA_BASELINE | TA_RIGHT);
        else
            DrawGlyphAligned(hx - space / 4, hy, entry, TA_BASELINE);
        return;
    }
    int entry = duration == 3 ? glyphQuarterHead : glyphQuarterHead + 1;
    // Types 1 to 5 replace the head chosen by duration with entries 139 to 143; other values keep
    // it. Stemless notes have returned by now, so headType does not reach them.
    if (headType >= 1 && headType <= 5)
        entry = 138 + headType;
    // The head overlaps the full stem column on either side, so it joins the stem that DrawStem
    // puts at the same x.
    const int hx = left - lineUnit / 2;
    if (rightSide)
        DrawGlyphAligned(hx + lineUnit, y, entry, TA_BASELINE | TA_RIGHT);
    else
        DrawGlyphAligned(hx, y, entry, TA_BASELINE);
}

void CScoreDrawContext::DrawGraceHead(std::int32_t x, std::int32_t step, bool rightSide)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int hx = XToDevice(x) - lineUnit / 2;
    // The smaller head is lowered by a quarter of a space, against half a space for a full one.
    const int y = StepToY(step) + GetSpace() / 4;
    if (rightSide)
        DrawGlyphAligned(hx + lineUnit, y, 88, TA_BASELINE | TA_RIGHT);
    else
        DrawGlyphAligned(hx, y, 88, TA_BASELINE);
}

void CScoreDrawContext::DrawAccidental(std::int32_t x, std::int32_t step, int code)
{
    const int entry = NoteDrawAccidentalEntry(code, false);
    // An unknown code draws nothing. The test comes first because -1 is no glyph entry.
    if (entry < 0 || SetupForCurrentStaff(false) == nullptr)
        return;
    // The glyph ends at x, so the caller gives the accidental's right edge.
    DrawGlyphAligned(XToDevice(x), StepToY(step), entry, TA_BASELINE | TA_RIGHT);
}

void CScoreDrawContext::DrawGraceAccidental(std::int32_t x, std::int32_t step, int code)
{
    const int entry = NoteDrawAccidentalEntry(code, true);
    if (entry < 0 || SetupForCurrentStaff(false) == nullptr)
        return;
    DrawGlyphAligned(XToDevice(x), StepToY(step), entry, TA_BASELINE | TA_RIGHT);
}

// The count must be at least 1, because the grace tables are indexed with n - 1; DrawStem calls
// this for durations above 4 only. Two upward flags take entry 124 for grace kind 1, 146 for kind
// 2 and 15 for a full-size stem.
void CScoreDrawContext::DrawFlags(int x, int endY, int count, bool down, int graceKind)
{
    const int space = GetSpace();
    const int n = std::min(count, kNoteDrawMaxFlags);
    if (graceKind == 1 || graceKind == 2) {
        static constexpr int kFirstKind[2][3] = {{89, 124, 126}, {90, 125, 127}};
        static constexpr int kSecondKind[2][3] = {{144, 146, 148}, {145, 147, 149}};
        const int (&entries)[2][3] = graceKind == 1 ? kFirstKind : kSecondKind;
        // The grace tables hold three flag counts, so more flags than that draw the third glyph.
        DrawGlyphAligned(x, endY, entries[down ? 1 : 0][std::min(n, 3) - 1], TA_BASELINE);
        return;
    }
    if (down)
        DrawGlyphAligned(x, endY + space / 2, 18 + n, TA_BASELINE);
    else
        DrawGlyphAligned(x, endY + 3 * space, 13 + n, TA_BASELINE);
}

void CScoreDrawContext::DrawStem(std::int32_t x, int duration, std::int32_t lowStep, std::int32_t highStep,
                                 std::int32_t height, int graceKind, int tremolo)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int space = GetSpace();
    const bool down = height <= 0;
    // Steps become pitch units by * 256, and height is in those units too: 1792 ends the stem
    // seven steps above highStep. The end is counted from the chord's far note and the start is at
    // the opposite one, so the stem passes through the whole chord.
    const int endY = PitchToY((down ? lowStep : highStep) * 256 + height);
    const int startY = StepToY(down ? highStep : lowStep);
    const int left = XToDevice(x) - lineUnit / 2;
    if (duration > 2)
        FillBar(left, endY, left + lineUnit, startY);
    // Duration 5 has one flag, 6 has two, and so on. Beamed chords must come with a code that
    // gives none.
    if (duration > 4)
        DrawFlags(left, endY, duration - 4, height < 0, graceKind);
    // Strokes through the stem, a space in from its end; grace stems have none.
    if (graceKind != 0 || tremolo < 1 || tremolo > 4)
        return;
    const int centre = XToDevice(x);
    // Upward stems move their strokes half a space down for every stroke added: with endY 100 and
    // space 8 the text's top is at 68 for one and at 80 for four. Downward stems keep the text's
    // bottom at 104 for any count.
    const int y = down ? endY - space : endY + space;
    if (down)
        DrawGlyphAligned(centre, y + space * 3 / 2, 73 + tremolo, TA_BOTTOM | TA_CENTER);
    else
        DrawGlyphAligned(centre, y + (space / 2) * (tremolo - 5) - 3 * space, 73 + tremolo, TA_TOP | TA_CENTER);
}

void CScoreDrawContext::DrawArticulation(std::int32_t x, std::int32_t step, int type, bool above)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    DrawGlyphAligned(XToDevice(x), StepToY(step), NoteDrawArticulationEntry(type, above), TA_BASELINE | TA_CENTER);
}

// above and below are running positions, counted in steps. Every mark is drawn at its side's
// position and then moves it outwards, so the order of the blocks is the stacking order from the
// notes out, and swapping two blocks swaps their marks on the page.
void CScoreDrawContext::DrawArticulations(std::int32_t x, std::int32_t above, std::int32_t below,
                                          const ArticulationSet* set, int fermata)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int centre = XToDevice(x);
    const auto mark = [&](std::int32_t step, int type, bool up) {
        DrawGlyphAligned(centre, StepToY(step), NoteDrawArticulationEntry(type, up), TA_BASELINE | TA_CENTER);
    };
    // Ornament accidentals in their grace form, centred over the mark.
    const auto accidental = [&](std::int32_t step, int code) {
        const int entry = NoteDrawAccidentalEntry(code, true);
        if (entry >= 0)
            DrawGlyphAligned(centre, StepToY(step), entry, TA_BASELINE | TA_CENTER);
    };
    if (set != nullptr) {
        const ArticulationSet& a = *set;
        // The byte is read as signed: 255 becomes -1 and means above, 1 means below and 0 means no
        // mark.
        const auto side = [&](int byte) { return static_cast<int>(static_cast<std::int8_t>(a[byte])); };
        // Accidental codes stay unsigned, since 0x80 and 0xC0 would turn negative as signed bytes
        // and match no case.
        const int upper = a[articUpperAccidental];
        const int lower = a[articLowerAccidental];
        const auto hasAccidental = [](int code) { return NoteDrawAccidentalEntry(code, true) >= 0; };

        // Marks close to the notes: each takes two steps, those below one more.
        for (const auto& [byte, type] : {std::pair{articTenuto, kNoteDrawTenutoType},
                                        std::pair{articStaccato, kNoteDrawStaccatoType},
                                        std::pair{articAccent, kNoteDrawAccentType},
                                        std::pair{articSoftAccent, kNoteDrawSoftAccentType}}) {
            const int value = side(byte);
            // Tenuto and staccato sit right at the position and take two steps; accents below go
            // one step further out and take three. From below 100, a tenuto stands at 100 and an
            // accent after it at 97, which leaves 95 for the next mark.
            const bool close = byte == articTenuto || byte == articStaccato;
            if (value < 0) {
                mark(above, type, true);
                above += 2;
            } else if (value > 0) {
                mark(close ? below : below - 1, type, false);
                below -= close ? 2 : 3;
            }
        }
        if (const int value = side(articMordent); value != 0) {
            if (value < 0) {
                above = std::max(above, kNoteDrawOrnamentLowestAbove);
                mark(above, kNoteDrawMordentType, true);
                above += 2;
                // Above the staff the accidental lies beyond the mordent: with the mark at step s
                // it stands at s + 3 and the next mark starts at s + 5.
                if (hasAccidental(upper)) {
                    accidental(above + 1, upper);
                    above += 3;
                }
            } else {
                below = std::min(below, kNoteDrawOrnamentHighestBelow);
                // Below the staff the accidental comes first, nearer to the notes, so that it
                // still stands over the mordent.
                if (hasAccidental(upper)) {
                    accidental(below, upper);
                    below -= 2;
                }
                mark(below - 1, kNoteDrawMordentType, false);
                below -= 3;
            }
        }
        if (const int value = side(articInvertedMordent); value != 0) {
            if (value < 0) {
                above = std::max(above, kNoteDrawOrnamentLowestAbove);
                // This ornament carries the lower accidental under it, so above the staff the
                // accidental takes the first place and pushes the mark out by two steps.
                if (hasAccidental(lower)) {
                    accidental(above, lower);
                    above += 2;
                }
                mark(above, kNoteDrawInvertedMordentType, true);
                above += 2;
            } else {
                below = std::min(below, kNoteDrawOrnamentHighestBelow);
                mark(below - 1, kNoteDrawInvertedMordentType, false);
                below -= 3;
                // Below the staff the accidental follows the mark, which again puts it underneath.
                if (hasAccidental(lower)) {
                    accidental(below, lower);
                    below -= 2;
                }
            }
        }
        if (const int value = side(articTurn); value != 0) {
            // The lower accidental under the turn, the upper one over it.
            if (value < 0) {
                // With both accidentals and above at s, the lower one stands at s, the turn at s +
                // 2 and the upper one at s + 5, and the next mark starts at s + 7.
                if (hasAccidental(lower)) {
                    accidental(above, lower);
                    above += 2;
                }
                mark(above, kNoteDrawTurnType, true);
                if (hasAccidental(upper))
                    accidental(above + 3, upper);
                above += hasAccidental(upper) ? 5 : 3;
            } else {
                // The mirror case runs outwards from the upper accidental: with below at s it
                // stands at s, the turn at s - 3 and the lower one at s - 5, which leaves s - 7.
                if (hasAccidental(upper)) {
                    accidental(below, upper);
                    below -= 2;
                }
                mark(below - 1, kNoteDrawTurnType, false);
                if (hasAccidental(lower))
                    accidental(below - 3, lower);
                below -= hasAccidental(lower) ? 5 : 3;
            }
        }
        // Bow marks: 255 and 254 above, 1 and 2 below.
        if (const int value = side(articBowMark); value != 0 && std::abs(value) <= 2) {
            // A size of 1 is the up bow and 2 the down bow; the sign has already chosen the side.
            const int type = std::abs(value) == 1 ? 6 : 7;
            if (value < 0) {
                mark(above, type, true);
                above += 2;
            } else {
                mark(below, type, false);
                below -= 2;
            }
        }
    }
    // Here the sign of a plain int picks the side, and 0 draws none. The fermata comes after the
    // other marks and so lies outside them.
    if (fermata < 0) {
        mark(above, kNoteDrawFermataType, true);
    } else if (fermata > 0) {
        mark(below - 2, kNoteDrawFermataType, false);
        // Only the lower position still matters: the forced accent below is placed from it, while
        // nothing more is stacked above.
        below -= 4;
    }
    // Forced accents are the dynamic words "sf" and "sfz", under everything.
    if (set != nullptr && ((*set)[articForcedAccent] == 1 || (*set)[articForcedAccent] == 2))
        DrawDynamic(x, (below - 2) * 256, 10 + (*set)[articForcedAccent]);
}

void CScoreDrawContext::DrawFermata(std::int32_t x, std::int32_t stepAbove, std::int32_t stepBelow, int fermata)
{
    // A null set skips the marks and the forced accent, which leaves the fermata alone.
    DrawArticulations(x, stepAbove, stepBelow, nullptr, fermata);
}

void CScoreDrawContext::DrawDots(std::int32_t x, int count, std::int32_t step)
{
    DrawDots(x, count, std::vector<std::int32_t>{step});
}

void CScoreDrawContext::DrawDots(std::int32_t x, int count, const std::vector<std::int32_t>& steps)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int space = GetSpace();
    const int left = XToDevice(x);
    for (const std::int32_t step : steps) {
        const int y = StepToY(step) + space / 3;
        // A count of 0 or less draws no dots. Multiplying before dividing keeps rounding from
        // adding up: with space 5 the dots stand at 0, 3 and 7.
        for (int j = 0; j < count; ++j)
            DrawGlyphAligned(left + j * space * 3 / 4, y, glyphDot, TA_BASELINE | TA_CENTER);
    }
}

// Draws the short lines between the staff and notes outside it. The left and right columns of
// heads have their own extremes, so a line needed by one column alone is cut back on the other
// side.
void CScoreDrawContext::DrawLedgerLines(std::int32_t x, std::int32_t lowLeft, std::int32_t highLeft,
                                        std::int32_t lowRight, std::int32_t highRight, int headSize,
                                        std::int32_t bottomStep, std::int32_t topStep)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int space = GetSpace();
    const int thickness = std::max(1, static_cast<int>(zoom * 91 / 100));
    // Half the length of a full line: with space 8 it is 6 for head size 1, 14 for size 2 and 12
    // for the rest.
    const int half = headSize == 1 ? space * 3 / 4 : headSize == 2 ? space * 7 / 4 : space * 6 / 4;
    const int shortBy = headSize == 1 ? space * 9 / 16 : space * 9 / 8;
    const int centre = XToDevice(x);
    // Each half of a line is shorter beyond its own column's extreme note.
    const auto line = [&](std::int32_t step, bool shortLeft, bool shortRight) {
        // With space 8 and an ordinary head a full line runs from centre - 12 to centre + 12; cut
        // back on the left it starts at centre - 3.
        const int x0 = centre - half + (shortLeft ? shortBy : 0);
        const int x1 = centre + half - (shortRight ? shortBy : 0);
        const int y = StepToY(step);
        if (thickness > 1) {
            FillBar(x0, y - thickness / 2, x1, y - thickness / 2 + thickness);
        } else {
            m_pDC->MoveTo(x0, y);
            m_pDC->LineTo(x1, y);
        }
    };
    // The farther of the two columns sets the end, but no more than kNoteDrawLedgerReach from the
    // staff, so a wild step value cannot make the loop run on.
    const std::int32_t lowest = std::max(std::min(lowLeft, lowRight), bottomStep - kNoteDrawLedgerReach);
    // With bottomStep 100, lowLeft 95 and lowRight 98, lines come at 98 and 96. The first is full
    // and the second is cut back on the right. A note in a space gets no line beyond it.
    for (std::int32_t step = bottomStep - 2; step >= lowest; step -= 2)
        line(step, step < lowLeft, step < lowRight);
    const std::int32_t highest = std::min(std::max(highLeft, highRight), topStep + kNoteDrawLedgerReach);
    // The same walk upwards, starting one line above the staff; notes inside the staff give no
    // lines.
    for (std::int32_t step = topStep + 2; step <= highest; step += 2)
        line(step, step > highLeft, step > highRight);
}

// The chord's calls through the drawing interface.

void CScoreDrawContext::DrawChordStem(std::int32_t x, int code, std::int32_t bottomStep, std::int32_t topStep,
                                      std::int32_t height, int graceKind, int tremolo, bool)
{
    // The code of a chord in a beam already draws no flag.
    DrawStem(x, code, bottomStep, topStep, height, graceKind, tremolo);
}

// Copies the chord's marks into a plain byte set, so chords and direct callers share one stacking
// routine.
void CScoreDrawContext::DrawChordArticulations(std::int32_t x, std::int32_t stepAbove, std::int32_t stepBelow,
                                               const CStemArticulations& marks, int fermata)
{
    ArticulationSet set{};
    // The cast stores a value of -1 as 255, which DrawArticulations turns back into -1 and reads
    // as above.
    for (int i = 0; i < kArticulationBytes; ++i)
        set[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(marks.Get(i));
    DrawArticulations(x, stepAbove, stepBelow, &set, fermata);
}

} // namespace jx
