/*
 * Decides whether a candidate box holds a dynamic or pedal mark and files it with the page's
 * manager for that mark. Recognize first refuses boxes inside ones already examined or meeting
 * marks already found, then fits the box to the ink and measures moment features. The managers are
 * asked in groups, and one running best carries the smallest distance from group to group. A p and
 * the pedal marks need further proof before they are accepted. The list of examined boxes is
 * shared by all calls, so the order in which boxes arrive affects the result.
 */
#include "Symbols/DynamicsRecognizer.h"

#include "Locator/EnclosedWhite.h"

#include "Job/RecogOptions.h"
#include "Locator/LocPage.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"
#include "Symbols/GlyphMoments.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

// The pedal-mark net's answers.
constexpr vantor::SymbolCode kPedalDownNetCode = 158;
constexpr vantor::SymbolCode kPedalUpNetCode = 159;

int LastLineY(const TStaveLines& lines)
{
    return lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
}

} // namespace

CDynamicsRecognizer::CDynamicsRecognizer(const CRleImage& rle, const TStaveList& staves, CLocPage* page)
    : m_rle(rle), m_staves(staves), m_pPage(page), m_examined(page)
{
    // The order must match the index constants from kPPPP to kStar, because AskManagers is given
    // ranges of them. The managers belong to the page, which must not be null and must outlive
    // this object.
    static constexpr std::array<EDynamicKind, kManagers> kinds{
        EDynamicKind::PPPP, EDynamicKind::PPP, EDynamicKind::PP,   EDynamicKind::P,  EDynamicKind::MP,
        EDynamicKind::FP,   EDynamicKind::MF,  EDynamicKind::F,    EDynamicKind::FF, EDynamicKind::FFF,
        EDynamicKind::FFFF, EDynamicKind::SF,  EDynamicKind::SFZ,  EDynamicKind::PedalDown, EDynamicKind::PedalUp};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        m_managers[k] = &page->dynamics.Of(kinds[k]);
        m_managers[k]->Bind(&staves);
    }
    m_examined.Bind(&staves);
}

CDynamicsRecognizer::~CDynamicsRecognizer() { m_examined.RemoveAll(); }

bool CDynamicsRecognizer::IsAlreadyFound(const CRect& rect) const
{
    for (const CSymbol* manager : m_managers) {
        CRect probe = rect;
        if (manager->FindIntersecting(probe))
            return true;
    }
    return false;
}

TGlyphFeatures CDynamicsRecognizer::MeasureFeatures(const CRect& rect) const
{
    CGlyphMoments moments(&m_rle);
    moments.Compute(rect.left, rect.top, rect.right, rect.bottom);
    TGlyphFeatures glyph;
    // The moments are scaled by 1000 and cut to whole numbers, so 0.2137 becomes 213.
    glyph.f = {static_cast<int>(moments.Hu1() * 1000), static_cast<int>(moments.Hu2() * 1000),
               static_cast<int>(moments.Hu3() * 1000), static_cast<int>(moments.Hu4() * 1000),
               static_cast<int>(moments.Hu5() * 1000), static_cast<int>(moments.Hu6() * 1000)};
    glyph.blackCount = moments.BlackCount();
    return glyph;
}

// Asks the managers first to last, both included. A negative distance means no match, and on a tie
// the earlier manager stays. best is not reset, so a later group must beat the earlier ones.
void CDynamicsRecognizer::AskManagers(int first, int last, const CRect& rect, int stave, const TGlyphFeatures& glyph,
                                      TBest& best) const
{
    for (int k = first; k <= last; ++k) {
        CSymbol* manager = m_managers[static_cast<std::size_t>(k)];
        const int d = manager->CheckShape(rect, stave, glyph);
        if (d >= 0 && d < best.distance) {
            best.manager = manager;
            best.distance = d;
        }
    }
}

// Looks for a letter before a p that has been found: the box is widened to the left by its own
// width, so 100 to 120 becomes 80 to 120, and asked as pp, mp or fp. On success the wider mark is
// filed in place of the p.
bool CDynamicsRecognizer::TryLetterBefore(const CRect& fitted, int stave)
{
    CRect E = fitted;
    E.left = fitted.left - fitted.Width();
    // Whatever the fitting makes of the widened box is asked.
    FitBox(E, stave);
    const TGlyphFeatures glyph = MeasureFeatures(E);
    TBest best{m_managers[kP], kMaxDistance};
    AskManagers(kPP, kPP, E, stave, glyph, best);
    AskManagers(kMP, kFP, E, stave, glyph, best);
    if (best.distance >= kMaxDistance)
        return false;
    best.manager->AddIfNew(stave, E);
    return true;
}

bool CDynamicsRecognizer::ConfirmPedal(const CRect& rect, bool down) const
{
    vantor::Vantor* front = m_pPage->GetFront();
    if (front == nullptr)
        return false;
    // A square around the mark, an eighth of its side to spare all round.
    const int x = rect.left, y = rect.top, w = rect.Width(), h = rect.Height();
    // A mark 40 wide and 24 high gives Q = 40 and e = 5; the square starts 5 left of the mark and
    // 8 + 5 = 13 above it, with a side of 50.
    const int Q = std::max(w, h), e = Q / 8;
    const int sx = w > h ? x : x - (h - w) / 2;
    const int sy = w > h ? y - (w - h) / 2 : y;
    const vantor::SymbolCode code = front->ClassifyPedal({sx - e, sy - e, Q + 2 * e, Q + 2 * e}).code;
    return code == (down ? kPedalDownNetCode : kPedalUpNetCode);
}

bool CDynamicsRecognizer::EnclosesWhite(const CRect& rect) const
{
    // The box's right column and bottom row are its own.
    return !EnclosedWhiteRegions(m_rle, {rect.left, rect.top, rect.Width() + 1, rect.Height() + 1}).empty();
}

bool CDynamicsRecognizer::Recognize(const CRect& rect, int stave)
{
    ++m_calls;
    for (int i = 0; i < m_examined.GetCount(); ++i) {
        const CLocMgr::TLocMgrData& e = *m_examined.GetAt(i);
        if (e.stave == stave && e.rect.left <= rect.left && e.rect.top <= rect.top && e.rect.right >= rect.right
            && e.rect.bottom >= rect.bottom) {
            ++m_duplicates;
            return false;
        }
    }
    if (IsAlreadyFound(rect))
        return false;
    CRect F = rect;
    if (!FitBox(F, stave)) {
        // A later box of the stave inside this one is refused at once.
        m_examined.AddIfNew(stave, F);
        return false;
    }
    // Fitting can move the box onto a mark that the first test did not meet, so it is tested
    // again.
    if (IsAlreadyFound(F))
        return false;
    m_examined.AddIfNew(stave, F);
    const TGlyphFeatures glyph = MeasureFeatures(F);

    TBest best;
    AskManagers(kPPPP, kP, F, stave, glyph, best);
    // A p's bowl is closed.
    if (best.manager == m_managers[kP] && !EnclosesWhite(F))
        best = TBest{};
    if (best.manager == m_managers[kP] && TryLetterBefore(F, stave))
        return true;
    // A p that stands alone can still lose to a nearer mark of these groups.
    AskManagers(kMP, kSFZ, F, stave, glyph, best);
    if (RecogOptionBool(kOptionPedals, false))
        AskManagers(kPed, kStar, F, stave, glyph, best);
    if (best.manager == nullptr || best.distance >= kMaxDistance)
        return false;
    const bool down = best.manager == m_managers[kPed];
    // A pedal mark the net does not confirm ends the search; the second-best manager is not tried.
    // The fitted box stays in m_examined, so later boxes of this stave inside it are refused too.
    if ((down || best.manager == m_managers[kStar]) && !ConfirmPedal(F, down))
        return false;
    best.manager->AddIfNew(stave, F);
    return true;
}

// ---- Fitting ------------------------------------------------------------------

bool CDynamicsRecognizer::ColumnWhite(int x, int top, int bottom) const
{
    // A result of 1 is read as a white run; it must last from the top row to the bottom for the
    // column to count as white.
    int from = top, to = 0;
    return m_rle.GetColumnRun(x, from, to) == 1 && to >= bottom;
}

bool CDynamicsRecognizer::RowWhite(int y, int left, int right) const
{
    int from = left, to = 0;
    return m_rle.GetRowRun(from, to, y) == 1 && to >= right;
}

// Like RowWhite, but lets one short black run pass: white, a little black, then white up to the
// right edge. With a spacing of 20 the black must be under 4 pixels; a second black run before the
// edge fails.
bool CDynamicsRecognizer::TopRowWhite(int y, int left, int right, int S) const
{
    int from = left, to = 0;
    if (m_rle.GetRowRun(from, to, y) == 1) {
        if (to >= right)
            return true;
        from = to;
        m_rle.GetRowRun(from, to, y);
    }
    if (to - from >= 0.2 * S)
        return false;
    from = to;
    return m_rle.GetRowRun(from, to, y) == 1 && to >= right;
}

// Takes in columns until the next one is white. When the width passes G it gives up and leaves
// rect as grown so far.
bool CDynamicsRecognizer::GrowRight(CRect& rect, int G) const
{
    while (!ColumnWhite(rect.right + 1, rect.top, rect.bottom)) {
        ++rect.right;
        if (rect.Width() > G)
            return false;
    }
    return true;
}

bool CDynamicsRecognizer::GrowTop(CRect& rect, int G, int S) const
{
    while (!TopRowWhite(rect.top - 1, rect.left, rect.right, S)) {
        --rect.top;
        if (rect.Height() > G)
            return false;
    }
    return true;
}

// Fits rect to the ink it touches: trims the left, grows all four sides to white, cuts off what
// stands above an empty row, then trims again. Neither side may pass four stave spaces, and the
// final height must be at least one. On failure rect keeps its changes, and Recognize stores it in
// that state.
bool CDynamicsRecognizer::FitBox(CRect& rect, int stave) const
{
    const int count = std::clamp(m_staves.count, 0, TStaveList::kMaxStaves);
    if (count == 0 || stave < 0 || stave >= count)
        return false;
    const TStaveInfo& own = m_staves.staves[static_cast<std::size_t>(stave)];
    const int S = own.spacing, G = 4 * S;
    const int cx = (rect.left + rect.right) / 2;

    // Nothing far above the first stave or far below the last.
    const TStaveInfo& first = m_staves.staves[0];
    if (rect.bottom < StaveLinesAt(first, cx).y[0] - 4 * first.spacing)
        return false;
    const TStaveInfo& last = m_staves.staves[static_cast<std::size_t>(count - 1)];
    if (rect.top > LastLineY(StaveLinesAt(last, cx)) + 4 * last.spacing)
        return false;

    while (ColumnWhite(rect.left, rect.top, rect.bottom))
        if (++rect.left >= rect.right)
            return false;
    if (!GrowRight(rect, G))
        return false;
    while (!ColumnWhite(rect.left - 1, rect.top, rect.bottom)) {
        --rect.left;
        if (rect.Width() > G)
            return false;
    }
    while (!RowWhite(rect.bottom + 1, rect.left, rect.right)) {
        ++rect.bottom;
        if (rect.Height() > G)
            return false;
    }
    if (!GrowTop(rect, G, S))
        return false;
    // A box across the stave's bottom line holds stave ink, not a glyph.
    const int bottomLine = LastLineY(StaveLinesAt(own, cx));
    if (rect.top < bottomLine && bottomLine < rect.bottom)
        return false;

    // An empty row in the upper half cuts off what stands above it.
    const TShortRect shortRect{static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(rect.top),
                               static_cast<std::int16_t>(rect.right), static_cast<std::int16_t>(rect.bottom)};
    std::vector<std::int16_t> rows(static_cast<std::size_t>(std::max(rect.Height(), 1)), 0);
    int minimum = 0, maximum = 0, average = 0;
    m_rle.GetRowProfile(shortRect, minimum, maximum, average, rows.data(), m_rle.RowData());
    const bool inPage = rect.left >= 0 && rect.top >= 0 && rect.right <= m_rle.GetWidth()
                        && rect.bottom <= m_rle.GetHeight();
    // The last empty row of the upper half is used. With a height of 20, rows 0 to 9 are looked
    // at; if 3 and 4 are empty the top moves down by 4, and the loop below trims the empty row
    // itself.
    if (inPage && minimum == 0 && rect.Height() > 0) {
        int cut = 0;
        for (int i = 0; i < rect.Height() / 2; ++i)
            if (rows[static_cast<std::size_t>(i)] == 0)
                cut = i;
        rect.top += cut;
    }

    while (rect.top < rect.bottom && RowWhite(rect.top, rect.left, rect.right))
        ++rect.top;
    while (rect.bottom > rect.top && RowWhite(rect.bottom, rect.left, rect.right))
        --rect.bottom;
    // Rows gained at the top can carry ink right of the box (the hook of a
    // second f above the first one's cross stroke): fit again until the
    // top stays.
    for (int top = rect.top + 1; top != rect.top;) {
        // The loop's start value differs from rect.top to force a first round. Each further round
        // needs a higher top, so the height limit in GrowTop ends it.
        top = rect.top;
        if (!GrowRight(rect, G))
            return false;
        while (ColumnWhite(rect.right, rect.top, rect.bottom))
            if (--rect.right <= rect.left)
                return false;
        if (!GrowTop(rect, G, S))
            return false;
    }
    return rect.Height() >= S;
}

} // namespace jx
