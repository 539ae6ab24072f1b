// The arc pass over a page: each stave's band is swept downwards and then
// upwards row by row, and every run longer than a note head that is not a
// stave line or part of an arc already found goes to the hairpin tests and
// then to the arc tracing; a run over half a head goes there too, but
// starts only a steep arc. Afterwards pairs of opposite arcs sharing an end
// (the two edges of one thick stroke) go, and so do cups above the first
// stave, which belong to no note.
#include "Symbols/LocArches.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RectHelpers.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace jx {

CLocArches::CLocArches(CLocPage* page) : m_pPage(page)
{
    classifyShortTie = [this](const TXYWHRect& square) {
        vantor::Vantor* front = m_pPage->GetFront();
        return front != nullptr ? int(front->ClassifyShortTie({square.x, square.y, square.width, square.height}).code)
                                : int(vantor::kNoSymbol);
    };
}

CLocArches::~CLocArches() = default;

const CRleImage& CLocArches::Image() const { return m_pPage->GetImage(); }

CLocArches::TRun CLocArches::RowRun(int x, int y) const
{
    TRun run;
    run.from = x;
    if (y < 0 || y >= Image().GetHeight() || x < 0 || x >= Image().GetWidth())
        return run;
    run.black = Image().GetRowRun(run.from, run.to, y) == 0 && run.to > run.from;
    return run;
}

CLocArches::TRun CLocArches::RowRun(CRleRowWalk& walk, int x, int y) const
{
    TRun run;
    run.from = x;
    if (y < 0 || y >= Image().GetHeight() || x < 0 || x >= Image().GetWidth())
        return run;
    run.black = walk.RunAt(run.from, run.to) == 0 && run.to > run.from;
    return run;
}

CLocArches::TRun CLocArches::ColumnRun(int x, int y) const
{
    TRun run;
    run.from = y;
    if (y < 0 || y >= Image().GetHeight() || x < 0 || x >= Image().GetWidth())
        return run;
    run.black = Image().GetColumnRun(x, run.from, run.to) == 0 && run.to > run.from;
    return run;
}

const CStaveParams* CLocArches::StaveParamsOf(int s) const
{
    if (s == m_nCurrentStave && m_pStaveInfo != nullptr)
        return &m_params;
    if (s < 0 || s >= CLocPage::kMaxStaves)
        return nullptr;
    const CLocStave* stave = m_pPage->StaveAt(s);
    return stave != nullptr && stave->Params().staveInfo != nullptr ? &stave->Params() : nullptr;
}

int CLocArches::StaveTopAt(int s, int x) const
{
    const CStaveParams* p = StaveParamsOf(s);
    return p != nullptr ? TopLineAt(*p, x) : 0;
}

int CLocArches::StaveBottomAt(int s, int x) const
{
    const CStaveParams* p = StaveParamsOf(s);
    return p != nullptr ? StaveTopAt(s, x) + p->staveHeight : 0;
}

bool CLocArches::SetCurrentStave(const TStaveList& staves, int s)
{
    // The page's image may have changed since the last pass.
    m_digitReadings.Clear();
    m_nStaveCount = std::min<int>(staves.count, m_pPage->GetStaveCount());
    // Each stave's scan pairs the halves it finds itself: both halves of a
    // bracket lie beside one stave.
    m_slopedHalves.clear();
    if (s < 0 || s >= m_nStaveCount)
        return false;
    const CLocStave* stave = m_pPage->StaveAt(s);
    if (stave == nullptr || stave->Params().staveInfo == nullptr || stave->Params().headWidthB <= 0)
        return false;
    m_params = stave->Params();
    m_pStaveInfo = m_params.staveInfo;
    m_nCurrentStave = s;
    return true;
}

CRect CLocArches::StaveBand(const TStaveList& staves, int s) const
{
    const TStaveInfo& info = *m_pStaveInfo;
    const int H = m_params.staveHeight;
    const int y0 = info.columns[0].y[0];
    // Over the page's first stave nothing bounds the band but the page:
    // an ending bracket there stands above the highest notes, often more
    // than two stave heights over the top line, so that band reaches as far
    // above the stave as every band reaches below it.
    const int above = s == 0 ? 3 * H : 2 * H;
    CRect band(info.leftX, std::max(0, y0 - above), info.rightX, std::min(Image().GetHeight(), y0 + 3 * H));
    // Beside a flagged stave the band keeps its full height, and where the
    // two staves stand farther apart than the two full bands reach it also
    // goes to the middle of the gap, so that no row between them is left
    // unscanned.
    const CStaveParams* previous = s > 0 ? StaveParamsOf(s - 1) : nullptr;
    if (previous != nullptr) {
        const TStaveInfo& p = *previous->staveInfo;
        const int middle = (static_cast<int>(std::trunc((info.leftX - p.leftX) * previous->skew))
                            + previous->staveHeight + p.columns[0].y[0] + y0)
                           / 2;
        band.top = info.joinFlags == 0 ? middle : std::min(band.top, middle);
    }
    const CStaveParams* next = s + 1 < m_nStaveCount ? StaveParamsOf(s + 1) : nullptr;
    if (next != nullptr) {
        const TStaveInfo& q = *next->staveInfo;
        const int middle = (static_cast<int>(std::trunc((info.leftX - q.leftX) * next->skew)) + q.columns[0].y[0]
                            + y0 + H)
                           / 2;
        band.bottom = staves.staves[static_cast<std::size_t>(s + 1)].joinFlags == 0 ? middle
                                                                                     : std::max(band.bottom, middle);
    }
    return band;
}

void CLocArches::LocatePage(const TStaveList& staves)
{
    m_nStaveCount = std::min<int>(staves.count, m_pPage->GetStaveCount());
    if (TupletsWanted())
        FindBeamedGroupTuplets();
    for (int s = 0; s < m_nStaveCount; ++s)
        if (SetCurrentStave(staves, s)) {
            ScanBandRows(StaveBand(staves, s));
            FindShortTies();
        }
    if (m_pStaveInfo == nullptr)
        return;
    if (TupletsWanted())
        FindTupletsFromNumbers();
    CleanUpArcPairs();
    if (TupletsWanted())
        for (std::size_t i = 0; i < tuplets.size(); ++i) {
            CTuplet& tuplet = *tuplets[i];
            const CStaveParams* params = StaveParamsOf(tuplet.stave);
            if (!tuplet.IsComplete() && params != nullptr)
                tuplet.CompleteHooks(*this, *params);
        }
    if (TupletsWanted()) {
        FindKnownNumbersBesideBeams();
        FindLoneNumberTuplets();
    }
    DropArcsUnderTupletHooks();
}

void CLocArches::ScanBandRows(const CRect& band)
{
    const int height = band.bottom - band.top;
    if (height <= 0 || band.right <= band.left)
        return;
    m_profile.assign(static_cast<std::size_t>(height), 0);
    int minimum = 0, maximum = 0, average = 0;
    const TShortRect rect{static_cast<std::int16_t>(band.left), static_cast<std::int16_t>(band.top),
                          static_cast<std::int16_t>(band.right), static_cast<std::int16_t>(band.bottom)};
    Image().GetRowProfile(rect, minimum, maximum, average, m_profile.data(), Image().RowData());
    const int N = m_params.headWidthB;
    const auto sweepRow = [&](int i, bool fromTop) {
        if (m_profile[static_cast<std::size_t>(i)] <= N / 4)
            return;
        const int y = band.top + i;
        CRleRowWalk walk(Image(), y);
        for (int x = band.left; x < band.right;) {
            const TRun run = RowRun(walk, x, y);
            if (run.black && run.to - run.from > N)
                HandleLongRun(CRect(run.from, y, run.to, y), fromTop);
            // A hairpin's lines are thin and slant, so a row crosses one in
            // a run of about its thickness over its slope: on ordinary
            // wedges shorter than a head, on wedges as high as a stave
            // under half a head. So does the tip of a steep slur, as of
            // one that leaves a note at a line's start or end with no
            // second leg: such a run may start an arc only if its legs fall
            // three spacings, where flags, clef hooks and letters do not
            // reach.
            else if (run.black && run.to - run.from > N / 4) {
                CRect r(run.from, y, run.to, y);
                if (!IsOnStaveLine(y, (run.from + run.to) / 2) && !InsideFoundArc(r) && !FindCrescendo(r)
                    && !FindDecrescendo(r)) {
                    if (MayHoldTupletBracket(r, fromTop))
                        FindSlopedTupletBracket(r);
                    TraceArc(r, fromTop, 3 * m_pStaveInfo->spacing);
                }
            }
            x = std::max(run.to, x + 1);
        }
    };
    for (int i = 0; i < height; ++i)
        sweepRow(i, true);
    for (int i = height - 1; i >= 1; --i)
        sweepRow(i, false);
}

bool CLocArches::IsOnStaveLine(int row, int x) const
{
    const TStaveLines lines = StaveLinesAt(*m_pStaveInfo, x);
    const int reach = (m_pStaveInfo->lineInk / 5 + 2) / 2;
    for (int k = 0; k < std::min(5, lines.lineCount); ++k)
        if (std::abs(lines.y[static_cast<std::size_t>(k)] - row) <= reach)
            return true;
    return false;
}

bool CLocArches::MayHoldTupletBracket(const CRect& run, bool fromTop) const
{
    const int top = StaveTopAt(m_nCurrentStave, (run.left + run.right) / 2);
    return fromTop && TupletsWanted() && (run.bottom < top || run.bottom > top + m_params.staveHeight);
}

bool CLocArches::InsideFoundArc(const CRect& run) const
{
    for (const auto& arc : arcs)
        if (arc->rect.top <= run.top && run.top <= arc->rect.bottom && run.left <= arc->rect.right
            && run.right >= arc->rect.left)
            return true;
    return false;
}

bool CLocArches::HandleLongRun(CRect run, bool fromTop)
{
    if (IsOnStaveLine(run.top, (run.left + run.right) / 2) || InsideFoundArc(run))
        return false;
    // Brackets are met from above: the line first, its hooks below it.
    if (fromTop)
        FindEnding(run);
    if (MayHoldTupletBracket(run, fromTop)) {
        if (run.Width() < 1.5 * m_params.headWidthB)
            FindSlopedTupletBracket(run);
        else
            FindTupletBracket(run);
    }
    if (!FindCrescendo(run) && !FindDecrescendo(run))
        TraceArc(run, fromTop);
    return true;
}

void CLocArches::DropArcsUnderTupletHooks()
{
    for (const auto& tuplet : tuplets) {
        if (!tuplet || tuplet->kind != 1 || !tuplet->IsComplete())
            continue;
        TXYWHRect parts[2] = {AsXYWH(tuplet->leftPart), AsXYWH(tuplet->rightPart)};
        for (TXYWHRect& part : parts)
            m_pPage->ClipRectToPage(part);
        for (std::size_t i = 0; i < arcs.size();) {
            TXYWHRect box = AsXYWH(arcs[i]->rect);
            m_pPage->ClipRectToPage(box);
            const long long area = static_cast<long long>(box.width) * box.height;
            const bool under = box.width > 0 && box.height > 0
                               && std::any_of(std::begin(parts), std::end(parts), [&](const TXYWHRect& part) {
                                      return OverlapArea(box, part) * 1000LL / area >= 500;
                                  });
            if (under)
                arcs.erase(arcs.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
}

bool CLocArches::CleanUpArcPairs()
{
    bool removed = false;
    const auto erase = [&](std::size_t k) {
        arcs.erase(arcs.begin() + static_cast<std::ptrdiff_t>(k));
        removed = true;
    };
    const auto distance = [](CPoint p, CPoint q) { return std::hypot(double(p.x - q.x), double(p.y - q.y)); };
    for (std::size_t i = 0; i < arcs.size();) {
        const CArcheInfo* a = arcs[i].get();
        if (IsHairpinCode(a->code)) {
            ++i;
            continue;
        }
        const bool stray = a->stave == 0 && a->below != 0 && a->rect.bottom < StaveTopAt(0, a->rect.left);
        bool pairGone = false;
        for (std::size_t j = i + 1; j < arcs.size();) {
            const CArcheInfo* b = arcs[j].get();
            if (IsHairpinCode(b->code) || (a->below != 0) == (b->below != 0)) {
                ++j;
            } else if (stray) {
                if (b->rect.bottom < a->rect.bottom && b->rect.left > a->end1.x && b->rect.right < a->end2.x)
                    erase(j);
                else
                    ++j;
            } else if (distance(a->end1, b->end1) < 10.0 || distance(a->end2, b->end2) < 10.0) {
                erase(j);
                erase(i);
                pairGone = true;
                break;
            } else {
                ++j;
            }
        }
        if (pairGone)
            continue;
        if (stray)
            erase(i);
        else
            ++i;
    }
    return removed;
}

} // namespace jx
