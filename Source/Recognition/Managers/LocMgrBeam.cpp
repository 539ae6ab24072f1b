#include "Managers/LocMgrBeam.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace jx {

namespace {

int CentreColumn(const CLocStem& stem) { return (stem.rect.left + stem.rect.right) / 2; }

// The stave whose measure takes a beam's chords: that of its leftmost stem.
// A beam drawn between two staves carries on the voice of the chord it
// starts from, whichever stave holds more of its heads; the heads on the
// other stave are placed there from that chord's staff.
int LeftmostStave(const CLocBeamPage& page)
{
    int stave = page.stems[0].stave, left = page.StemPtr(0)->rect.left;
    for (int i = 1; i < page.stemCount; ++i)
        if (const int x = page.StemPtr(i)->rect.left; x < left) {
            left = x;
            stave = page.stems[static_cast<std::size_t>(i)].stave;
        }
    return stave;
}

// A stem of another stave than every stem of the beam, meeting the beam
// from its other side: the beam traced from its own stems stops at the
// column next to the stem, so their columns only touch. The stem joins when
// the beam's band lies within its rows, at the end nearer the band; as the
// band's rows are an estimate, the stem's end may stop up to a quarter of
// the band's thickness inside it, still well past its middle. A stem
// the beam holds on two staves, until its heads tell whose it is, ties the
// beam to neither; the stem then joins only when no beam joins it to
// another stem yet (such a beam comes to this one from the other side and
// the two merge as they are).
bool ReachesFromTheOtherStave(const CLocBeamPage& page, int stave, const CRect& rect, bool held, int& side)
{
    const auto shared = [&page](int i) {
        const CRect& own = page.StemPtr(i)->rect;
        for (int j = 0; j < page.stemCount; ++j)
            if (page.stems[static_cast<std::size_t>(j)].stave != page.stems[static_cast<std::size_t>(i)].stave
                && page.StemPtr(j)->rect == own)
                return true;
        return false;
    };
    for (int i = 0; i < page.stemCount; ++i)
        if (page.stems[static_cast<std::size_t>(i)].stave == stave && (held || !shared(i)))
            return false;
    const TLocBeam& beam = page.beam;
    if (rect.right < beam.start.x || rect.left > beam.end.x + 1)
        return false;
    const int g = beam.YAt((rect.left + rect.right + 1) / 2);
    const int lo = std::min(g, g + beam.thickness), hi = std::max(g, g + beam.thickness);
    const int slack = std::abs(beam.thickness) / 4;
    if (rect.top >= lo + slack || hi - slack >= rect.bottom)
        return false;
    const int middle = (lo + hi) / 2;
    side = middle - rect.top >= rect.bottom - middle ? 1 : 0;
    return true;
}

// The beam's band lies wholly past the stem's end at that side: the stem
// stops short of it.
bool BeyondEnd(const TLocBeam& beam, const CRect& rect, int side)
{
    const int g = beam.YAt((rect.left + rect.right + 1) / 2);
    const int lo = std::min(g, g + beam.thickness), hi = std::max(g, g + beam.thickness);
    return side == 0 ? hi < rect.top : lo > rect.bottom;
}

// A line that ends a few columns short of a stem, with the band's rows
// black all the way to it: a mark standing on the beam there (a tuplet's
// number) lifted the traced edge off its course, but the line goes on to
// the stem. A line ending short of a stem with white between, as a ledger
// line beside a head, does not reach it. gap is the number of columns
// between, from..to (exclusive) those columns.
bool InkedUpToStem(const TLocBeam& beam, int gap, int from, int to)
{
    if (gap < 1 || gap > (std::abs(beam.thickness) + 1) / 2 || beam.page == nullptr)
        return false;
    const int g = beam.YAt((from + to) / 2);
    const int lo = std::min(g, g + beam.thickness), hi = std::max(g, g + beam.thickness);
    const CRleImage& image = beam.page->GetImage();
    if (from < 0 || to > image.GetWidth() || lo < 0 || hi > image.GetHeight() || hi <= lo)
        return false;
    const int black = image.CountColumnsBlack(from, lo, to - from, hi - lo, nullptr);
    return black * 8 >= (to - from) * (hi - lo) * 5;
}

// A beam traced from one stem only must be long to tell it from a flag;
// a line that runs from its stem right onto another stem and ends there
// is no flag, so that stem counts as one the beam was traced from. A line
// whose stems another beam holds is a further line of that beam.
int TracedStemCount(const std::vector<CLocBeamPage>& pages, const CLocBeamPage& page)
{
    if (page.initialStemCount >= 2)
        return page.initialStemCount;
    bool first = false, last = false;
    for (int i = 0; i < page.stemCount; ++i) {
        const TBeamStemEntry& e = page.stems[static_cast<std::size_t>(i)];
        for (const CLocBeamPage& other : pages)
            if (&other != &page && other.HasStem(e.stave, e.stem) != 0)
                return page.initialStemCount;
        const CRect& rect = page.StemPtr(i)->rect;
        first = first || (rect.left - 1 <= page.beam.start.x && page.beam.start.x <= rect.right)
                || InkedUpToStem(page.beam, page.beam.start.x - rect.right, rect.right, page.beam.start.x);
        last = last || (rect.left - 1 <= page.beam.end.x && page.beam.end.x <= rect.right)
               || InkedUpToStem(page.beam, rect.left - 1 - page.beam.end.x, page.beam.end.x + 1, rect.left);
    }
    return first && last ? 2 : page.initialStemCount;
}

// Whether the line of shortPage is a further line of longPage's stack
// where stems meet longPage's line from both sides, so that no line lies
// further out for all of them: it is the shorter line, and each of its
// stems reaches longPage's line band, which a stem ending short of that
// line, at a beam of its own, does not.
bool IsPartialLineOf(const CLocBeamPage& shortPage, const CLocBeamPage& longPage)
{
    const TLocBeam& beam = longPage.beam;
    if (shortPage.stemCount <= 0 || shortPage.beam.end.x - shortPage.beam.start.x >= beam.end.x - beam.start.x)
        return false;
    bool top = false, bottom = false;
    for (int i = 0; i < longPage.stemCount; ++i)
        (longPage.stems[static_cast<std::size_t>(i)].side == 0 ? top : bottom) = true;
    if (!top || !bottom)
        return false;
    const int slack = (std::abs(beam.thickness) + 1) / 2;
    for (int i = 0; i < shortPage.stemCount; ++i) {
        const CRect& rect = shortPage.StemPtr(i)->rect;
        const int g = beam.YAt(CentreColumn(*shortPage.StemPtr(i)));
        const int lo = std::min(g, g + beam.thickness), hi = std::max(g, g + beam.thickness);
        const bool reaches = shortPage.stems[static_cast<std::size_t>(i)].side == 0 ? rect.top <= hi + slack
                                                                                 : rect.bottom >= lo - slack;
        if (!reaches)
            return false;
    }
    return true;
}

} // namespace

int CLocMgrBeam::LinePitch(const CStaveParams& params, const TLocBeam& beam)
{
    return (2 * params.beamThickness + beam.thickness + 1) / 3;
}

void CLocMgrBeam::RemoveAll()
{
    CLocMgr::RemoveAll();
    std::vector<CLocBeamPage>().swap(m_pages);
}

const CStaveParams& CLocMgrBeam::StaveParams(int stave) const
{
    CLocStave* owner = m_pPage != nullptr ? m_pPage->StaveAt(stave) : nullptr;
    if (owner == nullptr)
        throw CLocExc_BadNumStave(stave);
    return owner->Params();
}

const CStaveParams& CLocMgrBeam::PageParams(const CLocBeamPage& page) const
{
    return StaveParams(page.stemCount > 0 ? page.stems[0].stave : 0);
}

void CLocMgrBeam::AddPage(const CLocBeamPage& page)
{
    m_pages.push_back(page);
    ReorderPage(GetBeamCount() - 1);
}

int CLocMgrBeam::GetBeamStart(int index, CPoint& point) const
{
    if (index < 0 || index >= GetBeamCount())
        return -1;
    point = PageAt(index).beam.start;
    return 0;
}

int CLocMgrBeam::GetBeamEnd(int index, CPoint& point) const
{
    if (index < 0 || index >= GetBeamCount())
        return -1;
    point = PageAt(index).beam.end;
    return 0;
}

void CLocMgrBeam::ReorderPage(int index)
{
    const int x = m_pages[static_cast<std::size_t>(index)].beam.start.x;
    int i = index;
    for (; i > 0 && m_pages[static_cast<std::size_t>(i - 1)].beam.start.x > x; --i)
        std::swap(m_pages[static_cast<std::size_t>(i - 1)], m_pages[static_cast<std::size_t>(i)]);
    if (i != index)
        return;
    for (; i + 1 < GetBeamCount() && m_pages[static_cast<std::size_t>(i + 1)].beam.start.x < x; ++i)
        std::swap(m_pages[static_cast<std::size_t>(i + 1)], m_pages[static_cast<std::size_t>(i)]);
}

void CLocMgrBeam::AddStemBeams(CLocStem& stem, const CStaveParams& params, int stave, int slot)
{
    const int H = params.staveHeight;
    const int width = m_pPage != nullptr ? m_pPage->GetPageWidth() : 0;
    try {
        for (int e = 0; e < 2; ++e) {
            if (stem.BeamAt(e).present == 0)
                continue;
            const TLocBeam& b = stem.GetBeam(e);
            const int limit = std::min(H / 6 + std::max<int>(b.end.x, stem.rect.right), width - 1);
            bool taken = false;
            for (int i = 0; i < GetBeamCount() && !taken; ++i) {
                CLocBeamPage& page = m_pages[static_cast<std::size_t>(i)];
                if (page.beam.start.x > limit || page.HasStem(stave, slot) != 0)
                    break;
                if (page.beam.Join(b, H / 6, params) != 0 && page.AddStem(stave, slot, e) >= 0) {
                    ReorderPage(i);
                    taken = true;
                }
            }
            if (taken)
                continue;
            CLocBeamPage page(m_pPage);
            page.SetBeam(b);
            page.beam.page = m_pPage;
            page.AddStem(stave, slot, e);
            AddPage(page);
        }
    } catch (const CLocExc&) {
        // A missing beam record ends the work on this stem.
    }
}

void CLocMgrBeam::GroupStems()
{
    for (int s = 0; s < m_pPage->GetStaveCount(); ++s) {
        CLocStave& stave = *m_pPage->StaveAt(s);
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            CLocStem& stem = *stave.GetStem(k);
            if (stem.BeamAt(0).present != 0 || stem.BeamAt(1).present != 0)
                AddStemBeams(stem, stave.Params(), s, k);
        }
    }
}

void CLocMgrBeam::AttachStems()
{
    for (int s = 0; s < m_pPage->GetStaveCount(); ++s) {
        CLocStave& stave = *m_pPage->StaveAt(s);
        const CStaveParams& params = stave.Params();
        const int q = params.staveHeight / 4;
        const bool fine = params.staveInfo != nullptr && params.staveInfo->spacing >= CStaveParams::kFineSpacing;
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            const CRect& rect = stave.GetStem(k)->rect;
            const auto joinsOthers = [&](const CLocBeamPage& page) {
                if (page.HasStem(s, k) == 0)
                    return false;
                for (int i = 0; i < page.stemCount; ++i)
                    if (page.StemPtr(i)->rect != rect)
                        return true;
                return false;
            };
            const bool held = std::any_of(m_pages.begin(), m_pages.end(), joinsOthers);
            // A stem end carries one beam: when a beam already joins this
            // end to other stems, another beam that the stem stops short of
            // is not the one it meets.
            const auto endHeld = [&](int side) {
                return std::any_of(m_pages.begin(), m_pages.end(), [&](const CLocBeamPage& page) {
                    return page.FindStem(s, k, side) >= 0 && joinsOthers(page);
                });
            };
            for (CLocBeamPage& page : m_pages) {
                if (rect.right < page.beam.start.x - q)
                    break;
                int side = 0;
                if (page.HasStem(s, k) != 0)
                    continue;
                // A stem no beam holds yet may reach this one along a stroke
                // stepping aside on uneven print; a held one keeps to its
                // columns, lest a head's outline beside its end lead it on.
                const bool accepted = page.AcceptsStem(rect, q, side, params, fine && !held) != 0
                                      && !(BeyondEnd(page.beam, rect, side) && endHeld(side));
                if (accepted || ReachesFromTheOtherStave(page, s, rect, held, side))
                    page.AddStem(s, k, side);
            }
        }
    }
}

bool CLocMgrBeam::LiesOnBeam(const CLocBeamPage& a, const CLocBeamPage& b) const
{
    const TLocBeam& A = a.beam;
    const TLocBeam& B = b.beam;
    // The lines of one beam traced from stems at its two ends stop a stem's
    // width apart, so B may overhang A by half a line thickness.
    const int overhang = (A.thickness + 1) / 2;
    if (B.start.x < A.start.x - overhang || B.end.x > A.end.x + overhang)
        return false;
    const int g = A.thickness + B.thickness;
    if (std::max(B.start.y, B.end.y) + g < std::min(A.start.y, A.end.y)
        || std::max(A.start.y, A.end.y) + g < std::min(B.start.y, B.end.y))
        return false;
    if (PointLineDistance(B.start, A.start, A.slope) > g || PointLineDistance(B.end, A.start, A.slope) > g)
        return false;
    if (b.stemCount <= 0)
        return false;
    const int l = (StaveParams(b.stems[0].stave).staveHeight + 2) / 4;
    for (int i = 0; i < a.stemCount; ++i) {
        const CRect& rect = a.StemPtr(i)->rect;
        if (rect.right > B.start.x - l && rect.left < B.end.x + l)
            return true;
    }
    return false;
}

void CLocMgrBeam::MergePages()
{
    for (int i = 0; i < GetBeamCount(); ++i) {
        bool again = true;
        while (again) {
            again = false;
            CLocBeamPage& a = m_pages[static_cast<std::size_t>(i)];
            const int c = (3 * a.beam.thickness + 1) / 2;
            for (int j = i + 1; j < GetBeamCount(); ++j) {
                CLocBeamPage& b = m_pages[static_cast<std::size_t>(j)];
                if (b.beam.start.x >= a.beam.end.x + c)
                    break;
                try {
                    if (a.beam.Join(b.beam, c, PageParams(a)) != 0 || LiesOnBeam(a, b)) {
                        a.AddStemsOf(b);
                        RemovePage(j);
                        again = true;
                        break;
                    }
                } catch (const CLocExc&) {
                    // This pair cannot be compared; the next one can.
                }
            }
        }
    }
}

void CLocMgrBeam::CutToStems()
{
    for (CLocBeamPage& page : m_pages) {
        try {
            int lo = page.beam.end.x, hi = page.beam.start.x;
            for (int i = 0; i < page.stemCount; ++i) {
                const CRect& rect = page.StemPtr(i)->rect;
                lo = std::min<int>(lo, rect.left);
                hi = std::max<int>(hi, rect.right);
            }
            const int x0 = std::max(page.beam.start.x, lo), x1 = std::min(page.beam.end.x, hi);
            if (x0 != page.beam.start.x || x1 != page.beam.end.x)
                page.beam.Recut(x0, x1);
        } catch (const CLocExc&) {
            // The beam keeps its ends.
        }
    }
}

bool CLocMgrBeam::MergeShared(CLocBeamPage& a, CLocBeamPage& b, bool& dropA) const
{
    int shared = 0;
    bool bottom = false;
    for (int i = 0; i < a.stemCount; ++i) {
        const TBeamStemEntry& e = a.stems[static_cast<std::size_t>(i)];
        shared += b.FindStem(e.stave, e.stem, e.side) >= 0 ? 1 : 0;
        bottom = bottom || e.side == 1;
    }
    if (shared == 0)
        return false;
    for (int i = 0; i < b.stemCount; ++i)
        bottom = bottom || b.stems[static_cast<std::size_t>(i)].side == 1;
    if (IsPartialLineOf(a, b)) {
        dropA = true;
    } else if (IsPartialLineOf(b, a)) {
        dropA = false;
    } else {
        // The beam further out towards the stem ends stays.
        const int row = b.beam.YAt(a.beam.start.x);
        dropA = bottom ? a.beam.start.y < row : row < a.beam.start.y;
    }
    CLocBeamPage& kept = dropA ? b : a;
    const CLocBeamPage& dropped = dropA ? a : b;
    if (shared == dropped.stemCount)
        return true;
    kept.beam.MergeSlope(dropped.beam);
    kept.AddStemsOf(dropped);
    if (kept.stemCount > 1) {
        int left = kept.beam.start.x, right = kept.beam.end.x;
        for (int i = 0; i < kept.stemCount; ++i) {
            const CRect& rect = kept.StemPtr(i)->rect;
            left = std::min<int>(left, rect.left);
            right = std::max<int>(right, rect.right);
        }
        const int y0 = kept.beam.YAt(left), y1 = kept.beam.YAt(right);
        kept.beam.start = CPoint(left, y0);
        kept.beam.end = CPoint(right, y1);
    }
    return true;
}

void CLocMgrBeam::DropShortAndMergeShared()
{
    for (int i = 0; i < GetBeamCount();) {
        const CLocBeamPage& page = m_pages[static_cast<std::size_t>(i)];
        bool keep = page.stemCount > 1;
        if (keep) {
            try {
                const int H = PageParams(page).staveHeight;
                const int limit = TracedStemCount(m_pages, page) < 2 ? (H + 1) / 2 : (H + 2) / 3;
                keep = page.beam.end.x - page.beam.start.x > limit;
            } catch (const CLocExc&) {
                keep = false;
            }
        }
        if (keep)
            ++i;
        else
            RemovePage(i);
    }
    for (int i = 0; i < GetBeamCount(); ++i) {
        for (int j = i + 1; j < GetBeamCount();) {
            CLocBeamPage& a = m_pages[static_cast<std::size_t>(i)];
            CLocBeamPage& b = m_pages[static_cast<std::size_t>(j)];
            if (b.beam.start.x - 2 * b.beam.thickness >= a.beam.end.x)
                break;
            bool dropA = false;
            bool merged = false;
            try {
                merged = MergeShared(a, b, dropA);
            } catch (const CLocExc&) {
            }
            if (!merged) {
                ++j;
            } else if (dropA) {
                RemovePage(i);
                j = i + 1;
            } else {
                RemovePage(j);
            }
        }
    }
}

void CLocMgrBeam::EqualizeThickness()
{
    const int n = m_pPage->GetStaveCount();
    if (n < 1)
        return;
    // Only staves of one size share one estimate.
    const int a = m_pPage->StaveAt(0)->Params().staveHeight;
    for (int s = 1; s < n; ++s) {
        const int b = m_pPage->StaveAt(s)->Params().staveHeight;
        const auto within = [](int x, int ref) { return (5 * ref + 3) / 6 < x && x < (7 * ref + 3) / 6; };
        if (!within(b, a) || !within(a, b))
            return;
    }
    int sum = 0, count = 0;
    for (int s = 0; s < n; ++s) {
        const CStaveParams& params = m_pPage->StaveAt(s)->Params();
        if (params.beamWeight >= 2) {
            sum += params.beamThickness;
            ++count;
        }
    }
    if (count == 0)
        return;
    const int mean = (sum + count / 2) / count;
    for (int s = 0; s < n; ++s)
        m_pPage->StaveAt(s)->Params().SetBeamThickness(mean);
}

void CLocMgrBeam::RecountLines()
{
    for (CLocBeamPage& page : m_pages) {
        for (int i = 0; i < page.stemCount; ++i) {
            try {
                const TBeamStemEntry& e = page.stems[static_cast<std::size_t>(i)];
                TLocBeam& beam = page.StemPtr(i)->BeamAt(e.side);
                if (beam.present != 0 && beam.lines > 1)
                    beam.RecountLines(StaveParams(e.stave));
            } catch (const CLocExc&) {
                // The stem keeps its count.
            }
        }
    }
}

void CLocMgrBeam::VerifyStems()
{
    for (int p = 0; p < GetBeamCount();) {
        CLocBeamPage& page = m_pages[static_cast<std::size_t>(p)];
        page.SortStems();
        page.beam.UpdateSlope();
        const TLocBeam& beam = page.beam;
        for (int i = 0; i < page.stemCount;) {
            try {
                const TBeamStemEntry& e = page.stems[static_cast<std::size_t>(i)];
                CLocStem& stem = *page.StemPtr(i);
                const int pitch = LinePitch(StaveParams(e.stave), beam);
                if (stem.InitEndLines(beam.YAt(CentreColumn(stem)), beam.start.x, beam.end.x, pitch, beam.slope,
                                      e.side)
                    == 0) {
                    page.RemoveStem(i);
                    continue;
                }
            } catch (const CLocExc&) {
                // The entry stays as it was.
            }
            ++i;
        }
        if (page.stemCount == 0)
            RemovePage(p);
        else
            ++p;
    }
}

void CLocMgrBeam::Sort()
{
    if (m_pPage == nullptr)
        return;
    GroupStems();
    for (CLocBeamPage& page : m_pages)
        page.initialStemCount = page.stemCount;
    AttachStems();
    ExtendBeamedStems();
    MergePages();
    CutToStems();
    DropShortAndMergeShared();
    EqualizeThickness();
    RecountLines();
    VerifyStems();
}

void CLocMgrBeam::RemoveStemRefs(int stave, int slot)
{
    for (int p = 0; p < GetBeamCount();) {
        CLocBeamPage& page = m_pages[static_cast<std::size_t>(p)];
        bool emptied = false;
        for (int i = 0; i < page.stemCount;) {
            TBeamStemEntry& e = page.stems[static_cast<std::size_t>(i)];
            if (e.stave == stave && e.stem == slot) {
                page.RemoveStem(i);
                emptied = page.stemCount == 0;
                continue;
            }
            if (e.stave == stave && e.stem > slot)
                --e.stem;
            ++i;
        }
        if (emptied)
            RemovePage(p);
        else
            ++p;
    }
}

void CLocMgrBeam::ShiftStemRefs(int stave, int slot, int flag)
{
    for (CLocBeamPage& page : m_pages) {
        for (int i = 0; i < page.stemCount; ++i) {
            TBeamStemEntry& e = page.stems[static_cast<std::size_t>(i)];
            if (e.stave != stave)
                continue;
            if (e.stem > slot || (e.stem == slot && (flag == 0 || e.side == 1)))
                ++e.stem;
        }
    }
}

void CLocMgrBeam::ExportAll(CPageResult* result, int cursor)
{
    if (result == nullptr)
        return;
    for (int p = 0; p < GetBeamCount();) {
        CLocBeamPage& page = m_pages[static_cast<std::size_t>(p)];
        try {
            int stave = 0, end = 0;
            page.GetMajority(stave, end);
            if (!result->SelectStave(cursor, stave))
                return;
            stave = LeftmostStave(page);
            if (!result->SelectStave(cursor, stave))
                return;
            // Stems the beam gave no line at either end carry nothing of it.
            for (int i = 0; i < page.stemCount;) {
                const CLocStem& stem = *page.StemPtr(i);
                bool lines = false;
                for (const TStemEndLines& l : stem.endLines)
                    lines = lines || l.HasLines();
                if (lines)
                    ++i;
                else
                    page.RemoveStem(i);
            }
            if (page.stemCount < 2) {
                for (int i = 0; i < page.stemCount; ++i)
                    page.StemPtr(i)->ClearEndLines(page.stems[static_cast<std::size_t>(i)].side);
                RemovePage(p);
                continue;
            }
            CBeamChunkData* chunk = result->AddBeamData(cursor, page.beam.start.y, page.beam.end.y);
            page.beam.chunk = chunk;
            for (int i = 0; i < page.stemCount; ++i) {
                const TBeamStemEntry& e = page.stems[static_cast<std::size_t>(i)];
                CLocStem& stem = *page.StemPtr(i);
                // A stem without heads writes no chord, one under two beams
                // only one.
                if (stem.noteCount > 0 && stem.exported == 0)
                    stem.Export(*result, cursor, e.stave - stave, e.side, chunk);
            }
        } catch (const CLocExc&) {
            // The rest of this beam is lost; the next one goes on.
        }
        ++p;
    }
}

} // namespace jx
