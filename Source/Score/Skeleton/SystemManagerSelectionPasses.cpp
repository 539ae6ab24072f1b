// Part-wide passes over the columns (each column over its measures) and
// over the staves: selection, highlight, text styles, key signatures of the
// columns, and the editing passes over the selected chords.
#include "Items/CStemChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/IScoreSelectionSink.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>

namespace jx {

namespace {

// The measures of the columns first to last (-1: from the first, to the
// last) of the staff index, or of every staff for -1.
template <class Visit>
void SelectionPassRange(const std::vector<std::unique_ptr<CSystem>>& systems, int first, int last, int staffIndex,
                        Visit visit)
{
    // The count is signed so that an empty part gives a last index of -1 and the loop does not
    // run. With 10 columns, first 3 and last -1 visit 3 to 9, and a last of 20 is cut to 9; a
    // first past the end visits nothing.
    const int count = static_cast<int>(systems.size());
    const int from = first < 0 ? 0 : first;
    const int to = last < 0 || last >= count ? count - 1 : last;
    for (int k = from; k <= to; ++k)
        for (std::size_t s = 0; s < systems[static_cast<std::size_t>(k)]->GetSlotCount(); ++s)
            if (staffIndex < 0 || static_cast<std::size_t>(staffIndex) == s)
                if (CMeasure* measure = systems[static_cast<std::size_t>(k)]->GetMeasure(s))
                    visit(*measure);
}

} // namespace

void CSystemManager::DeselectAll()
{
    for (const auto& system : m_systems)
        system->DeselectAll();
}

void CSystemManager::UnhighlightAll()
{
    for (const auto& system : m_systems)
        system->UnhighlightAll();
    // Spanners are reached through the staves, not the systems, so they need a loop of their own.
    for (const auto& staff : m_staves)
        staff->UnhighlightSpanners();
}

bool CSystemManager::AutoBeamSelected(CEditTransaction& transaction)
{
    bool any = false;
    // The call stands before the "|| any": the other way round, the first success would
    // short-circuit and leave the later systems unbeamed.
    for (const auto& system : m_systems)
        any = system->AutoBeamSelected(transaction) || any;
    return any;
}

// The result tells whether any system held a selected measure, not whether its timing changed. A
// system with one selected measure is retimed as a whole.
bool CSystemManager::RetimeSelected(CEditTransaction& transaction)
{
    bool any = false;
    for (const auto& system : m_systems)
        if (system->HasSelectedMeasure()) {
            system->RetimeAndLayout(&transaction);
            any = true;
        }
    return any;
}

void CSystemManager::DrawPrepare(IScoreDrawContext& context)
{
    SelectionPassRange(m_systems, -1, -1, -1, [&](CMeasure& measure) { measure.MeasureTexts(context); });
}

void CSystemManager::ResetTextStyle(CEditTransaction& transaction, int style)
{
    SelectionPassRange(m_systems, -1, -1, -1, [&](CMeasure& measure) { measure.ResetTextStyle(&transaction, style); });
}

void CSystemManager::SetSelectedTextStyle(CEditTransaction& transaction, int style)
{
    SelectionPassRange(m_systems, -1, -1, -1,
                       [&](CMeasure& measure) { measure.SetSelectedTextStyle(&transaction, style); });
}

void CSystemManager::RemapTextStyles(CEditTransaction& transaction, const std::vector<std::pair<int, int>>& styles)
{
    SelectionPassRange(m_systems, -1, -1, -1,
                       [&](CMeasure& measure) { measure.RemapTextStyles(&transaction, styles); });
}

// Earlier selections are not cleared by a call here; a caller that wants this range alone must run
// DeselectAll first.
void CSystemManager::SelectRange(int first, int last, int staffIndex)
{
    SelectionPassRange(m_systems, first, last, staffIndex, [](CMeasure& measure) { measure.SelectAll(); });
}

void CSystemManager::SelectRange(IScoreSelectionSink& selection, int first, int last, int staffIndex)
{
    SelectionPassRange(m_systems, first, last, staffIndex, [&](CMeasure& measure) { measure.SelectAll(selection); });
}

void CSystemManager::CollectSelectedMeasures(IScoreSelectionSink& selection)
{
    SelectionPassRange(m_systems, -1, -1, -1, [&](CMeasure& measure) { measure.CollectSelection(selection); });
}

// Appends to the vector without clearing it, column by column and by slot within each. The
// pointers do not own their measures and hold only as long as those exist.
void CSystemManager::CollectMeasures(std::vector<CMeasure*>& measures, int first, int last, int staffIndex) const
{
    SelectionPassRange(m_systems, first, last, staffIndex, [&](CMeasure& measure) { measures.push_back(&measure); });
}

// Appends in the order column, slot, chunk, so the events of one staff are not contiguous when the
// part has several. Chunks that are not vertical events are passed over.
void CSystemManager::CollectEvents(std::vector<CVerticalEventChunk*>& events) const
{
    SelectionPassRange(m_systems, -1, -1, -1, [&](CMeasure& measure) {
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
            if (auto* event = AsTagged<CVerticalEventChunk>(measure.GetChunk(i)))
                events.push_back(event);
    });
}

void CSystemManager::AlignKeySignatures(CEditTransaction& transaction)
{
    for (const auto& system : m_systems)
        system->AlignKeySignatures(transaction);
}

// Chunks go first and spanners second, so that a spanner left incomplete by the first step can
// still be caught by the second.
void CSystemManager::DeleteEmptyItems(CEditTransaction& transaction)
{
    SelectionPassRange(m_systems, -1, -1, -1, [&](CMeasure& measure) { measure.DeleteEmptyChunks(transaction); });
    for (const auto& staff : m_staves)
        staff->DeleteIncompleteSpanners(transaction);
}

void CSystemManager::SetArpeggios(CEditTransaction& transaction, int value)
{
    for (const auto& staff : m_staves)
        staff->SetArpeggios(transaction, value);
}

void CSystemManager::SetStemParamAll(CEditTransaction& transaction, int number, std::int32_t value, bool chords,
                                     bool rests)
{
    for (const auto& staff : m_staves)
        staff->SetStemParamAll(transaction, number, value, chords, rests);
}

void CSystemManager::ClearPermanentVoices(CEditTransaction& transaction)
{
    for (const auto& staff : m_staves)
        staff->ClearPermanentVoices(transaction);
}

bool CSystemManager::FlipSelectedStems(CEditTransaction& transaction)
{
    bool any = false;
    // As in AutoBeamSelected, the call comes first so that a flip in one staff does not keep the
    // remaining staves from being flipped.
    for (const auto& staff : m_staves)
        any = staff->FlipSelectedStems(transaction) || any;
    return any;
}

void CSystemManager::ToggleHalfBeams(CEditTransaction& transaction)
{
    for (const auto& staff : m_staves)
        staff->ToggleHalfBeams(transaction);
}

void CSystemManager::SwapStems(CEditTransaction& transaction)
{
    for (const auto& staff : m_staves)
        staff->SwapStems(transaction);
}

void CSystemManager::SetArticulation(CEditTransaction& transaction, int kind, int value)
{
    for (const auto& staff : m_staves)
        staff->SetArticulation(transaction, kind, value);
}

void CSystemManager::SetSelectedStemsValue(CEditTransaction& transaction, std::int32_t value)
{
    for (const auto& staff : m_staves)
        staff->SetSelectedStemsValue(transaction, value);
}

void CSystemManager::DeleteSelectedArticulations(CEditTransaction& transaction)
{
    for (const auto& staff : m_staves)
        staff->DeleteSelectedArticulations(transaction);
}

void CSystemManager::SpaceVoices()
{
    for (const auto& staff : m_staves)
        staff->SpaceVoices();
}

// Does the same work as the overload without progress, one step per staff: four staves give a
// range of 4 and four steps. A null progress is allowed and reports nothing.
void CSystemManager::RemoveRepeatedKeySignatures(CEditTransaction& transaction, CProgressInterface* progress)
{
    // With no staves the range is still 1, so a range of zero length is never opened. Each
    // BeginRange is matched by the EndRange below.
    if (progress)
        progress->BeginRange(static_cast<int>(std::max<std::size_t>(m_staves.size(), 1)));
    for (const auto& staff : m_staves) {
        staff->RemoveRepeatedKeySignatures(transaction);
        if (progress)
            progress->Step(1);
    }
    if (progress)
        progress->EndRange();
}

void CSystemManager::RemoveRedundantClefs(CEditTransaction& transaction, CProgressInterface* progress)
{
    // The same reporting pattern as for the key signatures: the range is at least 1, and it is
    // closed only if a progress was given.
    if (progress)
        progress->BeginRange(static_cast<int>(std::max<std::size_t>(m_staves.size(), 1)));
    for (const auto& staff : m_staves) {
        staff->RemoveRedundantClefs(transaction);
        if (progress)
            progress->Step(1);
    }
    if (progress)
        progress->EndRange();
}

// Works as a toggle, decided for each staff separately: where UnbeamSelected reports that it did
// something, no new beams are made. One call can therefore unbeam one staff and beam another.
void CSystemManager::BeamSelection(CEditTransaction& transaction)
{
    for (const auto& staff : m_staves) {
        // Staves with neither an ordinary nor a tablature stem selected are left out entirely, the
        // clean-up below included.
        if (!staff->HasSelectedItem(CStemChunk::kTag) && !staff->HasSelectedItem(CTabulatureStemChunk::kTag))
            continue;
        // Beaming goes voice by voice, ordinary notes before grace notes, so each call deals with
        // one voice and one of the two kinds.
        if (!staff->UnbeamSelected(transaction))
            for (bool grace : {false, true})
                for (int slot = 0; slot < kEventVoiceSlots; ++slot)
                    staff->BeamSelectedInVoice(transaction, slot, grace);
        // Runs after either branch, since both regrouping and unbeaming can leave a beam with a
        // single stem. The spanners are rebuilt last, from the beams that remain.
        staff->DissolveSingleBeams(transaction);
        staff->RebuildSpanners(transaction);
    }
}

// The number of selected events in the whole part picks the operation: exactly one is split, two
// or more are joined. The choice is the same for every staff, so one event selected in each of two
// staves counts as 2 and both staves are asked to join.
bool CSystemManager::AlignSelectedChords(CEditTransaction& transaction)
{
    // Counting is finished before any staff is edited, as splitting or joining could change the
    // number and switch the operation halfway.
    int selected = 0;
    for (const auto& system : m_systems)
        selected += system->CountSelectedEvents();
    if (selected == 0 || m_staves.empty())
        return false;
    for (const auto& staff : m_staves) {
        if (selected == 1)
            staff->SplitSelectedEvents(transaction);
        else
            staff->JoinSelectedEvents(transaction);
    }
    // True means there was a selection to work on; what the staves actually changed is not
    // checked.
    return true;
}

} // namespace jx
