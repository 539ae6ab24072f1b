// The accidentals in front of the located heads, one search per stem: the
// heads of a chord share it, since their accidentals stand staggered.
#include "Keys/KeyTypes.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <array>

namespace jx {

void CLocPage::FindNoteAccidentals()
{
    const CPageRecognizer* recognizer = GetOwner();
    if (recognizer == nullptr)
        return;
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *StaveAt(s);
        const CStaveParams& params = stave.Params();
        if (params.valid == 0 || params.staveInfo == nullptr)
            continue;
        std::int16_t* buffer = nullptr;
        try {
            buffer = params.GetTrBuf(5);
        } catch (const CLocExc&) {
            continue;
        }
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            CLocStem& stem = *stave.GetStem(k);
            const int count = std::min(stem.noteCount, CPageRecognizer::kMaxNoteAccidentals);
            std::array<TShortRect, CPageRecognizer::kMaxNoteAccidentals> notes{};
            std::array<int, CPageRecognizer::kMaxNoteAccidentals> codes{};
            for (int n = 0; n < count; ++n) {
                const CLocNote& note = stem.notes[static_cast<std::size_t>(n)];
                notes[static_cast<std::size_t>(n)]
                    = {static_cast<std::int16_t>(note.rect.left), static_cast<std::int16_t>(note.rect.top),
                       static_cast<std::int16_t>(note.rect.right), static_cast<std::int16_t>(note.rect.bottom)};
                codes[static_cast<std::size_t>(n)] = note.position;
            }
            if (!recognizer->FindNoteAccidentals(notes.data(), codes.data(), count, buffer, *params.staveInfo))
                continue;
            for (int n = 0; n < count; ++n) {
                const int code = codes[static_cast<std::size_t>(n)];
                if (code == 0)
                    continue;
                CLocNote& note = stem.notes[static_cast<std::size_t>(n)];
                const TShortRect& r = notes[static_cast<std::size_t>(n)];
                note.accidental = code;
                note.accidentalRect = CRect(r.left, r.top, r.right, r.bottom);
            }
        }
    }
}

} // namespace jx
