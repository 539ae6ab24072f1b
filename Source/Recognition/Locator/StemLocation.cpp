// Stems put into a stave from the two stroke lists, and the geometric
// questions the other passes ask of a stave and its stems.
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/RleImage.h"
#include "Locator/StrokeScanner.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The one answer of the stem-middle net that turns a middle candidate into a stem; a candidate
// with another code is dropped.
constexpr int kStemMiddleCode = 191;

TXYWHRect StemXYWH(const CRect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

} // namespace

// List B only fills the middle candidates, list A becomes stems at once, and the candidates are
// checked last because they are compared with the stems already in place. That check inserts by
// left edge, so list A has to arrive right to left.
void CLocStave::SetInput(std::int16_t** buffers, const CStrokeScanner& listA, const CStrokeScanner& listB)
{
    if (m_params.valid == 0)
        throw CLocExc_BadStaveParams();
    m_params.SetTrBufs(buffers);
    for (int i = 0; i < listB.Count(); ++i) {
        const TShortRect& s = listB.At(i);
        const int w = s.right - s.left, h = s.bottom - s.top;
        // Candidates past the table's end are dropped silently, unlike surplus stems, which throw.
        if (w > 0 && h > 0 && m_nMiddleCount < kMaxMiddleCandidates)
            m_middles[static_cast<std::size_t>(m_nMiddleCount++)] = {s.left, s.top, w, h};
    }
    for (int i = 0; i < listA.Count(); ++i) {
        const TShortRect& s = listA.At(i);
        const CRect r(s.left, s.top, s.right, s.bottom);
        if (r.IsRectEmpty())
            continue;
        // Throws once kMaxStems - 1 slots are taken, so this loop leaves at least one slot for a
        // confirmed middle candidate.
        if (m_nStemCount > kMaxStems - 2)
            throw CLocExc_NoEmptyStem();
        CLocStem& stem = m_stems[static_cast<std::size_t>(m_nStemCount++)];
        stem.rect = stem.bounds = r;
    }
    VerifyMiddleCandidates();
}

std::vector<TXYWHRect> CLocStave::UncoveredMiddleCandidates() const
{
    std::vector<TXYWHRect> kept;
    for (int i = 0; i < m_nMiddleCount; ++i) {
        const TXYWHRect& m = m_middles[static_cast<std::size_t>(i)];
        bool covered = false;
        for (int j = 0; j < m_nStemCount && !covered; ++j) {
            const TXYWHRect stem = StemXYWH(m_stems[static_cast<std::size_t>(j)].rect);
            // Covered means that at least half of the smaller box is shared: a 2x40 candidate
            // (area 80) sharing 40 pixels with a larger stem gives 500 and is left out. An empty
            // box never covers.
            const int d = std::min(m.width * m.height, stem.width * stem.height);
            covered = d > 0 && OverlapArea(m, stem) * 1000 / d >= 500;
        }
        if (!covered)
            kept.push_back(m);
    }
    return kept;
}

void CLocStave::VerifyMiddleCandidates()
{
    const std::vector<TXYWHRect> kept = UncoveredMiddleCandidates();
    vantor::Vantor* front = m_pPage != nullptr ? m_pPage->GetFront() : nullptr;
    const int S = m_params.staveInfo != nullptr ? m_params.staveInfo->spacing : 0;
    if (front == nullptr || S <= 0)
        return;
    const int D = 3 * S;
    for (const TXYWHRect& p : kept) {
        // A square of three spacings around the candidate's middle pixel: x 100, width 4 and
        // spacing 10 give centre 101 and left edge 86.
        const vantor::Rect square{(2 * p.x - 1 + p.width) / 2 - D / 2, (2 * p.y - 1 + p.height) / 2 - D / 2, D, D};
        if (front->ClassifyStemMiddle(square).code != kStemMiddleCode)
            continue;
        // Here the last slot may be used too; the shift below writes one slot past the present
        // stems.
        if (m_nStemCount > kMaxStems - 1)
            throw CLocExc_BadNumStem(m_nStemCount);
        // Right to left; an equal left edge keeps the stem already there
        // first.
        int j = m_nStemCount - 1;
        // With left edges 300, 200, 100 and a candidate at 150, the stem at 100 moves up a slot
        // and the candidate takes the third.
        for (; j >= 0 && m_stems[static_cast<std::size_t>(j)].rect.left < p.x; --j)
            m_stems[static_cast<std::size_t>(j + 1)] = m_stems[static_cast<std::size_t>(j)];
        ++m_nStemCount;
        CLocStem& stem = m_stems[static_cast<std::size_t>(j + 1)];
        // The slot may still hold the stem just moved up, so it starts afresh before the box is
        // set.
        stem = CLocStem(m_pPage, true);
        stem.rect = stem.bounds = CRect(p.x, p.y, p.x + p.width, p.y + p.height);
    }
}

// Looks strictly between the two rows, in either direction, for at least two gap rows with a
// non-gap row on both sides. The result follows the scan, so first exceeds last when scanning
// upwards. Neighbouring rows return 0 with first and last untouched; other failures set both to
// -1.
int CLocStem::FindGap(int mode, int fromRow, int toRow, int left, int right, int& first, int& last) const
{
    if (std::abs(fromRow - toRow) <= 1)
        return 0;
    if (page == nullptr) {
        first = last = -1;
        return 0;
    }
    const CRleImage& image = page->GetImage();
    const int step = fromRow < toRow ? 1 : -1;
    const int mid = (left + right + 1) / 2;
    for (int pass = 1; pass <= (mode == 0 ? 2 : 1); ++pass) {
        int run = 0, breaks = 0;
        for (int f = fromRow + step; f != toRow; f += step) {
            int from = left, to = 0;
            const bool white = image.GetRowRun(from, to, f) != 0;
            // The first pass wants the whole width white. The second, run in mode 0 only, judges
            // by the run at the left column: ink ending before the middle or white reaching past
            // it.
            const bool gap = pass == 1 ? white && from <= left && to >= right : (!white && to < mid) || (white && to > mid);
            if (gap) {
                ++run;
                continue;
            }
            // From row 10 with ink at 11 and 12, white at 13 to 15 and ink at 16, the gap closes
            // at 16 with run 3: last is 15, first 13. White next to the starting row has no break
            // before it and is not reported.
            if (breaks > 0 && run > 1) {
                last = f - step;
                first = f - step - step * (run - 1);
                return 1;
            }
            run = 0;
            ++breaks;
        }
    }
    first = last = -1;
    return 0;
}

// Searches only stems whose left edge lies right of the point, nearest first, and returns the
// first head with the point's staff position, or null. The pointer refers to the stem's own note
// slot, so inserting stems later can put another stem's note there.
CLocNote* CLocStave::FindNoteAt(const CPoint& point)
{
    BuildStemIndex();
    const int S = m_params.staveInfo != nullptr ? m_params.staveInfo->spacing : 0;
    // The slots run right to left: the first stem at or left of the point.
    const auto at = std::partition_point(m_stemIndex.begin(), m_stemIndex.end(),
                                         [&](const CLocStem* stem) { return stem->rect.left > point.x; });
    const int code = m_params.GetStaffPosition(CRect(point.x, point.y, point.x, point.y));
    for (auto it = at; it != m_stemIndex.begin();) {
        CLocStem* stem = *--it;
        // Heads starting more than three spacings right of the point end the search.
        if (stem->headBounds.left - point.x > 3 * S)
            break;
        for (int i = 0; i < stem->noteCount; ++i)
            if (stem->notes[static_cast<std::size_t>(i)].position == code)
                return &stem->notes[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

// The point returned is no position: its x is the row of the first stave line at this column and
// its y the row of the last, such as (100, 140). Without stave info both are 0.
CPoint CLocStave::LinesAt(int x) const
{
    if (m_params.staveInfo == nullptr)
        return CPoint(0, 0);
    TStaveLines lines;
    lines.x = x;
    lines.lineCount = 5;
    GetStaveLinesAt(lines, *m_params.staveInfo);
    return CPoint(lines.y[0], lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)]);
}

CPoint CLocStave::GetStaveSpan(int x) const { return LinesAt(x); }

bool CLocStave::IsRectNearStave(const CRect& r, int margin) const
{
    const CPoint span = LinesAt((r.left + r.right) / 2);
    return span.x - margin <= r.top && r.bottom <= span.y + margin;
}

bool CLocStave::OverlapsStave(const TXYWHRect& r) const
{
    if (m_params.staveInfo == nullptr)
        return false;
    const CPoint span = LinesAt((2 * r.x + r.width - 1) / 2);
    // The box's bottom is exclusive: against a first line at 100, a box at 90 with height 10
    // misses the stave and one with height 11 overlaps it.
    const bool vertical = r.y < span.x ? span.x < r.y + r.height : r.y < span.y + 1;
    const int L = m_params.staveInfo->leftX, R = m_params.staveInfo->rightX;
    const bool horizontal = r.x < L ? L < r.x + r.width : r.x < std::min(R, r.x + r.width - 1) + 1;
    return vertical && horizontal;
}

int CLocStave::VerticalGapToStave(const TXYWHRect& r) const
{
    const CPoint span = LinesAt((2 * r.x + r.width - 1) / 2);
    if (r.y > span.y)
        return r.y - span.y;
    if (r.y + r.height - 1 < span.x)
        return span.x - (r.y + r.height - 1);
    return 0;
}

bool CLocStave::IsInFermata(const CRect& r) const
{
    for (int j = 0; j < m_nStemCount; ++j) {
        const CLocStem& stem = m_stems[static_cast<std::size_t>(j)];
        for (int kind : {2, 3}) {
            if ((stem.marks & (1u << kind)) == 0)
                continue;
            CRect grown = stem.markRects[static_cast<std::size_t>(kind)];
            // Half the size is added on each side, doubling the box: columns 100 to 120 become 90
            // to 130. The rectangle has to fit inside entirely, borders included.
            grown.InflateRect(grown.Width() / 2, grown.Height() / 2);
            if (grown.left <= r.left && r.left <= grown.right && grown.top <= r.top && r.top <= grown.bottom
                && grown.left <= r.right && r.right <= grown.right && grown.top <= r.bottom && r.bottom <= grown.bottom)
                return true;
        }
    }
    return false;
}

} // namespace jx
