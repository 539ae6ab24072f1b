/*
 * Turns a kind number from 0 to 20 into a GDI font record, makes the font on first use and draws
 * text, tablature digits and music glyphs with it. Setup comes first: it stores the device
 * context, the spaces and the zoom that MakeLogFont sizes from, and drops fonts made for other
 * values. SelectFont then maps the kind through ServingKind, makes the font if its slot is empty
 * and selects it. Heights are recorded at that moment, so GetFontHeight has to follow SelectFont.
 */
#include "CMusicFontSet.h"

#include "CResourcePaths.h"
#include "GDI/CDC.h"
#include "MusicGlyphTable.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

#include <QFontDatabase>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

// A font height beyond any page: sizes made from an unset typical space
// (the largest int) must not overflow or ask Qt for an absurd font.
constexpr std::int64_t kMusicFontMaxHeight = 0x7FFF;

// One row of the kind table: fixed face and style, or the first id of the
// document's text-symbol group (face, bold, italic, underline follow it).
struct MusicFontKindRow {
    const char* face;       // null: the face option
    UINT faceOption;        // 0: fixed face and style
    int weight;             // for fixed rows
    bool italic;
    BYTE charSet;
};

// Indexed by kind, so the row order must match the numbers that MakeLogFont, ServingKind and
// SelectFont switch on. Kinds 17 and 19 have both a fixed face and an option id: they keep the
// music font but take weight and slant from the chord-symbol options.
constexpr MusicFontKindRow kMusicFontKindRows[kMusicFontKindCount] = {
    {kMusicFontFace, 0, 0, false, SYMBOL_CHARSET},       // 0 music symbols
    {kMusicFontFace, 0, 0, false, SYMBOL_CHARSET},       // 1 coda and segno
    {"Times New Roman", 0, 700, true, DEFAULT_CHARSET},  // 2 small words
    {"Times New Roman", 0, 700, true, DEFAULT_CHARSET},  // 3 large words
    {nullptr, 8293, 0, false, DEFAULT_CHARSET},          // 4 measure numbers
    {"Arial", 0, 700, false, DEFAULT_CHARSET},           // 5 labels
    {nullptr, 8280, 0, false, DEFAULT_CHARSET},          // 6 tempo
    {nullptr, 8256, 0, false, DEFAULT_CHARSET},          // 7 multimeasure rests
    {nullptr, 8262, 0, false, DEFAULT_CHARSET},          // 8 tuplets
    {nullptr, 8268, 0, false, DEFAULT_CHARSET},          // 9 dynamics
    {nullptr, 8274, 0, false, DEFAULT_CHARSET},          // 10 coda texts
    {nullptr, 8286, 0, false, DEFAULT_CHARSET},          // 11 expressions
    {"Arial", 0, 0, false, DEFAULT_CHARSET},             // 12 plain labels
    {"Arial", 0, 700, false, DEFAULT_CHARSET},           // 13 tablature white-out
    {"Arial", 0, 0, false, DEFAULT_CHARSET},             // 14 tablature digits
    {nullptr, 8213, 700, true, DEFAULT_CHARSET},         // 15 ottava texts
    {nullptr, 8197, 0, false, DEFAULT_CHARSET},          // 16 chord symbols
    {kMusicFontFace, 8197, 0, false, SYMBOL_CHARSET},    // 17 chord accidentals
    {nullptr, 8197, 0, false, DEFAULT_CHARSET},          // 18 chord symbols, small
    {kMusicFontFace, 8197, 0, false, SYMBOL_CHARSET},    // 19 chord accidentals, small
    {"Arial", 0, 700, true, DEFAULT_CHARSET},            // 20 tablature clef
};

// Chord-symbol options: face, italic, bold, size.
constexpr UINT kChordFaceOption = 8197;
// These ids don't follow the face, bold, italic, underline order of the other groups, so they are
// named here instead of being counted from the face id.
constexpr UINT kChordItalicOption = 8198;
constexpr UINT kChordBoldOption = 8200;
constexpr UINT kChordSizeOption = 8201;

// Falls back to 100, the unscaled size, without a document, a preference set or an integer entry
// for the id, so the height formulas need no special case.
int MusicFontPercent(const IPropertiesOwner* document, UINT id)
{
    const CPropertySet* set = document ? document->GetPrefSet() : nullptr;
    return set != nullptr && set->Find(id, 'i') != nullptr ? document->GetPrefInt(id) : 100;
}

bool MusicFontFlag(const IPropertiesOwner* document, UINT id)
{
    const CPropertySet* set = document ? document->GetPrefSet() : nullptr;
    return set != nullptr && set->Find(id, 'b') != nullptr && document->GetPrefBool(id);
}

CString MusicFontFaceOption(const IPropertiesOwner* document, UINT id)
{
    const CPropertySet* set = document ? document->GetPrefSet() : nullptr;
    if (set != nullptr && set->Find(id, 's') != nullptr)
        return document->GetPrefString(id);
    // 8293 is the face option of kind 4, the measure numbers; the other text kinds fall back to
    // Times New Roman.
    return id == 8293 ? CString("Arial") : CString("Times New Roman");
}

} // namespace

bool RegisterMusicFont()
{
    // The static is initialised by the first call and later calls return the stored result, so a
    // failed registration isn't tried again.
    static const bool registered = [] {
        (void)g_resourcePaths;   // links the resources in
        return QFontDatabase::addApplicationFont(":/fonts/Lirato12.ttf") >= 0;
    }();
    return registered;
}

// The music font must be known before the first font of the set is made:
// the program, the printing path and the tools all draw through a set.
CMusicFontSet::CMusicFontSet()
{
    RegisterMusicFont();
}

CMusicFontSet::~CMusicFontSet()
{
    ResetFonts();
}

void CMusicFontSet::Setup(CDC* dc, int space, int typicalSpace, double zoom)
{
    // Options aren't among the compared values: they are read when a font is made, and that font
    // keeps them until ResetFonts.
    if (dc != m_pFontDC || space != m_nSpace || typicalSpace != m_nTypicalFontSpace || zoom != m_dFontZoom) {
        ResetFonts();
        m_pFontDC = dc;
        m_nSpace = space;
        m_nTypicalFontSpace = typicalSpace;
        m_dFontZoom = zoom;
        // The fraction is cut off: a zoom of 100 gives 533. The chord kinds 16 to 19 are sized
        // from this unit and not from the staff space.
        m_nTextUnit = static_cast<int>(zoom * 16 / 3);
    }
    if (dc != nullptr) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextAlign(TA_BASELINE);
    }
}

void CMusicFontSet::ResetFonts()
{
    // The DC may be gone by now: only the fonts are touched.
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        m_fonts[i].DeleteObject();
        m_made[i] = false;
    }
}

int CMusicFontSet::ServingKind(int kind) const
{
    // Without a document, kinds 1, 4, 17 and 19 still serve themselves, because their percentages
    // then read as 100.
    if (m_pDocument != nullptr)
        return kind;
    switch (kind) {
    case 6: case 9: case 10: case 11: case 15: case 16: case 18: return 2;
    case 7: case 8: return 4;
    default: return kind;
    }
}

LOGFONT CMusicFontSet::MakeLogFont(int kind) const
{
    const MusicFontKindRow& row = kMusicFontKindRows[kind];
    const std::int64_t space = m_nSpace;
    const std::int64_t typical = m_nTypicalFontSpace;
    const std::int64_t unit = m_nTextUnit;
    auto pct = [this](UINT id) { return static_cast<std::int64_t>(MusicFontPercent(m_pDocument, id)); };
    std::int64_t height = 0;
    // Each formula multiplies before it divides, to lose less to integer division: a space of 75
    // gives kind 0 a height of 440, and a space of 10 gives 58.
    switch (kind) {
    case 0: height = space * 440 / 75; break;
    case 1: height = pct(8278) * (space * 576 / 75) / 100; break;
    case 2: case 12: case 20: height = space * 160 / 75; break;
    case 3: height = space * 240 / 75; break;
    case 4: height = pct(8297) * (typical * 120 / 75) / 100; break;
    case 5: height = space * 168 / 75; break;
    case 6: height = pct(8284) * (typical * 216 / 75) / 100; break;
    case 7: height = pct(8260) * (space * 308 / 75) / 100; break;
    case 8: height = pct(8266) * (space * 160 / 75) / 100; break;
    case 9: height = pct(8272) * (typical * 200 / 75) / 100; break;
    case 10: height = pct(8278) * (space * 208 / 75) / 100; break;
    case 11: height = pct(8290) * (typical * 192 / 75) / 100; break;
    case 13: case 14: height = space * 100 / 75; break;
    // Takes 60 percent of the scaled size, rounded by the added 50: a space of 75 at 100 percent
    // gives 240, then 14450 / 100 = 144.
    case 15: height = (pct(8214) * (space * 240 / 75) / 100 * 60 + 50) / 100; break;
    case 16: height = pct(kChordSizeOption) * (unit * 200 / 75) / 100; break;
    case 17: height = pct(kChordSizeOption) * (unit * 408 / 75) / 100; break;
    case 18: height = pct(kChordSizeOption) * unit / 50; break;
    case 19: height = pct(kChordSizeOption) * (unit * 306 / 75) / 100; break;
    default: break;
    }

    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    // The clamp has to come before the narrowing cast: a typical space of 2147483647 gives kind 4
    // more than three billion, which is cut to 32767.
    lf.lfHeight = static_cast<LONG>(std::clamp(height, -kMusicFontMaxHeight, kMusicFontMaxHeight));
    lf.lfCharSet = row.charSet;
    CString face = row.face != nullptr ? CString(row.face) : MusicFontFaceOption(m_pDocument, row.faceOption);
    // Tested first because kinds 17 and 19 have a fixed face and would otherwise end in the last
    // branch with the row's style.
    if (row.faceOption == kChordFaceOption) {
        lf.lfWeight = MusicFontFlag(m_pDocument, kChordBoldOption) ? 700 : 0;
        lf.lfItalic = MusicFontFlag(m_pDocument, kChordItalicOption) ? 1 : 0;
    } else if (row.faceOption != 0 && row.face == nullptr && kind != 15) {
        // Kind 6, for example, has its face at 8280, so bold, italic and underline are 8281 to
        // 8283 and the size is 8284. Kind 15 is kept out because its size, 8214, sits directly
        // after its face, 8213; its style comes from the row.
        lf.lfWeight = MusicFontFlag(m_pDocument, row.faceOption + 1) ? 700 : 0;
        lf.lfItalic = MusicFontFlag(m_pDocument, row.faceOption + 2) ? 1 : 0;
        lf.lfUnderline = MusicFontFlag(m_pDocument, row.faceOption + 3) ? 1 : 0;
    } else {
        lf.lfWeight = row.weight;
        lf.lfItalic = row.italic ? 1 : 0;
    }
    // Copies one character less than the field holds; the memset above supplies the terminating
    // zero for a long name.
    std::strncpy(lf.lfFaceName, static_cast<const char*>(face), LF_FACESIZE - 1);
    return lf;
}

void CMusicFontSet::SelectFont(int kind)
{
    if (m_pFontDC == nullptr || kind < 0 || kind >= kMusicFontKindCount)
        return;
    // Mapping comes before the cache lookup, so kinds served by the same font share one slot, and
    // heights must be asked for under the serving kind.
    kind = ServingKind(kind);
    const std::size_t k = static_cast<std::size_t>(kind);
    if (!m_made[k]) {
        const LOGFONT lf = MakeLogFont(kind);
        m_fonts[k].DeleteObject();
        m_fonts[k].CreateFontIndirect(&lf);
        m_made[k] = true;
        // These are the four music-font kinds; they keep the sign of their height, while text
        // kinds store its magnitude.
        const bool signedHeight = kind == 0 || kind == 1 || kind == 17 || kind == 19;
        m_heights[k] = signedHeight ? lf.lfHeight : std::abs(lf.lfHeight);
    }
    m_pFontDC->SelectObject(&m_fonts[k]);
}

QChar CMusicFontSet::SymbolCharToQChar(std::uint8_t c)
{
    // The qualified name reaches the namespace function; unqualified, the call would find this
    // member and recurse.
    return jx::SymbolCharToQChar(c);
}

void CMusicFontSet::DrawAligned(int x, int y, int kind, UINT align, const CString& text)
{
    if (m_pFontDC == nullptr)
        return;
    SelectFont(kind);
    m_pFontDC->SetTextAlign(align);
    m_pFontDC->TextOut(x, y, text);
}

void CMusicFontSet::DrawTextLeft(int x, int y, int kind, const CString& text)
{
    DrawAligned(x, y, kind, TA_BASELINE, text);
}

void CMusicFontSet::DrawTextRight(int x, int y, int kind, const CString& text)
{
    DrawAligned(x, y, kind, TA_BASELINE | TA_RIGHT, text);
}

void CMusicFontSet::DrawTextCentred(int x, int y, int kind, const CString& text)
{
    DrawAligned(x, y, kind, TA_BASELINE | TA_CENTER, text);
}

void CMusicFontSet::DrawTextTopCentred(int x, int y, int kind, const CString& text)
{
    // Without TA_BASELINE the vertical alignment is the top, so y is the upper edge of the text.
    DrawAligned(x, y, kind, TA_CENTER, text);
}

void CMusicFontSet::DrawTabNumber(int x, int y, int n, int halo)
{
    if (m_pFontDC == nullptr)
        return;
    const int kind = halo != 0 ? 13 : 14;
    SelectFont(kind);
    m_pFontDC->SetTextAlign(TA_CENTER);
    // Top-aligned text is raised by two thirds of the font height, so y falls inside the digits: a
    // height of 100 starts them 66 above y. The height is valid because SelectFont has just run.
    const int top = y - GetFontHeight(ServingKind(kind)) * 2 / 3;
    if (halo == 0) {
        CString digits;
        digits.Format("%i", n);
        m_pFontDC->TextOut(x, top, digits);
        return;
    }
    // The white-out needs the width of the number and not its digits, so zeros stand in for them.
    const CString shape = n < 10 ? "0" : "00";
    // A halo of 6 draws the shape at +3, -3, +6 and -6 around x.
    for (const int dx : {halo / 2, -halo / 2, halo, -halo})
        m_pFontDC->TextOut(x + dx, top, shape);
}

void CMusicFontSet::DrawTabText(int x, int y, const CString& text, int halo)
{
    if (m_pFontDC == nullptr)
        return;
    const int kind = halo != 0 ? 13 : 14;
    SelectFont(kind);
    m_pFontDC->SetTextAlign(0);
    const int top = y - GetFontHeight(ServingKind(kind)) * 2 / 3;
    if (halo == 0) {
        m_pFontDC->TextOut(x, top, text);
        return;
    }
    // Twelve passes, since free text is also widened vertically: a halo of 6 gives rows at -2, 0
    // and 2, each with the four sideways shifts.
    for (const int dy : {-halo / 3, 0, halo / 3})
        for (const int dx : {halo / 2, -halo / 2, halo, -halo})
            m_pFontDC->TextOut(x + dx, top + dy, text);
}

void CMusicFontSet::DrawGlyphFromList(int x, int y, int index, const std::vector<int>& list)
{
    if (m_pFontDC == nullptr || list.empty())
        return;
    // An index of -1 gives the first entry and 5 in a list of three gives the last. An empty list
    // must be turned away before this, as the upper bound would be -1.
    DrawGlyph(x, y, list[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))]);
}

void CMusicFontSet::DrawGlyph(int x, int y, int entry)
{
    if (m_pFontDC == nullptr)
        return;
    SelectFont(0);
    m_pFontDC->SetTextAlign(TA_BASELINE);
    // The code is passed as a single byte with an explicit length of 1, so no terminator is
    // needed.
    const char code = static_cast<char>(MusicGlyphCode(entry));
    m_pFontDC->TextOut(x, y, &code, 1);
}

} // namespace jx
