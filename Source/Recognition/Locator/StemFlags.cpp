// Counting the flags that hang right of a stem from the ink beside it, for
// every stem with a filled head.
#include "Job/RecogOptions.h"
#include "Locator/FlagHooks.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/PageRecognizer.h"
#include "Locator/RowInkRuns.h"
#include "Locator/StaveParams.h"

#include <algorithm>

namespace jx {

int CPageRecognizer::CountStemFlags(const CRect& stem, bool flagsAtTop, CRect& region,
                                    const CStaveParams& params) const
{
    const int hs = params.staveHeight, width = params.headWidthA;
    if (hs < 8 || width <= 0)
        return 0;
    // The head end of the stem is left out.
    const int top = flagsAtTop ? stem.top : stem.top + hs / 4;
    const int bottom = flagsAtTop ? stem.bottom - hs / 4 : stem.bottom;
    const TShortRect beside{static_cast<std::int16_t>(stem.right), static_cast<std::int16_t>(top),
                            static_cast<std::int16_t>(stem.right + width), static_cast<std::int16_t>(bottom)};
    std::int16_t* profile = params.GetTrBuf(4);
    int minimum = 0, maximum = 0, average = 0;
    if (bottom <= top)
        return 0;
    std::fill(profile, profile + (bottom - top), 0);
    m_image.GetRowProfile(beside, minimum, maximum, average, profile, m_image.RowData());
    const int g = width / 3;
    int flags = 0;
    CRect found;
    for (int r = 0; r < bottom - top;) {
        if (profile[r] - g <= 0) {
            ++r;
            continue;
        }
        const int start = r;
        int ink = 0;
        for (; r < bottom - top && profile[r] - g >= 0; ++r)
            ink += profile[r];
        const int n = r - start;
        // A solid block (a head or a beam) fills more than three quarters.
        if (n <= hs / 8 || ink * 4 > n * width * 3)
            continue;
        flags += (n + hs / 8) / (hs / 4);
        const CRect bump(stem.right, top + start, stem.right + width, top + r);
        if (found.IsRectEmpty())
            found = bump;
        else
            found |= bump;
    }
    if (flags > 0)
        region = found;
    return flags;
}

int CPageRecognizer::StrokesAcrossFlag(const CRect& stem, const CRect& flag) const
{
    int most = 0;
    for (int y = std::max(flag.top, 0); y < flag.bottom && y < m_image.GetHeight(); ++y)
        most = std::max(most, CountRowInkRuns(m_image, y, stem.right, flag.right, true));
    return most;
}

int CPageRecognizer::ThickColumnRuns(int x, int top, int bottom, int thick) const
{
    int runs = 0;
    for (int y = top; y < bottom;) {
        int from = y, to = 0;
        const int white = m_image.GetColumnRun(x, from, to);
        if (to <= y)
            break;
        runs += white == 0 && std::min(to, bottom) - std::max(from, top) >= thick ? 1 : 0;
        y = to;
    }
    return runs;
}

int CPageRecognizer::HooksAlongFoot(const CRect& stem, int spacing) const
{
    const int x = stem.right + (spacing + 10) / 20;
    if (spacing <= 0 || x >= m_image.GetWidth())
        return 0;
    // A flag's hooks leave the stem within two and a half spacings of its
    // foot; the head end, where a short stem's tail curls back, is left out.
    const int top = std::max({stem.top + 3 * spacing / 2, stem.bottom - 5 * spacing / 2, 0});
    const int bottom = std::min(stem.bottom + spacing / 4, m_image.GetHeight());
    // A hook leaves the stem thick; stave lines and slurs crossing it are thin.
    return ThickColumnRuns(x, top, bottom, std::max(3, spacing / 3));
}

int CPageRecognizer::HooksOutFromFoot(const CRect& stem, int spacing) const
{
    if (spacing <= 0 || stem.right + spacing / 2 >= m_image.GetWidth())
        return 0;
    const int top = std::max({stem.top + 3 * spacing / 2, stem.bottom - 5 * spacing / 2, 0});
    const int bottom = std::min(stem.bottom + spacing / 4, m_image.GetHeight());
    const int thick = std::max(3, spacing / 3);
    const int nearer = ThickColumnRuns(stem.right + spacing / 4, top, bottom, thick);
    const int farther = ThickColumnRuns(stem.right + spacing / 2, top, bottom, thick);
    return std::min(nearer, farther) > 0 ? std::max(nearer, farther) : 0;
}

int CPageRecognizer::HooksAlongTop(const CRect& stem, int spacing) const
{
    const int x = stem.right + spacing / 4;
    if (spacing <= 0 || x >= m_image.GetWidth())
        return 0;
    // Thickened ink fills the notch where two hooks meet the stem, but a
    // quarter spacing out they still lie apart; the heads are kept out.
    const int top = std::max(stem.top, 0);
    const int bottom = std::min({stem.top + 3 * spacing, stem.bottom - spacing, m_image.GetHeight()});
    return ThickColumnRuns(x, top, bottom, std::max(3, spacing / 3));
}

void CLocStave::CountStemFlags()
{
    const CPageRecognizer* recognizer = m_pPage != nullptr ? m_pPage->GetOwner() : nullptr;
    if (recognizer == nullptr || m_params.valid == 0)
        return;
    // Hymnal fonts draw flags the net was not shown: their ink is counted.
    const bool countInk = RecogOptionBool(kOptionHymnalFonts, false);
    // Heads at the lower end: the flags hang from the top.
    auto flagsAtTopOf = [](const CLocStem& stem) {
        int heads = 0;
        for (int k = 0; k < stem.noteCount; ++k)
            heads += stem.notes[static_cast<std::size_t>(k)].rect.CenterPoint().y;
        return heads > stem.noteCount * stem.rect.CenterPoint().y;
    };
    for (int j = 0; j < m_nStemCount; ++j) {
        CLocStem& stem = m_stems[static_cast<std::size_t>(j)];
        // Only a filled head carries flags.
        if (std::none_of(stem.notes.begin(), stem.notes.begin() + stem.noteCount,
                         [](const CLocNote& note) { return note.solid != 0; }))
            continue;
        const bool flagsAtTop = flagsAtTopOf(stem);
        CRect region;
        stem.flagCount = countInk ? recognizer->CountStemFlags(stem.rect, flagsAtTop, region, m_params)
                                  : recognizer->ClassifyStemFlags(stem.rect, flagsAtTop, region, m_params);
        for (int k = 0; k < m_nStemCount && stem.flagCount > 0; ++k) {
            CLocStem& other = m_stems[static_cast<std::size_t>(k)];
            if (k != j && other.noteCount > 0 && flagsAtTopOf(other) == flagsAtTop
                && FlagMeetsStem(stem.rect, region, flagsAtTop, other.rect, m_params.staveHeight)) {
                stem.flagCount = 0;
                TakeJoiningBeam(stem, other, flagsAtTop);
            }
        }
        if (stem.flagCount == 0)
            TakeStubBeam(stem, flagsAtTop);
        if (stem.flagCount > 0) {
            stem.flagRect = region;
            stem.bounds |= region;
            // The stem was checked before its flags were known: heads seen
            // in their ink go now.
            const int heads = stem.noteCount;
            stem.RemoveHeadsUnderFlags();
            if (stem.noteCount < heads)
                stem.UpdateBounds(true);
        }
    }
}

void CLocPage::CountStemFlags()
{
    for (int s = 0; s < GetStaveCount(); ++s)
        StaveAt(s)->CountStemFlags();
}

} // namespace jx
