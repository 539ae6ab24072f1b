// The single-stem checks after the heads are located: a stem carrying two
// voices is cut in two, heads that are an accidental's bars or a letter's
// bowl leave, and a stem whose heads do not hold up, that is an arpeggio's
// wavy line, or that runs through its head's middle, goes.
#include "Locator/ArpeggioStems.h"
#include "Locator/HeadStrokes.h"
#include "Locator/LedgerlessHeads.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/StemThroughHead.h"

#include <vector>

namespace jx {

void CLocStave::ValidateStems()
{
    if (m_params.valid == 0)
        return;
    std::vector<CLocStem> lowerParts;
    for (int j = 0; j < m_nStemCount; ++j) {
        CLocStem& stem = m_stems[static_cast<std::size_t>(j)];
        try {
            if (stem.HasTwoSidedPattern(m_params) == 0)
                continue;
            CLocStem lower(m_pPage);
            stem.Split(lower);
            if (lower.noteCount > 0)
                lowerParts.push_back(lower);
        } catch (const CLocExc&) {
            // The stem stays whole.
        } catch (const CLocExc_BadNum&) {
        }
    }
    for (CLocStem& lower : lowerParts)
        InsertStemSorted(lower);
    for (int j = 0; j < m_nStemCount;) {
        int drop = 1;
        try {
            CLocStem& stem = m_stems[static_cast<std::size_t>(j)];
            stem.FillBeamedHeads();
            if (m_pPage != nullptr) {
                // The stem's heads, kept in step with the notes as heads go.
                std::vector<CRect> chord;
                for (int n = 0; n < stem.noteCount; ++n)
                    chord.push_back(stem.notes[static_cast<std::size_t>(n)].rect);
                for (int k = stem.noteCount - 1; k >= 0; --k)
                    if (HeadCrossedByStroke(m_pPage->GetImage(), stem.notes[static_cast<std::size_t>(k)].rect,
                                            stem.rect, chord)) {
                        stem.RemoveNote(k, true);
                        chord.erase(chord.begin() + k);
                    }
            }
            if (m_pPage != nullptr && IsLedgerlessOpenHead(stem, m_params, m_pPage->GetImage()))
                stem.RemoveNote(0, true);
            drop = stem.Validate(m_params);
            if (drop == 0 && m_pPage != nullptr && m_pPage->GetOwner() != nullptr
                && StemIsWavyLine(*m_pPage->GetOwner(), stem, m_params.staveHeight))
                drop = 1;
            if (drop == 0 && m_pPage != nullptr && StemRunsThroughHead(m_pPage->GetImage(), stem, m_params.staveHeight))
                drop = 1;
        } catch (const CLocExc&) {
            // A stem whose checks fail is dropped with the others.
        } catch (const CLocExc_BadNum&) {
        }
        if (drop == 1)
            RemoveStem(j);
        else
            ++j;
    }
}

void CLocPage::ValidateStems()
{
    for (int s = 0; s < GetStaveCount(); ++s)
        StaveAt(s)->ValidateStems();
}

} // namespace jx
