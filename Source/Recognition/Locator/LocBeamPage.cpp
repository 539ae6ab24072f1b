#include "Locator/LocBeamPage.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"

#include <algorithm>
#include <utility>

namespace jx {

CLocBeamPage::CLocBeamPage(CLocPage* page) : beam(page) { Reset(); }

void CLocBeamPage::Reset()
{
    stemCount = 0;
    stems.fill(TBeamStemEntry());
}

int CLocBeamPage::AddStem(int stave, int stem, int side)
{
    if (stemCount >= kMaxStems)
        return -1;
    stems[static_cast<std::size_t>(stemCount)] = {stave, stem, side};
    return stemCount++;
}

void CLocBeamPage::AddStemsOf(const CLocBeamPage& other)
{
    for (int i = 0; i < other.stemCount && stemCount < kMaxStems; ++i) {
        const TBeamStemEntry& e = other.stems[static_cast<std::size_t>(i)];
        if (HasStem(e.stave, e.stem) == 0)
            AddStem(e.stave, e.stem, e.side);
    }
}

int CLocBeamPage::HasStem(int stave, int stem) const
{
    for (int i = 0; i < stemCount; ++i)
        if (stems[static_cast<std::size_t>(i)].stave == stave && stems[static_cast<std::size_t>(i)].stem == stem)
            return 1;
    return 0;
}

int CLocBeamPage::FindStem(int stave, int stem, int side) const
{
    for (int i = 0; i < stemCount; ++i) {
        const TBeamStemEntry& e = stems[static_cast<std::size_t>(i)];
        if (e.stave == stave && e.stem == stem && e.side == side)
            return i;
    }
    return -1;
}

void CLocBeamPage::CheckIndex(int i) const
{
    if (i < 0 || i >= stemCount)
        throw CLocExc_BadNumStem(i);
}

const TBeamStemEntry& CLocBeamPage::EntryAt(int i) const
{
    CheckIndex(i);
    return stems[static_cast<std::size_t>(i)];
}

void CLocBeamPage::GetStem(int i, int& stave, int& stem, int& side) const
{
    const TBeamStemEntry& e = EntryAt(i);
    stave = e.stave;
    stem = e.stem;
    side = e.side;
}

void CLocBeamPage::SetStem(int i, int stave, int stem, int side)
{
    CheckIndex(i);
    stems[static_cast<std::size_t>(i)] = {stave, stem, side};
}

void CLocBeamPage::RemoveStem(int i)
{
    CheckIndex(i);
    std::move(stems.begin() + i + 1, stems.begin() + stemCount, stems.begin() + i);
    --stemCount;
    stems[static_cast<std::size_t>(stemCount)].stave = -1;
    stems[static_cast<std::size_t>(stemCount)].stem = -1;
}

CLocStem* CLocBeamPage::StemPtr(int i) const
{
    const TBeamStemEntry& e = EntryAt(i);
    CLocStave* stave = beam.page != nullptr ? beam.page->StaveAt(e.stave) : nullptr;
    if (stave == nullptr)
        throw CLocExc_BadNumStave(e.stave);
    return stave->GetStem(e.stem);
}

void CLocBeamPage::SortStems()
{
    const auto before = [](const TBeamStemEntry& a, const TBeamStemEntry& b) {
        return a.stave < b.stave || (a.stave == b.stave && a.stem > b.stem);
    };
    for (int i = 0; i + 1 < stemCount; ++i) {
        int first = i;
        for (int j = i + 1; j < stemCount; ++j)
            if (before(stems[static_cast<std::size_t>(j)], stems[static_cast<std::size_t>(first)]))
                first = j;
        std::swap(stems[static_cast<std::size_t>(i)], stems[static_cast<std::size_t>(first)]);
    }
}

void CLocBeamPage::GetMajority(int& stave, int& side) const
{
    if (stemCount <= 0)
        throw CLocExc_NoStemsInBeam();
    const auto occurrences = [&](int s) {
        return static_cast<int>(std::count_if(stems.begin(), stems.begin() + stemCount,
                                              [s](const TBeamStemEntry& e) { return e.stave == s; }));
    };
    int candidate = stems[0].stave, best = occurrences(candidate), bottoms = 0;
    for (int i = 0; i < stemCount; ++i) {
        const TBeamStemEntry& e = stems[static_cast<std::size_t>(i)];
        bottoms += e.side == 1 ? 1 : 0;
        if (e.stave != candidate && occurrences(e.stave) > best) {
            candidate = e.stave;
            best = occurrences(candidate);
        }
    }
    stave = candidate;
    side = 2 * bottoms >= stemCount ? 1 : 0;
}

int CLocBeamPage::ChooseStave() const
{
    CLocPage* page = beam.page;
    const int n = page != nullptr ? page->GetStaveCount() : 0;
    if (n == 1)
        return 0;
    if (n <= 0)
        return -1;
    CRect r(std::min(beam.start.x, beam.end.x), std::min(beam.start.y, beam.end.y),
            std::max(beam.start.x, beam.end.x) + 1, std::max(beam.start.y, beam.end.y) + 1);
    for (int i = 0; i < stemCount; ++i) {
        const CRect stemRect = StemPtr(i)->rect;
        r.UnionRect(&r, &stemRect);
    }
    const int xc = (r.left + r.right) / 2;
    const long long area = static_cast<long long>(r.Width()) * r.Height();
    for (int l = 0; l < n; ++l) {
        const int c = page->GetStaveGapY(l, xc);
        if (c >= r.bottom)
            return l;
        if (r.top <= c && area > 0) {
            // The boundary cuts the beam: the stave holding clearly more of
            // it takes it.
            const long long f = static_cast<long long>(r.Width()) * (c - 1 - r.top) * 1000 / area;
            if (f >= 650)
                return l;
            return f <= 350 ? l + 1 : -1;
        }
    }
    return -1;
}

} // namespace jx
