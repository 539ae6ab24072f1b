// Accidentals a stem's heads were given that belong to something else: the
// same sign read for the heads of a neighbouring stem, or a key signature.
#include "Locator/LocStem.h"
#include "Locator/StaveParams.h"

namespace jx {

namespace {

void DropAccidental(CLocNote& head)
{
    head.accidental = -1;
    head.accidentalRect = CRect();
    head.accidentalValue = 0;
}

} // namespace

bool CLocStem::ClearSharedAccidentals(const CLocStem& other, const CStaveParams& params)
{
    const int minWidth = params.staveHeight / 8;
    const int minHeight = params.staveHeight / 4;
    bool changed = false;
    for (int j = 0; j < other.noteCount; ++j) {
        const CLocNote& theirs = other.notes[static_cast<std::size_t>(j)];
        if (theirs.accidental == -1)
            continue;
        for (int i = 0; i < noteCount; ++i) {
            CLocNote& mine = notes[static_cast<std::size_t>(i)];
            CRect shared;
            if (mine.accidental == -1 || !shared.IntersectRect(&mine.accidentalRect, &theirs.accidentalRect)
                || shared.Width() < minWidth || shared.Height() < minHeight)
                continue;
            DropAccidental(mine);
            changed = true;
        }
    }
    if (changed)
        UpdateBounds(true);
    return changed;
}

bool CLocStem::CheckKeySignature(const CLocMgrKeySign::TKeySignData& entry, int& claim)
{
    // A recognized key of three or more signs beside a single head is more
    // likely a key than that head's accidental.
    const bool keyIsSure = entry.fromRecognizer != 0 && entry.naturalCount + entry.accidentalCount > 2 && noteCount < 2;
    bool result = false;
    for (int i = 0; i < noteCount; ++i) {
        CLocNote& head = notes[static_cast<std::size_t>(i)];
        CRect shared;
        if (head.accidental == -1 || !shared.IntersectRect(&head.accidentalRect, &entry.rect))
            continue;
        if (head.rect.left - head.accidentalRect.right < head.rect.Width() && !keyIsSure) {
            claim = 1;
            return true;
        }
        DropAccidental(head);
        result = true;
    }
    return result;
}

} // namespace jx
