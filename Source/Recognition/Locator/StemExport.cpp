// A located stem written into the page result as a chord: its duration
// from the beam lines or flags at its free end, dots, direction, marks and
// every head with its staff position and accidental.
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "PageResult/PageResult.h"

#include <algorithm>

namespace jx {

namespace {

// Articulation bytes: 255 places the mark above, 1 below.
constexpr int kAbove = 255;
constexpr int kBelow = 1;

// The byte of one detector's pair of bits starting at bit: below wins.
int MarkPlace(std::uint32_t marks, int bit)
{
    if ((marks & (1u << (bit + 1))) != 0)
        return kBelow;
    return (marks & (1u << bit)) != 0 ? kAbove : 0;
}

} // namespace

int CLocStem::ExportDuration(int end) const
{
    if (notesChanged != 0)
        return 2;
    if (hasSolidHead == 0)
        return 3;
    const TStemEndLines& lines = endLines[static_cast<std::size_t>(std::clamp(end, 0, 1))];
    const int beamLines = std::max(lines.leftCount, lines.rightCount);
    if (beamLines > 0)
        return 4 + beamLines;
    return 4 + (flagCount > 0 ? flagCount : unprintedLines);
}

CStemArticulations CLocStem::ExportArticulations() const
{
    CStemArticulations marksOut;
    if ((marks & kMarkDownBow) != 0)
        marksOut.Set(articulationBowing, 255);
    else if ((marks & kMarkUpBow) != 0)
        marksOut.Set(articulationBowing, 254);
    const auto take = [&](int slot, int bit) {
        if (const int place = MarkPlace(marks, bit); place != 0)
            marksOut.Set(slot, place);
    };
    take(articulationAccent, 4);
    take(articulationSoftAccent, 6);
    take(articulationTenuto, 8);
    take(articulationStaccato, 10);
    take(articulationInvertedMordent, 12);
    take(articulationMordent, 14);
    return marksOut;
}

void CLocStem::Export(CPageResult& result, int cursor, int level, int end, CBeamChunkData* beam)
{
    ReopenUnbeamedHeads(end);
    const int duration = ExportDuration(end);
    SortNotes();
    int x = rect.left - 1;
    for (int i = 0; i < noteCount; ++i)
        x = std::min(x, notes[static_cast<std::size_t>(i)].rect.left);
    const bool up = direction == 0;
    CStemChunk* chunk = result.AddChord(cursor, x, duration, 0, up ? 1 : 0, beam);
    if (chunk == nullptr)
        return;
    if (dotCount > 0)
        chunk->SetParamRaw(durationParamDots, dotCount);

    // The side the partial beam lines point to.
    const TStemEndLines& lines = endLines[static_cast<std::size_t>(std::clamp(end, 0, 1))];
    if (lines.rightCount < lines.leftCount)
        chunk->SetParamRaw(stemParamHalfBeamSide, 0);
    else if (lines.rightCount > lines.leftCount)
        chunk->SetParamRaw(stemParamHalfBeamSide, 1);

    chunk->SetArticulations(ExportArticulations());
    if ((marks & kMarkFermataAbove) != 0)
        chunk->SetParamRaw(durationParamFermata, kAbove);
    if ((marks & kMarkFermataBelow) != 0)
        chunk->SetParamRaw(durationParamFermata, kBelow);

    // Each head reaches the stem; the stem passed on keeps only its free part.
    CRect free = rect;
    for (int i = 0; i < noteCount; ++i) {
        const CLocNote* note = order[static_cast<std::size_t>(i)];
        if (note == nullptr)
            continue;
        CRect head = note->rect;
        head.left = std::min<int>(head.left, rect.left);
        head.right = std::max<int>(head.right, rect.right);
        result.AddNote(note->position, note->accidental > 0 ? note->accidental & 0xFF : 0,
                       level != 0 ? level : note->walkMark, head);
        const int centre = note->rect.CenterPoint().y;
        if (up)
            free.bottom = std::min<int>(free.bottom, centre);
        else
            free.top = std::max<int>(free.top, centre);
    }
    result.SetStemLength(cursor, *chunk, up, free);
    exported = 1;
}

void CLocPage::ExportStems(CPageResult* result, int cursor)
{
    if (result == nullptr)
        return;
    for (int s = 0; s < GetStaveCount(); ++s) {
        if (!result->SelectStave(cursor, s))
            continue;
        CLocStave& stave = *StaveAt(s);
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            CLocStem& stem = *stave.GetStem(k);
            if (stem.exported != 0 || stem.noteCount <= 0)
                continue;
            try {
                // A stem up keeps its beam lines or flags at the top end.
                stem.Export(*result, cursor, 0, stem.direction == 0 ? 0 : 1, nullptr);
            } catch (const CLocExc&) {
                // The stem's chord is lost; the next stem goes on.
            }
        }
    }
}

} // namespace jx
