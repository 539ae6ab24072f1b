/*
 * Measures glyphs against prototypes and reads page ink for the shape checks of the dynamics and
 * pedal managers. Each constructor sets a symbol code, a prototype and a threshold; a check such
 * as CPedalPed::CheckShape passes the glyph through CheckDistance, then tests its ink with the
 * profile and run readers. Accepted rectangles enter the list through AddIfNew, and the
 * ExportEntry methods turn the manager's code into the exported mark. Bind must supply the staves
 * before anything that asks for a spacing or a stave line.
 */
#include "Managers/SymbolManagers.h"

#include "Locator/LocPage.h"
#include "Locator/RleImage.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

constexpr int kCoveredPermille = 700;

// The casts don't check their range, so page coordinates must fit in 16 bits.
TShortRect ProfileRect(int left, int top, int right, int bottom)
{
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

} // namespace

// A manager that doesn't override this, such as CDynamicUnchecked, accepts no glyph.
int CSymbol::CheckShape(const CRect&, int, const TGlyphFeatures&) { return -1; }

double CSymbol::Distance(const TGlyphFeatures& glyph, const std::array<int, 6>& prototype)
{
    double sum = 0;
    for (std::size_t k = 0; k < prototype.size(); ++k) {
        const double d = glyph.f[k] - prototype[k];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// With CDynamicMF, a glyph {223, 81, 85, 16, 0, 3} lies about 64.8 from the first prototype,
// beyond the threshold of 62, but 0 from the second, so it is taken.
int CSymbol::CheckDistance(const TGlyphFeatures& glyph) const
{
    double D = Distance(glyph, m_prototype);
    if (m_second)
        D = std::min(D, Distance(glyph, *m_second));
    // The threshold is compared before the fraction is cut off: against 60, a distance of 60.4
    // fails, while 59.9 passes and is returned as 59.
    return D > m_threshold ? -1 : static_cast<int>(D);
}

bool CSymbol::AddIfNew(int stave, const CRect& rect)
{
    if (IsOverlapAtLeast(ToXYWH(rect), kCoveredPermille))
        return true;
    Add(stave, rect);
    return false;
}

// The match is the first in list order, not the nearest or the largest. Without one, rect keeps
// its value.
int CSymbol::IndexOfIntersecting(CRect& rect) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const CRect& e = m_entries[static_cast<std::size_t>(i)]->rect;
        if (e.left <= rect.right && e.right >= rect.left && e.top <= rect.bottom && e.bottom >= rect.top) {
            rect = e;
            return i;
        }
    }
    return -1;
}

const TStaveInfo& CSymbol::StaveOf(int stave) const
{
    // The clamp keeps the index inside the array, not within the staves in use: -1 reads stave 0.
    return m_pStaves->staves[static_cast<std::size_t>(std::clamp(stave, 0, TStaveList::kMaxStaves - 1))];
}

int CSymbol::Spacing(int stave) const { return StaveOf(stave).spacing; }

const CRleImage& CSymbol::Image() const { return GetPage()->GetImage(); }

TInkProfile CSymbol::Profile(bool rows, int left, int top, int right, int bottom) const
{
    TInkProfile profile;
    // An empty rectangle gives a profile of size 0 with both extremes 0; CPedalStar::CheckShape
    // tests for that size.
    if (right <= left || bottom <= top)
        return profile;
    // The image writes through a raw pointer, so the counts need their full length beforehand, one
    // per row or column.
    profile.counts.assign(static_cast<std::size_t>(rows ? bottom - top : right - left), 0);
    const TShortRect rect = ProfileRect(left, top, right, bottom);
    int average = 0;
    if (rows)
        Image().GetRowProfile(rect, profile.minimum, profile.maximum, average, profile.counts.data(),
                              Image().RowData());
    else
        Image().GetColumnProfile(rect, profile.minimum, profile.maximum, average, profile.counts.data(),
                                 Image().ColumnData());
    return profile;
}

int CSymbol::RowRun(int x, int y, int& from, int& to) const
{
    // from goes in as the position to look up and comes back as the run's start. Since x is a
    // copy, a caller may pass its own to as x to step into the next run, as CPedalStar::CheckShape
    // does.
    from = x;
    return Image().GetRowRun(from, to, y);
}

int CSymbol::ColumnRun(int x, int y, int& from, int& to) const
{
    from = y;
    return Image().GetColumnRun(x, from, to);
}

bool CSymbol::BlackAt(int x, int y) const
{
    int from = 0, to = 0;
    return ColumnRun(x, y, from, to) == 0;
}

int CSymbol::FirstLineOfFirstStave(int x) const { return StaveLinesAt(StaveOf(0), x).y[0]; }

int CSymbol::FirstLineOf(int stave, int x) const { return StaveLinesAt(StaveOf(stave), x).y[0]; }

int CDynamicSymbol::KindOfCode(int code)
{
    switch (code) {
    case 16508: return 3;
    case 16509: return 4;
    case 16510: return 5;
    case 16511: return 6;
    case 16512: return 7;
    case 16513: return 8;
    case 16514: return 9;
    case 16515: return 10;
    case 16516: return 11;
    case 16517: return 12;
    case 16554: return 13;
    case 16555: return 14;
    case 16558: return 15;
    // An unlisted code exports as the same kind as 16510, the code of CDynamicP.
    default: return 5;
    }
}

void CDynamicSymbol::ExportEntry(int index, CPageResult* result, int cursor)
{
    result->AddDynamic(cursor, GetAt(index)->rect, KindOfCode(m_code));
}

void CPedalSymbol::ExportEntry(int index, CPageResult* result, int cursor)
{
    // The flag is 1 for the pedal-down code and 0 for any other.
    result->AddPedalMark(cursor, GetAt(index)->rect, m_code == kPedalDownCode ? 1 : 0);
}

CDynamicPP::CDynamicPP(CLocPage* page) : CDynamicSymbol(page) { SetPrototype(16509, {290, 163, 21, 8, 0, 1}, 60); }
CDynamicP::CDynamicP(CLocPage* page) : CDynamicSymbol(page) { SetPrototype(16510, {265, 136, 66, 21, 0, 7}, 60); }
CDynamicMP::CDynamicMP(CLocPage* page) : CDynamicSymbol(page) { SetPrototype(16511, {287, 178, 59, 12, 0, 1}, 50); }
CDynamicFP::CDynamicFP(CLocPage* page) : CDynamicSymbol(page) { SetPrototype(16558, {257, 85, 64, 27, 1, 7}, 55); }
CDynamicMF::CDynamicMF(CLocPage* page) : CDynamicSymbol(page)
{
    SetPrototype(16512, {253, 137, 88, 28, 1, 6}, 62);
    // The mf of fonts that tuck the f's foot under the m: its second moment
    // comes out at about six tenths of the first prototype's.
    SetSecondPrototype({223, 81, 85, 16, 0, 3});
}
CDynamicF::CDynamicF(CLocPage* page) : CDynamicSymbol(page) { SetPrototype(16513, {297, 259, 23, 24, 0, 12}, 50); }
// The ff check measures against two prototypes of its own.
CDynamicFF::CDynamicFF(CLocPage* page) : CDynamicSymbol(page) { SetPrototype(16514, {}, 25); }
CDynamicSF::CDynamicSF(CLocPage* page) : CDynamicSymbol(page) { SetPrototype(16516, {262, 170, 59, 17, 0, 6}, 60); }
CDynamicSFZ::CDynamicSFZ(CLocPage* page) : CDynamicSymbol(page) { SetPrototype(16517, {285, 158, 34, 11, 0, 2}, 20); }
CPedalPed::CPedalPed(CLocPage* page) : CPedalSymbol(page)
{
    SetPrototype(kPedalDownCode, {278, 167, 25, 13, 0, 5}, 45);
}
CPedalStar::CPedalStar(CLocPage* page) : CPedalSymbol(page) { SetPrototype(kPedalUpCode, {227, 8, 5, 2, 0, 0}, 35); }

} // namespace jx
