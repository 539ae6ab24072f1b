// Accidentals and dots that the stems' heads share with other stems, key
// signatures and rests: settled once every stave's heads, accidentals and
// dots are known, so that each sign reaches the score once; a stem that is
// a stroke of its own head's accidental goes.
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/RectHelpers.h"

#include <algorithm>

namespace jx {

namespace {

// The left edge of the leftmost accidental of the stem's heads that meets
// rect.
int AccidentalsLeftIn(const CLocStem& stem, const CRect& rect)
{
    int left = rect.right;
    for (int i = 0; i < stem.noteCount; ++i) {
        const CLocNote& note = stem.notes[static_cast<std::size_t>(i)];
        if (note.accidental != -1 && RectsMeet(note.accidentalRect, rect))
            left = std::min(left, note.accidentalRect.left);
    }
    return left;
}

// Whether a head of another stem of the stave than slot holds an accidental
// meeting sign: the sign then stays with that head.
bool HeldByAnotherStem(const CLocStave& stave, int slot, const CRect& sign)
{
    for (int j = 0; j < stave.GetStemCount(); ++j) {
        const CLocStem& other = *stave.GetStem(j);
        for (int i = 0; i < other.noteCount && j != slot; ++i) {
            const CLocNote& note = other.notes[static_cast<std::size_t>(i)];
            if (note.accidental != -1 && RectsMeet(note.accidentalRect, sign))
                return true;
        }
    }
    return false;
}

} // namespace

void CLocPage::RemoveStemsInOwnAccidentals()
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *StaveAt(s);
        for (int k = stave.GetStemCount() - 1; k >= 0; --k) {
            const CLocStem& stem = *stave.GetStem(k);
            bool inside = false;
            for (int i = 0; i < stem.noteCount && !inside; ++i) {
                const CLocNote& note = stem.notes[static_cast<std::size_t>(i)];
                const CRect& sign = note.accidentalRect;
                inside = note.accidental != -1 && !sign.IsRectEmpty() && sign.left <= stem.rect.left
                         && stem.rect.right <= sign.right && sign.top <= stem.rect.top
                         && stem.rect.bottom <= sign.bottom && HeldByAnotherStem(stave, k, sign);
            }
            if (inside)
                RemoveStem(s, k);
        }
    }
}

void CLocPage::DropOverlappingAccidentals()
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *StaveAt(s);
        const CStaveParams& params = stave.Params();
        const int reach = params.staveHeight;
        for (int j = 0; j < stave.GetStemCount(); ++j) {
            CLocStem& q = *stave.GetStem(j);
            try {
                for (int k = j + 1; k < stave.GetStemCount(); ++k) {
                    const CLocStem& r = *stave.GetStem(k);
                    if (r.bounds.right < q.bounds.left - reach)
                        break;
                    CRect shared;
                    if (shared.IntersectRect(&q.bounds, &r.bounds))
                        q.ClearSharedAccidentals(r, params);
                }
            } catch (const CLocExc&) {
            }
        }
    }
}

void CLocPage::DropAccidentalsInTimeSigns()
{
    // A signature is one entry a system, with a part on each of its staves;
    // the entry's box spans them all, so each part is asked on its own.
    const auto inSignature = [&](const CPoint& centre) {
        for (int e = 0; e < timeSigns.GetCount(); ++e)
            for (const CLocMgrTimeSign::TTimeSignPart& part : timeSigns.Entry(e).parts)
                if (part.rect.PtInRect(centre))
                    return true;
        return false;
    };
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave* stave = StaveAt(s);
        for (int k = 0; k < stave->GetStemCount(); ++k) {
            CLocStem& stem = *stave->GetStem(k);
            bool changed = false;
            for (int n = 0; n < stem.noteCount; ++n) {
                CLocNote& note = stem.notes[static_cast<std::size_t>(n)];
                if (note.accidental != -1 && inSignature(note.accidentalRect.CenterPoint())) {
                    note.ClearAccidental();
                    changed = true;
                }
            }
            if (changed)
                stem.UpdateBounds(true);
        }
    }
}

void CLocPage::DropKeySignsAtStems()
{
    // Entries and stems both run right to left within a stave, so one walk
    // of the stems serves all entries of the stave.
    int current = 0;
    int position = 0;
    try {
        for (int i = 0; i < keySigns.GetCount();) {
            const auto& entry = keySigns.Entry(i);
            if (entry.stave < current) {
                ++i;
                continue;
            }
            if (entry.stave > current) {
                current = entry.stave;
                position = 0;
            }
            CLocStave* stave = StaveAt(current);
            bool removed = false;
            for (; stave != nullptr && position < stave->GetStemCount(); ++position) {
                CLocStem& stem = *stave->GetStem(position);
                if (stem.bounds.right < entry.rect.right)
                    break;
                if (stem.bounds.left >= entry.rect.right)
                    continue;
                int claim = 0;
                stem.CheckKeySignature(entry, claim);
                if (claim != 0) {
                    // The key was read on into the accidentals before the
                    // stem's heads: it keeps the accidentals left of them.
                    if (!keySigns.KeepLeftOf(i, AccidentalsLeftIn(stem, entry.rect))) {
                        keySigns.RemoveAt(i);
                        removed = true;
                    }
                    break;
                }
            }
            if (!removed)
                ++i;
        }
    } catch (const CLocExc&) {
    }
}

void CLocPage::TrimDotsAtRests()
{
    int current = 0;
    int position = 0;
    try {
        for (int i = 0; i < rests.GetCount(); ++i) {
            const auto& entry = static_cast<const CLocMgrRest::TRestData&>(*rests.GetAt(i));
            const int kind = entry.kind & 0xF;
            if ((kind != 5 && kind != 6) || entry.stave < current)
                continue;
            if (entry.stave > current) {
                current = entry.stave;
                position = 0;
            }
            CLocStave* stave = StaveAt(current);
            if (stave == nullptr)
                continue;
            const int reach = stave->Params().staveHeight / 2;
            for (; position < stave->GetStemCount(); ++position) {
                CLocStem& stem = *stave->GetStem(position);
                const int right = stem.fullBounds.right;
                if (right < entry.rect.left - reach)
                    break;
                if (right < entry.rect.left)
                    stem.TrimDots(entry.rect);
            }
        }
    } catch (const CLocExc&) {
    }
}

} // namespace jx
