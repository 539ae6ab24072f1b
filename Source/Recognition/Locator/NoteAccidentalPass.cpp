// The accidentals in front of the located heads, one search per stem: the
// heads of a chord share it, since their accidentals stand staggered.
#include "Keys/KeyTypes.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>

namespace jx {

bool CLocStem::ReachesOtherHead(const CLocStave& stave, const CRect& box) const
{
    const TXYWHRect region = AsXYWH(box);
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CLocStem& other = *stave.GetStem(k);
        if (&other == this)
            continue;
        for (int n = 0; n < other.noteCount; ++n) {
            const CRect& head = other.notes[static_cast<std::size_t>(n)].rect;
            if (head.left < box.left && head.right - box.left >= head.Width() / 5
                && OverlapArea(AsXYWH(head), region) > 0)
                return true;
        }
    }
    return false;
}

int CLocStem::FindAccidentals(const CLocStave& stave, int value)
{
    const CStaveParams& params = stave.Params();
    const CPageRecognizer* recognizer = page != nullptr ? page->GetOwner() : nullptr;
    if (recognizer == nullptr || params.staveInfo == nullptr)
        return 0;
    std::int16_t* buffer = params.GetTrBuf(5);
    const int count = std::min(noteCount, CPageRecognizer::kMaxNoteAccidentals);
    std::array<TShortRect, CPageRecognizer::kMaxNoteAccidentals> heads{};
    std::array<int, CPageRecognizer::kMaxNoteAccidentals> codes{};
    for (int n = 0; n < count; ++n) {
        const CLocNote& note = notes[static_cast<std::size_t>(n)];
        heads[static_cast<std::size_t>(n)]
            = {static_cast<std::int16_t>(note.rect.left), static_cast<std::int16_t>(note.rect.top),
               static_cast<std::int16_t>(note.rect.right), static_cast<std::int16_t>(note.rect.bottom)};
        codes[static_cast<std::size_t>(n)] = note.position;
    }
    const std::array<int, CPageRecognizer::kMaxNoteAccidentals> positions = codes;
    // The search gives back each accidental's box in place of its head's.
    std::array<TShortRect, CPageRecognizer::kMaxNoteAccidentals> pastStem = heads;
    if (!recognizer->FindNoteAccidentals(heads.data(), codes.data(), count, buffer, *params.staveInfo))
        codes.fill(0);
    // A head hanging right of the stem with its flat packed close before
    // the stem: the flat search takes the stem, the tallest column before
    // the head, for the flat's own. Those heads are searched again from
    // the stem's left, for a flat only; a flat there whose stroke ends in a
    // grace head is that grace note's stem and flag, and one whose box
    // reaches into a head of another stem (the chord before, packed close)
    // is that head's edge and dot.
    std::array<bool, CPageRecognizer::kMaxNoteAccidentals> retried{};
    bool again = false;
    for (int n = 0; n < count; ++n) {
        const int headLeft = pastStem[static_cast<std::size_t>(n)].left;
        if (codes[static_cast<std::size_t>(n)] == 0 && rect.left < headLeft && headLeft - rect.right <= 2) {
            pastStem[static_cast<std::size_t>(n)].left = static_cast<std::int16_t>(rect.left);
            retried[static_cast<std::size_t>(n)] = true;
            again = true;
        }
    }
    std::array<int, CPageRecognizer::kMaxNoteAccidentals> flats = positions;
    if (again && recognizer->FindNoteAccidentals(pastStem.data(), flats.data(), count, buffer, *params.staveInfo))
        for (int n = 0; n < count; ++n) {
            const auto i = static_cast<std::size_t>(n);
            const TShortRect& r = pastStem[i];
            if (retried[i] && flats[i] == kNoteFlat
                && !IsGraceStemAtFoot(page->GetOwner()->Image(), r, params.staveInfo->spacing)
                && !ReachesOtherHead(stave, CRect(r.left, r.top, r.right, r.bottom))) {
                codes[i] = kNoteFlat;
                heads[i] = pastStem[i];
            }
        }
    int found = 0;
    for (int n = 0; n < count; ++n) {
        const int code = codes[static_cast<std::size_t>(n)];
        if (code == 0)
            continue;
        CLocNote& note = notes[static_cast<std::size_t>(n)];
        const TShortRect& r = heads[static_cast<std::size_t>(n)];
        note.accidental = code;
        note.accidentalRect = CRect(r.left, r.top, r.right, r.bottom);
        note.accidentalValue = value;
        ++found;
        // The stem's bounds take the accidental in, so that what is looked
        // for left of the chord, a grace note, starts left of it.
        bounds.left = std::min<int>(bounds.left, r.left);
        bounds.top = std::min<int>(bounds.top, r.top);
        bounds.bottom = std::max<int>(bounds.bottom, r.bottom);
    }
    return found;
}

int CLocPage::FindHeadAccidentals()
{
    if (GetOwner() == nullptr)
        return 0;
    int found = 0;
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *StaveAt(s);
        const CStaveParams& params = stave.Params();
        if (params.valid == 0 || params.staveInfo == nullptr)
            continue;
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            try {
                CLocStem& stem = *stave.GetStem(k);
                // The search takes the heads top to bottom, as their
                // accidentals stand staggered.
                stem.SortNotes();
                found += stem.FindAccidentals(stave, 1);
            } catch (const CLocExc&) {
                // A stem the search cannot read keeps its heads bare.
            }
        }
    }
    return found;
}

} // namespace jx
