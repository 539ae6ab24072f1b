// Staff-wide passes over the selected chords and rests, and measure passes
// that every measure of the staff runs in turn.
#include "Items/CLongChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

namespace {

// Every selected chord or rest of the staff, measure by measure, event by
// event, slot by slot.
std::vector<CDurationChunk*> StaffSelectionChords(const CStaff& staff)
{
    // Callers get a finished list of pointers, so they can edit the chords without disturbing this
    // walk. Rests are in it too, and passes meant for chords filter them out by a cast to
    // CStemChunk.
    std::vector<CDurationChunk*> chords;
    for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
        const CMeasure* measure = staff.GetMeasure(k);
        for (std::size_t i = 0; measure && i < measure->GetChunkCount(); ++i)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(i)))
                for (int slot = 0; slot < kEventVoiceSlots; ++slot)
                    if (CDurationChunk* chord = event->GetDurationVoice(slot); chord && chord->IsSelected())
                        chords.push_back(chord);
    }
    return chords;
}

} // namespace

bool CStaff::HasSelectedItem(std::uint32_t tag) const
{
    // Stops at the first measure with a selected item of the tag; gaps in the list count as having
    // none.
    for (const CMeasure* measure : m_measures)
        if (measure && measure->AnySelected(tag))
            return true;
    return false;
}

void CStaff::ClearPermanentVoices(CEditTransaction& transaction)
{
    // Applies to rests as well as chords, so there is no cast here.
    for (CDurationChunk* chord : StaffSelectionChords(*this))
        chord->ClearPermanentVoice(transaction);
}

bool CStaff::FlipSelectedStems(CEditTransaction& transaction)
{
    bool any = false;
    // Rests have no stem and fail the cast, so a selection of rests alone returns false and
    // changes nothing.
    for (CDurationChunk* chord : StaffSelectionChords(*this))
        if (auto* stem = dynamic_cast<CStemChunk*>(chord)) {
            stem->FlipStem(transaction, false);
            any = true;
        }
    // Voices are normalized once, after the last flip, and not at all if no stem was flipped.
    if (any)
        if (CMeasure* first = GetMeasure(0))
            first->NormalizeVoices(transaction, false, false);
    return any;
}

void CStaff::ToggleHalfBeams(CEditTransaction& transaction)
{
    // The choice of what to toggle is left to each measure; this pass only reaches them all and
    // skips the gaps.
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->ToggleHalfBeams(transaction);
}

void CStaff::SetArticulation(CEditTransaction& transaction, int kind, int value)
{
    // The kind selects one of the kArticulationBytes values of a chord, so a number outside that
    // range is ignored.
    if (kind < 0 || kind >= kArticulationBytes)
        return;
    for (CDurationChunk* chord : StaffSelectionChords(*this)) {
        auto* stem = dynamic_cast<CStemChunk*>(chord);
        // Rests are skipped, and so are chords that already have the value, which keeps empty
        // changes out of the transaction.
        if (!stem || stem->GetArticulations().Get(kind) == value)
            continue;
        // Changes one kind in a copy and hands over the whole set, so the chord's other
        // articulations keep their values.
        CStemArticulations changed = stem->GetArticulations();
        changed.Set(kind, value);
        // Read before Begin and kept, so that End runs exactly when Begin did. Inside an open step
        // each chord's change gets its own pair; otherwise the change is made without one.
        const bool open = transaction.IsStepOpen();
        if (open)
            transaction.Begin(kIdsChangeArticulation);
        CStemChunk::ChangeArticulations(*stem, transaction, changed);
        if (open)
            transaction.End();
    }
}

void CStaff::SetSelectedStemsValue(CEditTransaction& transaction, std::int32_t value)
{
    // The value written is the head kind of each note. Notes are compared one by one, so in a
    // chord with mixed heads only the differing ones are changed.
    for (CDurationChunk* chord : StaffSelectionChords(*this))
        if (auto* stem = dynamic_cast<CStemChunk*>(chord))
            for (const auto& note : stem->GetNotes())
                if (note->GetNoteParam(noteParamHeadKind) != value)
                    CNoteBaseChunk::SetNoteParamEx(*note, transaction, noteParamHeadKind, value);
}

void CStaff::DeleteSelectedArticulations(CEditTransaction& transaction)
{
    // The default-constructed set is what every selected chord ends up with; a chord already equal
    // to it is not changed.
    const CStemArticulations plain;
    for (CDurationChunk* chord : StaffSelectionChords(*this)) {
        auto* stem = dynamic_cast<CStemChunk*>(chord);
        if (!stem)
            continue;
        if (!(stem->GetArticulations() == plain))
            CStemChunk::ChangeArticulations(*stem, transaction, plain);
        // A copy: a removed slur leaves the list.
        const std::vector<CLongChunkData*> spans(m_spanData.begin(), m_spanData.end());
        // Removes the slurs that have this chord among their chords and passes over other kinds of
        // span. The copy is made anew for each chord: a slur over two selected chords goes at the
        // first and is no longer in the list copied for the second.
        for (CLongChunkData* data : spans) {
            auto* slur = dynamic_cast<CSlurChunkData*>(data);
            if (slur && std::find(m_spanData.begin(), m_spanData.end(), data) != m_spanData.end()
                && std::find(slur->GetChords().begin(), slur->GetChords().end(), stem) != slur->GetChords().end())
                slur->Remove(transaction);
        }
    }
}

void CStaff::MoveSelection(CEditTransaction& transaction, int steps, int staffDelta)
{
    // Both distances are passed on unchanged, and each measure moves its own selected items.
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->MoveSelection(transaction, steps, staffDelta);
}

void CStaff::SetArpeggios(CEditTransaction& transaction, int value)
{
    // The same value goes to every measure, without a look at the selection here.
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SetArpeggios(transaction, value);
}

void CStaff::SetStemParamAll(CEditTransaction& transaction, int number, std::int32_t value, bool chords, bool rests)
{
    // The two flags choose between chords and rests and are applied inside the measure; the
    // selection is not consulted here.
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SetStemParamOfAll(transaction, number, value, chords, rests);
}

void CStaff::SpaceVoices()
{
    // Takes no transaction, unlike the other measure passes here, so a caller has none to record
    // the spacing in.
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SpaceVoices();
}

void CStaff::JoinSelectedEvents(CEditTransaction& transaction)
{
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->JoinSelectedEvents(transaction);
    // Follows the whole loop, so voices are normalized once on the joined events. Unlike in
    // FlipSelectedStems, it runs even if no event was joined.
    if (CMeasure* first = GetMeasure(0))
        first->NormalizeVoices(transaction, false, false);
}

void CStaff::SwapStems(CEditTransaction& transaction)
{
    // Ends with the loop: no normalizing of voices follows, as it does after joining or splitting.
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SwapStems(transaction);
}

void CStaff::SplitSelectedEvents(CEditTransaction& transaction)
{
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SplitSelectedEvents(transaction);
    // As after joining, voices are normalized once all measures are split; a staff whose first
    // measure is missing skips this step.
    if (CMeasure* first = GetMeasure(0))
        first->NormalizeVoices(transaction, false, false);
}

} // namespace jx
