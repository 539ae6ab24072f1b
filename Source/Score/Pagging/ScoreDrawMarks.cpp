// Word-like marks: dynamics, crescendo and accelerando words with their
// guide lines, expressions, tempo words, metronome marks, rubato values,
// jump instructions with the segno and coda signs, and free text blocks.
#include "CScoreDrawContext.h"

#include "CTextDataDrawer.h"
#include "GDI/CDC.h"
#include "Items/CAccelerandoChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "MusicGlyphTable.h"

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

constexpr int kMarksDynamicsKind = 9;
constexpr int kMarksTempoKind = 6;
constexpr int kMarksExpressionKind = 11;
constexpr int kMarksJumpKind = 10;
constexpr int kMarksSignKind = 1;
constexpr int kMarksSegnoEntry = 67;
constexpr int kMarksCodaEntry = 117;
// Types 5 to 9 give entries 14 to 18, the same upward flags that DrawFlags reaches with 13 + n.
constexpr int kMarksFirstMetronomeFlag = 9;   // + note type

CString MarksGlyph(int entry)
{
    // The length is passed along with the pointer because a single char has no terminator after
    // it.
    const char code = static_cast<char>(MusicGlyphCode(entry));
    return CString(&code, 1);
}

} // namespace

// Selects the staff's font size first and then converts the position. Without a staff it returns
// null and leaves deviceX and deviceY untouched, so callers must test the result before they draw.
const TStaffGeometry* CScoreDrawContext::BeginMark(std::int32_t x, std::int32_t pitch, int& deviceX, int& deviceY)
{
    const TStaffGeometry* staff = SetupForCurrentStaff(false);
    if (staff != nullptr) {
        deviceX = XToDevice(x);
        deviceY = PitchToY(pitch);
    }
    return staff;
}

void CScoreDrawContext::DrawDynamic(std::int32_t x, std::int32_t pitch, int type)
{
    const char* text = CDynaSymbolChunk::KindText(type);
    int dx = 0, dy = 0;
    // The text is tested first, so a type without a word returns before any font is set up.
    if (text == nullptr || BeginMark(x, pitch, dx, dy) == nullptr)
        return;
    // The sforzato words stand centred over the note they accent.
    if (type == 11 || type == 12)
        DrawTextCentred(dx, dy + GetSpace() / 2, kMarksDynamicsKind, text);
    else
        DrawTextLeft(dx, dy + GetSpace() / 2, kMarksDynamicsKind, text);
}

void CScoreDrawContext::DrawDynamicText(std::int32_t x, std::int32_t pitch, const CString& text)
{
    int dx = 0, dy = 0;
    // The baseline goes half a space under the pitch's own y, as for the other words that start at
    // x.
    if (BeginMark(x, pitch, dx, dy) != nullptr)
        DrawTextLeft(dx, dy + GetSpace() / 2, kMarksDynamicsKind, text);
}

void CScoreDrawContext::DrawExpression(std::int32_t x, std::int32_t pitch, const CString& text)
{
    int dx = 0, dy = 0;
    if (BeginMark(x, pitch, dx, dy) != nullptr)
        DrawTextLeft(dx, dy + GetSpace() / 2, kMarksExpressionKind, text);
}

// Shared by the crescendo and accelerando marks, which differ in word, font kind and gap. The
// guide is drawn for any piece when showGuides is set, the word under a stricter test, so one span
// split over several pieces need not repeat its word.
void CScoreDrawContext::DrawSpanWord(std::int32_t x, std::int32_t pitch, const CString& word, int kind, int gap,
                                     int state, bool showGuides, const ScoreSpanPiece& piece)
{
    int dx = 0, dy = 0;
    if (BeginMark(x, pitch, dx, dy) == nullptr)
        return;
    // The span's extent shows only as a guide, in the hidden colour.
    if (showGuides) {
        // The hidden bit is added to the caller's state for the guide alone; the colour must be
        // popped before the word is drawn, or the word would take it too.
        PushColour(ColourForState(-1, state | drawHidden, 0));
        DrawContinuationLine(piece.lineStart, piece.clipLeft, piece.clipRight, piece.lineEnd, pitch,
                             HookPitch(pitch), gap);
        PopColours(1);
    }
    // A piece whose lineStart differs from its clipLeft gets no word, and neither does an empty
    // word; such a piece shows the guide at most.
    if (piece.lineStart == piece.clipLeft && !word.IsEmpty())
        DrawTextLeft(dx, dy + GetSpace() / 2, kind, word);
}

void CScoreDrawContext::DrawCrescendoWord(std::int32_t x, std::int32_t pitch, bool crescendo, int state,
                                          bool showGuides, const ScoreSpanPiece& piece)
{
    // The gap below is worked out from GetSpace() before DrawSpanWord runs its own setup, so the
    // staff's size must be in force already. Without this call the gap would follow the size of
    // whatever was drawn last.
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    DrawSpanWord(x, pitch, crescendo ? "crescendo" : "decrescendo", kMarksDynamicsKind, 10 * GetSpace(), state,
                 showGuides, piece);
}

void CScoreDrawContext::DrawCrescendoText(std::int32_t x, std::int32_t pitch, const CString& text, int state,
                                          bool showGuides, const ScoreSpanPiece& piece)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    // Free text has no fixed width, so the gap grows by one space per unit of its length: a text
    // of length 4 with space 8 leaves 32 pixels. An empty text gives a gap of 0.
    DrawSpanWord(x, pitch, text, kMarksDynamicsKind, GetSpace() * text.GetLength(), state, showGuides, piece);
}

void CScoreDrawContext::DrawTempoWord(std::int32_t x, std::int32_t pitch, int type)
{
    const char* word = CTempoSymbolChunk::KindWord(type);
    int dx = 0, dy = 0;
    // A type without a word draws nothing here, unlike DrawAccelerandoWord, which can still show
    // its guide.
    if (word != nullptr && BeginMark(x, pitch, dx, dy) != nullptr)
        DrawTextLeft(dx, dy + GetSpace() / 2, kMarksTempoKind, word);
}

void CScoreDrawContext::DrawTempoText(std::int32_t x, std::int32_t pitch, const CString& text)
{
    int dx = 0, dy = 0;
    if (BeginMark(x, pitch, dx, dy) != nullptr)
        DrawTextLeft(dx, dy + GetSpace() / 2, kMarksTempoKind, text);
}

void CScoreDrawContext::DrawAccelerandoWord(std::int32_t x, std::int32_t pitch, int type, int state,
                                            bool showGuides, const ScoreSpanPiece& piece)
{
    // Needed before GetSpace() is read for the gap, as in DrawCrescendoWord.
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const char* word = CAccelerandoChunkData::KindWord(type);
    // A null word becomes an empty one: DrawSpanWord then skips the text but still draws the guide
    // when it is asked for.
    DrawSpanWord(x, pitch, word != nullptr ? word : "", kMarksTempoKind, 5 * GetSpace(), state, showGuides, piece);
}

void CScoreDrawContext::DrawAccelerandoText(std::int32_t x, std::int32_t pitch, const CString& text, int state,
                                            bool showGuides, const ScoreSpanPiece& piece)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    DrawSpanWord(x, pitch, text, kMarksTempoKind, GetSpace() * text.GetLength(), state, showGuides, piece);
}

// Builds the mark from left to right, with next as the running edge: note, flag, dots, then the
// value. The fonts must already be set up for dc, since widths are measured there with the font in
// use. With left 100, a note 10 wide and two dots of 4 each, the dots start at 114 and the value
// at 122.
void DrawMetronomeMarkGlyphs(CMusicFontSet& fonts, CDC& dc, int left, int y, int noteType, int dots, int tempo)
{
    const int space = fonts.GetSpace();
    // A stemmed half note for type 3, a stemmed black note otherwise.
    const CString note(noteType == 3 ? '\x40' : '\x3E', 1);
    fonts.DrawTextLeft(left, y, 0, note);
    // The width is taken right after the note is drawn, so that it is measured in the music font
    // and not in the value's.
    int next = left + dc.GetTextExtent(note).cx;
    // The flag starts at the note's right edge, a space above the baseline, and does not move
    // next.
    if (noteType >= 5 && noteType <= 9)
        fonts.DrawGlyph(next, y - space, kMarksFirstMetronomeFlag + noteType);
    if (dots != 0) {
        const CString dot = MarksGlyph(glyphDot);
        fonts.SelectFont(0);
        const int dotWidth = dc.GetTextExtent(dot).cx;
        // Any count but 0 reaches this line, and the clamp keeps the row between one and nine
        // dots: -1 draws one dot, 12 draws nine.
        const CString row(dot[0], std::clamp(dots, 1, 9));
        // The mark's notes end their stems a space above the baseline, where
        // the flag goes, and carry their heads two and a half spaces below
        // it: the dots stand beside the head, in the space above its middle.
        fonts.DrawTextLeft(next + dotWidth, y + 2 * space, 0, row);
        // The row is measured with font 0 selected again, so the result does not hang on what
        // DrawTextLeft leaves selected.
        fonts.SelectFont(0);
        next += dotWidth + dc.GetTextExtent(row).cx;
    }
    CString value;
    // The spaces belong to the layout: the leading one keeps the equals sign off the note or its
    // dots.
    value.Format(" = %d  ", tempo);
    fonts.DrawTextLeft(next, y, 3, value);
}

void CScoreDrawContext::DrawMetronomeMark(std::int32_t x, std::int32_t pitch, int noteType, int dots, int tempo)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    // The mark is set at three quarters of the staff's size, so a staff space of 8 becomes 6. This
    // must come before the glyphs are drawn, because they take their size and offsets from the
    // font set. The reduced size is not set back here.
    Setup(m_pDC, staff->space * 3 / 4, typicalSpace, zoom);
    DrawMetronomeMarkGlyphs(*this, *m_pDC, XToDevice(x), PitchToY(pitch), noteType, dots, tempo);
}

void CScoreDrawContext::DrawRubato(std::int32_t x, std::int32_t pitch, int perMille)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    Setup(m_pDC, staff->space * 3 / 4, typicalSpace, zoom);
    CString value;
    // The three escaped bytes are the per mille sign in UTF-8, so 1000 prints as R=1000‰.
    value.Format("R=%i\xE2\x80\xB0", perMille);
    DrawTextCentred(XToDevice(x), PitchToY(pitch), 2, value);
}

void CScoreDrawContext::DrawJump(std::int32_t x, std::int32_t pitch, int type)
{
    int dx = 0, dy = 0;
    if (BeginMark(x, pitch, dx, dy) == nullptr)
        return;
    const int space = GetSpace();
    // Most phrases are right aligned and end one space to the right of the mark's position; the
    // lone signs and the short D.C. and D.S. are centred on it. Type 10 and other unlisted values
    // draw nothing.
    switch (type) {
    case 1: DrawTextRight(dx + space, dy, kMarksJumpKind, "d.c. al coda"); break;
    case 2: DrawTextRight(dx + space, dy, kMarksJumpKind, "d.s. al coda"); break;
    case 3: DrawTextRight(dx + space, dy, kMarksJumpKind, "d.c. al fine"); break;
    case 4: DrawTextRight(dx + space, dy, kMarksJumpKind, "d.c. al segno"); break;
    case 5: DrawTextRight(dx + space, dy, kMarksJumpKind, "Fine"); break;
    case 7: DrawTextRight(dx + space, dy, kMarksJumpKind, "d.s. al fine"); break;
    case 6: DrawTextCentred(dx, dy, kMarksSignKind, MarksGlyph(kMarksSegnoEntry)); break;
    case 8: DrawTextCentred(dx, dy, kMarksSignKind, MarksGlyph(kMarksCodaEntry)); break;
    case 9:
        // The words end at the position and the sign starts one space after it, which leaves a gap
        // of one space between them.
        DrawTextRight(dx, dy, kMarksJumpKind, "To Coda");
        DrawTextLeft(dx + space, dy, kMarksSignKind, MarksGlyph(kMarksCodaEntry));
        break;
    case 11: DrawTextCentred(dx, dy, kMarksJumpKind, "D.C."); break;
    case 12: DrawTextCentred(dx, dy, kMarksJumpKind, "D.S."); break;
    default: break;
    }
}

void CScoreDrawContext::DrawTextBlock(std::int32_t x, std::int32_t pitch, const CTextData& text)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    // The drawer gets the text styles and the zoom directly, so the staff's font setup is not
    // called for here.
    CTextDataDrawer drawer(m_pDC, &text, m_pTextStyles, zoom, 0);
    drawer.Draw(XToDevice(x), PitchToY(pitch));
}

} // namespace jx
