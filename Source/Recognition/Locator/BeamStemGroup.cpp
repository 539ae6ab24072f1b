/*
 * Gathers a beam's stems on the side that the level selects, orders them from left to right, and
 * walks them as half-open index ranges. The constructor builds the list and stands on the first
 * range, and Next resumes at the end of the current one. When no range is left, both indices equal
 * the list size, which is the state MakeEnd builds and the inequality test detects. Copies and end
 * markers share one stem list through a shared pointer. GetBand turns the current range into a
 * beam segment.
 */
#include "Locator/BeamStemGroup.h"

#include "Locator/LocBeamPage.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

CBeamStemGroup::CBeamStemGroup(const CLocBeamPage* beamPage, int level) : m_beamPage(beamPage), m_level(level)
{
    BuildStemList();
    std::tie(m_from, m_to) = NextRange(0);
}

CBeamStemGroup CBeamStemGroup::MakeEnd(const CBeamStemGroup& other)
{
    CBeamStemGroup end;
    end.m_beamPage = other.m_beamPage;
    end.m_level = other.m_level;
    end.m_stems = other.m_stems;
    end.m_from = end.m_to = other.ListSize();
    return end;
}

void CBeamStemGroup::BuildStemList()
{
    m_stems = std::make_shared<std::vector<CLocStem*>>();
    // With fewer than two stems the list stays empty, so the walk starts at its end.
    if (m_beamPage == nullptr || m_beamPage->stemCount < 2)
        return;
    const TLocBeam& beam = m_beamPage->beam;
    for (int i = 0; i < m_beamPage->stemCount; ++i) {
        CLocStem* stem = m_beamPage->StemPtr(i);
        const CPoint c = stem->rect.CenterPoint();
        const int r = beam.YAt(c.x);
        // Top ends hang below the beam, bottom ends stand above it.
        if (m_level == 0 || (m_level > 0 && c.y >= r) || (m_level < 0 && c.y < r))
            m_stems->push_back(stem);
    }
    std::stable_sort(m_stems->begin(), m_stems->end(),
                     [](const CLocStem* a, const CLocStem* b) { return a->rect.left < b->rect.left; });
}

bool CBeamStemGroup::LineOf(const CLocStem& stem, int end, int side, int& x, int& fromRow, int& toRow) const
{
    return stem.GetEndLine(end, side, x, fromRow, toRow, std::abs(m_level)) != 0;
}

std::pair<int, int> CBeamStemGroup::NextRange(int start) const
{
    const int n = ListSize();
    // Level 0 gives one range over the whole list, then the end.
    if (m_level == 0)
        return start == 0 ? std::make_pair(0, n) : std::make_pair(n, n);
    const int end = m_level < 0 ? 1 : 0;
    int x = 0, a = 0, b = 0;
    for (int i = start; i < n; ++i) {
        const CLocStem& stem = *(*m_stems)[static_cast<std::size_t>(i)];
        // A line on either side of a stem opens a range, but a following stem extends it only with
        // a line on its left (side 0). With lines right of stem 0, left of stem 1, none at stem 2
        // and left of stem 3, the ranges are {0, 2} and {3, 4}.
        if (!LineOf(stem, end, 1, x, a, b) && !LineOf(stem, end, 0, x, a, b))
            continue;
        int to = i + 1;
        while (to < n && LineOf(*(*m_stems)[static_cast<std::size_t>(to)], end, 0, x, a, b))
            ++to;
        return {i, to};
    }
    return {n, n};
}

void CBeamStemGroup::Next() { std::tie(m_from, m_to) = NextRange(m_to); }

bool CBeamStemGroup::operator!=(const CBeamStemGroup& other) const
{
    // The stem lists are not compared, only the beam, the level and the position.
    return !(m_beamPage == other.m_beamPage && m_level == other.m_level && m_from == other.m_from
             && m_to == other.m_to);
}

TBeamBand CBeamStemGroup::GetBand() const
{
    if (m_from >= m_to || m_beamPage == nullptr || m_beamPage->stemCount <= 0)
        return TBeamBand();
    const TLocBeam& beam = m_beamPage->beam;
    const CLocStave* stave = beam.page->StaveAt(m_beamPage->EntryAt(m_beamPage->stemCount / 2).stave);
    const int S = stave->Params().staveInfo != nullptr ? stave->Params().staveInfo->spacing : 0;
    // At level 0 the outer stems may stand on opposite sides of the beam, so each one's end is
    // worked out separately.
    const CLocStem& first = *StemAt(m_from);
    const CLocStem& last = *StemAt(m_to - 1);
    // A stem standing above the beam touches it with its bottom end.
    const auto endOf = [&](const CLocStem& stem) {
        const CPoint c = stem.rect.CenterPoint();
        return c.y < beam.YAt(c.x) ? 1 : 0;
    };
    // An outer stem's line reaches a spacing beyond it along the beam.
    int sx = 0, sTop = 0, sBottom = 0;
    // The outward side is tried first and moved along the beam's slope: if the beam falls 2 rows
    // in S = 20 columns, the start goes 20 columns left and 2 rows up. The inward side is taken
    // without any reach.
    if (LineOf(first, endOf(first), 0, sx, sTop, sBottom)) {
        const int shift = beam.YAt(sx - S) - beam.YAt(sx);
        sx -= S;
        sTop += shift;
        sBottom += shift;
    } else if (!LineOf(first, endOf(first), 1, sx, sTop, sBottom)) {
        return TBeamBand();
    }
    int ex = 0, eTop = 0, eBottom = 0;
    if (LineOf(last, endOf(last), 1, ex, eTop, eBottom)) {
        const int shift = beam.YAt(ex + S) - beam.YAt(ex);
        ex += S;
        eTop += shift;
        eBottom += shift;
    } else if (!LineOf(last, endOf(last), 0, ex, eTop, eBottom)) {
        return TBeamBand();
    }
    // The thickness is the mean of the two end heights, rounded down: 9 and 12 give 10.
    const TBeamBand band(sx, sTop, ex, eTop, ((eBottom - eTop) + (sBottom - sTop)) / 2);
    const TXYWHRect r = band.GetBoundingRect();
    if (ex < sx || band.thickness < 0 || !beam.page->IsRectInPage(r.x, r.y, r.width, r.height))
        return TBeamBand();
    return band;
}

} // namespace jx
