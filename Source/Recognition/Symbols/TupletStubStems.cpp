// A beamed group that a rest breaks goes on in a stem keeping a piece of the
// beam to itself; the group's tuplet covers that stem as well, or the stem
// and every later onset of the group's measure lose the tuplet's ratio.
#include "Symbols/LocArches.h"

#include "Locator/LocBeamPage.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/StaveParams.h"

#include <algorithm>
#include <climits>

namespace jx {

// The columns of a stem with its heads.
CRect CLocArches::ChordColumns(const CLocStem& stem)
{
    CRect columns = stem.rect;
    for (int k = 0; k < stem.noteCount; ++k) {
        const CRect& head = stem.notes[static_cast<std::size_t>(k)].rect;
        columns.left = std::min(columns.left, head.left);
        columns.right = std::max(columns.right, head.right);
    }
    return columns;
}

namespace {

// Lines at either end without a traced beam there, and no beam listing the
// stem: a piece the stem holds alone. Its end need not be the group's: a
// stem down beside a group beamed above keeps its piece below.
bool HoldsOwnPiece(const CLocPage& page, int stave, int slot)
{
    const CLocStem& stem = *page.StaveAt(stave)->GetStem(slot);
    bool piece = false;
    for (int end = 0; end < 2; ++end) {
        const TStemEndLines& lines = stem.endLines[static_cast<std::size_t>(end)];
        piece = piece || (lines.HasLines() && stem.BeamAt(end).present == 0);
    }
    if (!piece)
        return false;
    for (int p = 0; p < page.beams.GetBeamCount(); ++p)
        if (page.beams.PageAt(p).HasStem(stave, slot) != 0)
            return false;
    return true;
}

} // namespace

void CLocArches::TakeInStubStems(CTuplet& tuplet, int beamIndex) const
{
    const CLocBeamPage& beam = m_pPage->beams.PageAt(beamIndex);
    int stave = 0, side = 0;
    beam.GetMajority(stave, side);
    const CStaveParams* params = StaveParamsOf(stave);
    if (params == nullptr || stave < 0 || stave >= m_pPage->GetStaveCount())
        return;
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = 0; i < beam.stemCount; ++i) {
        if (beam.EntryAt(i).stave != stave)
            continue;
        const CRect& rect = beam.StemPtr(i)->rect;
        lo = std::min<int>(lo, rect.left);
        hi = std::max<int>(hi, rect.right);
    }
    if (lo >= hi)
        return;
    // The nearest stem with heads on each side, within four heads.
    const int reach = 4 * params->headWidthA;
    const CLocStave& notes = *m_pPage->StaveAt(stave);
    int before = -1, after = -1;
    for (int k = 0; k < notes.GetStemCount(); ++k) {
        const CLocStem& stem = *notes.GetStem(k);
        if (stem.noteCount <= 0 || beam.HasStem(stave, k) != 0)
            continue;
        if (stem.rect.right <= lo && lo - stem.rect.right <= reach
            && (before < 0 || stem.rect.right > notes.GetStem(before)->rect.right))
            before = k;
        if (stem.rect.left >= hi && stem.rect.left - hi <= reach
            && (after < 0 || stem.rect.left < notes.GetStem(after)->rect.left))
            after = k;
    }
    if (before >= 0 && HoldsOwnPiece(*m_pPage, stave, before)) {
        const CRect chord = ChordColumns(*notes.GetStem(before));
        if (!CrossesMeasureSign(stave, chord.left, lo)) {
            tuplet.leftPart.left = std::min(tuplet.leftPart.left, chord.left);
            tuplet.rect.left = std::min(tuplet.rect.left, tuplet.leftPart.left);
        }
    }
    if (after >= 0 && HoldsOwnPiece(*m_pPage, stave, after)) {
        const CRect chord = ChordColumns(*notes.GetStem(after));
        if (!CrossesMeasureSign(stave, hi, chord.right)) {
            tuplet.rightPart.right = std::max(tuplet.rightPart.right, chord.right);
            tuplet.rect.right = std::max(tuplet.rect.right, tuplet.rightPart.right);
        }
    }
}

} // namespace jx
