// Passes over the measures of one staff: splitting two-part chords into
// two voices, tidying an ossia staff, the voices a staff uses, and the
// lowest pitch of a kind of item.
#include "Items/CClefChunk.h"
#include "Items/CMeasureSimplePosChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpNote.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>
#include <limits>

namespace jx {

namespace {

// Walks the staff's measures to edit them or to ask about their contents, skipping null entries in
// the list. The edits go through the caller's transaction. SplitVoices first gathers the selected
// chords and then changes them, while the other passes work on each measure as they reach it.
// MinPitchOfTag and SetPitchOfTag take the same tag and selection filter, so a caller can read the
// lowest pitch of a group and then set the whole group to one pitch.
constexpr std::uint32_t kStaffPassOssiaPieceTag = MakeScoreTag("oss~");

// The selected chords of the staff's events, in staff order.
std::vector<CStemChunk*> StaffPassSelectedChords(const CStaff& staff)
{
    // Gathered in full before anything changes, since SplitVoices adds chords to the very events
    // this loop reads.
    std::vector<CStemChunk*> chords;
    for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
        const CMeasure* measure = staff.GetMeasure(k);
        for (std::size_t i = 0; measure && i < measure->GetChunkCount(); ++i)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(i)))
                for (int slot = 0; slot < kEventVoiceSlots; ++slot)
                    if (auto* chord = dynamic_cast<CStemChunk*>(event->GetDurationVoice(slot));
                        chord && chord->IsSelected())
                        chords.push_back(chord);
    }
    return chords;
}

} // namespace

void CStaff::SplitVoices(CEditTransaction& transaction)
{
    for (CStemChunk* chord : StaffPassSelectedChords(*this)) {
        const std::size_t count = chord->GetNoteCount();
        CVerticalEventChunk* event = chord->GetVerticalEvent();
        // Only an even number of notes divides into two equal halves: 4 notes give 2 and 2, while
        // 3 are left as they are. The event also needs a free voice slot for the new chord.
        if (count < 2 || count % 2 != 0 || !event || event->CountVoices() >= kEventVoiceSlots)
            continue;
        // The chord keeps the upper half with its stem up; the lower half
        // goes to a new chord of the same length with its stem down.
        if (chord->IsStemDown())
            chord->FlipStem(transaction, true);
        const int slot = event->FindFreeVoice();
        auto* lower = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, slot, chord->GetCode()));
        // No new chord means nowhere to put the lower notes, so this chord keeps all of them.
        if (!lower)
            continue;
        // Insert is given the note code alone, so the dots are set separately to make both lengths
        // equal.
        lower->SetDots(transaction, chord->GetDots(), false);
        if (!lower->IsStemDown())
            lower->FlipStem(transaction, true);
        // The notes are listed before the first one moves, because a move changes the chord's own
        // list and would shift the indexes. Of 4 notes, those at 0 and 1 go.
        std::vector<CNoteChunk*> moving;
        for (std::size_t i = 0; i < count / 2; ++i)
            moving.push_back(chord->GetNotes()[i].get());
        CScore* score = GetPart() ? GetPart()->GetScore() : nullptr;
        for (CNoteChunk* note : moving)
            if (score)
                transaction.ExecuteOrApply(std::make_unique<COpNoteHeadChgStem>(*score, *note, *lower));
    }
}

bool CStaff::TidyOssiaMeasures(CEditTransaction& transaction)
{
    // A regular staff is left untouched and answers true. For an ossia staff the answer tells
    // whether at least one measure holds an ossia piece.
    if (IsRegular())
        return true;
    bool holdsOssia = false;
    for (CMeasure* measure : m_measures) {
        if (!measure)
            continue;
        if (measure->HasChunkWithTag(kStaffPassOssiaPieceTag)) {
            holdsOssia = true;
            if (!measure->IsShown())
                measure->SetVisible(transaction, true);
        } else if (measure->IsShown()) {
            // A shown measure without a piece loses everything but its clefs and is then hidden.
            // One that is already hidden keeps its contents.
            measure->DeleteChunksExcept(transaction, {CClefChunk::kTag});
            measure->SetVisible(transaction, false);
        }
    }
    return holdsOssia;
}

bool CStaff::UsesVoice(int slot) const
{
    // False for a staff without measures.
    return std::any_of(m_measures.begin(), m_measures.end(),
                       [slot](const CMeasure* measure) { return measure && measure->VoiceUsed(slot); });
}

void CStaff::DeleteVoiceRange(CEditTransaction& transaction, const CMeasure* first, const CMeasure* last, int slot)
{
    // A null bound leaves that side open: with five measures, two nulls give 0 to 4.
    const int from = first ? IndexOfMeasure(first) : 0;
    const int to = last ? IndexOfMeasure(last) : static_cast<int>(m_measures.size()) - 1;
    // Catches a bound that is not on this staff, and an empty list, where the last index comes out
    // as -1.
    if (from < 0 || to < 0)
        return;
    // Both ends are included; if first lies after last, nothing is deleted.
    for (int k = from; k <= to; ++k)
        if (CMeasure* measure = m_measures[static_cast<std::size_t>(k)])
            measure->DeleteVoice(transaction, slot);
}

std::int32_t CStaff::MinPitchOfTag(std::uint32_t tag, bool selectedOnly) const
{
    // Starting at the largest value lets each measure lower it. A staff without measures returns
    // that value, so callers must take it as "none" and not as a pitch.
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    for (const CMeasure* measure : m_measures)
        if (measure)
            lowest = std::min(lowest, measure->MinPitchOfTag(tag, selectedOnly));
    return lowest;
}

void CStaff::SetPitchOfTag(CEditTransaction& transaction, std::uint32_t tag, bool selectedOnly, std::int32_t pitch)
{
    for (CMeasure* measure : m_measures)
        for (std::size_t i = 0; measure && i < measure->GetChunkCount(); ++i) {
            CMeasureChunk* chunk = measure->GetChunk(i);
            // With selectedOnly off, the tag alone decides; with it on, the chunk must be selected
            // as well.
            if (chunk->GetTag() != tag || (selectedOnly && !chunk->IsSelected()))
                continue;
            // Only simply placed symbols have a free vertical position.
            if (auto* symbol = dynamic_cast<CMeasureSimplePosChunk*>(chunk); symbol && symbol->GetPitch() != pitch)
                symbol->SetPitch(&transaction, pitch);
        }
}

} // namespace jx
