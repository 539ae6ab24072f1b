// The recorded edits of one measure as a whole: showing and hiding it, the
// repeat sign, emptying it in whole or in part, deleting its selection and
// changing its geometry parameters.
#include "Core/CScoreDocumentCore.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureSystemValue.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/IScoreSelectionSink.h"

#include <algorithm>

namespace jx {

namespace {

// Empties a measure in whole or in part, shows or hides it, marks it as a repeat and changes its
// geometry, mostly as operations handed to the caller's transaction. Where a setter finds no score
// to build an operation for, it writes the value directly. The partial deletions walk a copy of
// the item list and ask before each use whether the item is still held, since one deletion may
// take others with it. Larger edits are built from the smaller ones, so their order matters:
// emptying a measure also clears its repeat sign. Selecting and collecting share one visitor and
// therefore agree on what belongs to a measure.
constexpr UINT kIdsShowHideMeasure = 44000;
constexpr UINT kIdsInsertRepeatLast = 44086;

// The parameters a measure records before it goes, geometry first.
constexpr int kRecordedMeasureParams[] = {
    measureParamSpaceAbove, measureParamSpaceBelow,  measureParamLineSpacing, measureParamLyricsPosition,
    measureParamFirstLineStep, measureParamLineCount, measureParamHiddenLines,
};

// Whether the item is still in the list, asked without touching it: an
// earlier deletion of a walk may have taken it with it.
bool MeasureEditHolds(const CMeasure& measure, const CMeasureChunk* chunk)
{
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (measure.GetChunk(i) == chunk)
            return true;
    return false;
}

// The copy holds plain pointers and the measure stays the owner. A pointer from it must pass
// MeasureEditHolds before it is used, and items added during a walk are not visited.
std::vector<CMeasureChunk*> MeasureEditListCopy(const CMeasure& measure)
{
    std::vector<CMeasureChunk*> copy;
    copy.reserve(measure.GetChunkCount());
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        copy.push_back(measure.GetChunk(i));
    return copy;
}

// Inside a caller's step the shown flag changes through the step "Show /
// hide measure" (which then nests); a caller working without a step gets
// the change made directly, with no step of its own.
void MeasureEditShow(CMeasure& measure, CEditTransaction& transaction, bool show)
{
    if (transaction.IsStepOpen())
        measure.SetVisible(transaction, show);
    else
        measure.SetShown(show);
}

} // namespace

// ---- Visibility and the repeat sign -------------------------------------------------------

void CMeasure::SetVisible(CEditTransaction& transaction, bool show)
{
    // Without a score there is nothing to build the operation on, so the flag is simply written.
    CScore* score = GetScore();
    if (!score) {
        m_bShown = show;
        return;
    }
    transaction.Begin(kIdsShowHideMeasure);
    // The operation takes the hidden state, hence the negation.
    transaction.ExecuteOrApply(std::make_unique<COpHideMeasure>(*score, *this, !show));
    transaction.End();
}

// Turns the measure into a repeat of the one before within a single step. The mark has to come
// last, because DeleteContents takes an existing repeat sign away.
void CMeasure::MakeRepeatLast(CEditTransaction& transaction)
{
    transaction.Begin(kIdsInsertRepeatLast);
    DeleteContents(transaction, false);
    // A measure that was hidden before must be shown again, or its repeat sign would be set on a
    // hidden measure.
    SetVisible(transaction, true);
    SetRepeatLast(transaction, true);
    transaction.End();
}

// Opens no step of its own, so it joins whatever step the caller has open.
void CMeasure::SetRepeatLast(CEditTransaction& transaction, bool repeat)
{
    if (CScore* score = GetScore())
        transaction.ExecuteOrApply(std::make_unique<COpMeasureMakeRepeatLast>(*score, *this, repeat));
    else
        SetRepeatLastDirect(repeat);
}

// Writes the flag without recording it and tells the MIDI link, so that playback follows. Without
// a document only the flag changes.
void CMeasure::SetRepeatLastDirect(bool repeat)
{
    m_bRepeatLast = repeat;
    if (CScore* score = GetScore(); score && score->GetDocument())
        score->GetDocument()->GetMidiLink().SetMeasureRepeat(*this, repeat);
}

// ---- Emptying ---------------------------------------------------------------------------------

void CMeasure::RecordSettings(CEditTransaction& transaction)
{
    CScore* score = GetScore();
    if (!score)
        return;
    // Each operation gets the value the measure already has: the settings stay as they are, but
    // the step now holds them.
    transaction.ExecuteOrApply(std::make_unique<COpMeasureRecogRect>(*score, *this, m_imageArea));
    for (int index : kRecordedMeasureParams)
        transaction.ExecuteOrApply(std::make_unique<COpMeasureParam>(*score, *this, index, GetParam(index)));
    transaction.ExecuteOrApply(std::make_unique<COpMeasureMakeRepeatLast>(*score, *this, m_bRepeatLast));
    // This operation counts in hidden rather than shown, so the flag is turned round.
    transaction.ExecuteOrApply(std::make_unique<COpHideMeasure>(*score, *this, !m_bShown));
}

// Removes all items, the repeat sign and the measure's MIDI content, and hides the measure if
// asked. A measure without a score is left untouched. After the direct removal for a closed step
// the list is empty, so the recorded loop below has nothing to do.
void CMeasure::DeleteContents(CEditTransaction& transaction, bool hide)
{
    CScore* score = GetScore();
    if (!score)
        return;
    // Without a step nothing is recorded: the items simply go.
    if (!transaction.IsStepOpen())
        while (!m_chunks.empty())
            RemoveChunk(*m_chunks.back(), true, nullptr);
    // Last first: undo puts them back first to last, so items of one
    // position keep their order.
    while (!m_chunks.empty()) {
        const std::size_t count = m_chunks.size();
        m_chunks.back()->Delete(transaction, nullptr);
        if (m_chunks.size() >= count)
            break;   // an item that refuses to go must not hold the loop
    }
    if (m_bRepeatLast)
        SetRepeatLast(transaction, false);
    if (score->GetDocument())
        score->GetDocument()->GetMidiLink().ClearMeasure(*this, transaction);
    // A measure already hidden gets no second hide operation.
    if (hide && m_bShown)
        MeasureEditShow(*this, transaction, false);
}

// The counterpart of DeleteContents without a transaction. Items go first to last, each passed on
// with the caller's removed list, and the repeat sign is cleared in any case. It needs no score.
void CMeasure::DeleteContentsDirect(CScoreRemovedList* removed, bool hide)
{
    while (!m_chunks.empty())
        RemoveChunk(*m_chunks.front(), true, removed);
    SetRepeatLastDirect(false);
    if (hide)
        m_bShown = false;
}

// Deletes the items that pass every filter. Both ends of the range belong to it, unlike in
// SetClef: with from -5 and to 480, items at 0 and 480 go and one at 481 stays. Tag 0 stands for
// every tag.
void CMeasure::DeleteChunks(CEditTransaction& transaction, std::uint32_t tag, std::int32_t from, std::int32_t to,
                            bool withSpans, bool onlyAtStart)
{
    const std::int32_t first = std::max<std::int32_t>(from, 0);
    const std::int32_t last = std::min<std::int32_t>(to, kMeasureRightEdge);
    for (CMeasureChunk* chunk : MeasureEditListCopy(*this)) {
        // This has to be the first test, as the ones below read from the item and it may be gone
        // already.
        if (!MeasureEditHolds(*this, chunk))
            continue;
        if (tag != 0 && chunk->GetTag() != tag)
            continue;
        const std::int32_t position = chunk->GetPosition();
        if (onlyAtStart && position != 0)
            continue;
        if (position < first || position > last)
            continue;
        // Ends of spans and line spanners survive unless the caller asks for them too.
        if (!withSpans && (chunk->IsSpanEnd() || chunk->IsLineSpanner()))
            continue;
        chunk->Delete(transaction, nullptr);
    }
}

void CMeasure::DeleteChunksByTag(CEditTransaction& transaction, std::uint32_t tag, bool withSpans)
{
    DeleteChunks(transaction, tag, 0, kMeasureRightEdge, withSpans, false);
}

// Deletes everything whose tag is not listed, spans included; an empty list keeps nothing. The
// repeat sign goes as well, but the measure stays shown or hidden as it was.
void CMeasure::DeleteChunksExcept(CEditTransaction& transaction, const std::vector<std::uint32_t>& keptTags)
{
    for (CMeasureChunk* chunk : MeasureEditListCopy(*this))
        if (MeasureEditHolds(*this, chunk) &&
            std::find(keptTags.begin(), keptTags.end(), chunk->GetTag()) == keptTags.end())
            chunk->Delete(transaction, nullptr);
    if (m_bRepeatLast)
        SetRepeatLast(transaction, false);
}

void CMeasure::DeleteAllEvents(CEditTransaction& transaction)
{
    for (CMeasureChunk* chunk : MeasureEditListCopy(*this))
        if (MeasureEditHolds(*this, chunk) && chunk->GetTag() == CMeasureChunk::kVerticalEventTag)
            chunk->Delete(transaction, nullptr);
}

// A measure selected as a whole is emptied and hidden. Otherwise only the selected items go and
// the measure stays.
void CMeasure::DeleteSelection(CEditTransaction& transaction)
{
    if (m_bMeasureSelected) {
        DeleteContents(transaction, true);
        return;
    }
    // Looked up separately, and deleted before the list is copied, so that the copy cannot contain
    // it.
    if (CTimeSignatureChunk* timeSignature = GetSystemTimeSignature(); timeSignature && timeSignature->IsSelected())
        timeSignature->Delete(transaction, nullptr);
    for (CMeasureChunk* chunk : MeasureEditListCopy(*this)) {
        if (!MeasureEditHolds(*this, chunk))
            continue;
        // An event may be selected in part, so it removes its own selected pieces instead of being
        // deleted outright.
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            event->DeleteSelected(transaction);
        else if (chunk->IsSelected())
            chunk->Delete(transaction, nullptr);
    }
}

namespace {

// What selecting the measure takes in: the time signature in force, the
// chords and rests of its events and every other item.
template <class Visit>
void MeasureEditSelectableItems(const CMeasure& measure, Visit visit)
{
    if (CTimeSignatureChunk* timeSignature = measure.GetSystemTimeSignature())
        visit(*timeSignature);
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
        CMeasureChunk* chunk = measure.GetChunk(i);
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk)) {
            // The event itself is not visited, only what fills its voice slots; empty slots are
            // passed over.
            for (int slot = 0; slot < kEventVoiceSlots; ++slot)
                if (CChunk* voice = event->GetVoice(slot))
                    visit(*voice);
        } else if (chunk) {
            visit(*chunk);
        }
    }
}

} // namespace

// Marks the items and the measure directly, while the overload below reports them to a selection
// sink instead.
void CMeasure::SelectAll()
{
    MeasureEditSelectableItems(*this, [](CChunk& item) { item.Select(); });
    SelectMeasure();
}

void CMeasure::SelectAll(IScoreSelectionSink& selection)
{
    MeasureEditSelectableItems(*this, [&](CChunk& item) { selection.AddObject(&item); });
    selection.AddMeasure(this);
}

// A measure selected as a whole reports all its items, whatever their own flags say, and itself.
// Otherwise only the items flagged as selected are reported, without the measure.
void CMeasure::CollectSelection(IScoreSelectionSink& selection)
{
    if (IsMeasureSelected()) {
        SelectAll(selection);
        return;
    }
    MeasureEditSelectableItems(*this, [&](CChunk& item) {
        if (item.IsSelected())
            selection.AddObject(&item);
    });
}

// Works in two passes: events first drop their empty slots, then every item left without content
// goes. The other way round, an event that becomes empty only through the first pass would stay.
void CMeasure::DeleteEmptyChunks(CEditTransaction& transaction)
{
    for (CMeasureChunk* chunk : MeasureEditListCopy(*this))
        if (MeasureEditHolds(*this, chunk))
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                event->DeleteEmptySlots(transaction);
    // A fresh copy is taken, since the first pass may have changed the list.
    for (CMeasureChunk* chunk : MeasureEditListCopy(*this))
        if (MeasureEditHolds(*this, chunk) && !chunk->HasContent())
            chunk->Delete(transaction, nullptr);
}

// ---- Geometry parameters ------------------------------------------------------------------------

void CMeasure::SetParam(CEditTransaction* transaction, int number, std::int32_t value)
{
    // The edit is recorded only if there is both a transaction and a score; otherwise the value is
    // set directly.
    CScore* score = GetScore();
    if (transaction && score)
        transaction->ExecuteOrApply(std::make_unique<COpMeasureParam>(*score, *this, number, value));
    else
        SetParamDirect(number, value);
}

void CMeasure::SetGeometry(CEditTransaction* transaction, std::int32_t spaceAbove, std::int32_t spaceBelow,
                           std::int32_t lineSpacing)
{
    SetParam(transaction, measureParamSpaceAbove, spaceAbove);
    SetParam(transaction, measureParamSpaceBelow, spaceBelow);
    SetParam(transaction, measureParamLineSpacing, lineSpacing);
}

// Whole-number scaling that drops the remainder: 150 percent of 5 is 7. Scaling down and up again
// may lose a little, as 5 at 50 percent is 2 and at 200 percent 4. All three values are computed
// before the first one is changed.
void CMeasure::ScaleGeometry(CEditTransaction& transaction, int percent)
{
    SetGeometry(&transaction, percent * m_nSpaceAbove / 100, percent * m_nSpaceBelow / 100,
                percent * m_nLineSpacing / 100);
}

// Copies in stages: distances, line spacing and lyrics position always, the line layout unless
// geometryOnly is set, and visibility and the repeat sign only with withVisibility as well.
void CMeasure::CopySettingsTo(CMeasure& target, CEditTransaction& transaction, bool withVisibility,
                              bool geometryOnly)
{
    std::int32_t spacing = m_nLineSpacing;
    std::int32_t above = m_nSpaceAbove;
    std::int32_t below = m_nSpaceBelow;
    // An ossia staff is drawn at three quarters of the size with a quarter
    // of the distances.
    if (target.IsOssia() && !IsOssia()) {
        // Multiplied before dividing, as 3 / 4 alone would be 0. The way back is not exact: a
        // spacing of 10 becomes 7 on an ossia staff and 9 when copied back.
        spacing = spacing * 3 / 4;
        above /= 4;
        below /= 4;
    } else if (IsOssia() && !target.IsOssia()) {
        spacing = spacing * 4 / 3;
        above *= 4;
        below *= 4;
    }
    target.SetGeometry(&transaction, above, below, spacing);
    target.SetParam(&transaction, measureParamLyricsPosition, m_nLyricsPosition);
    if (geometryOnly)
        return;
    target.SetParam(&transaction, measureParamLineCount, m_nLineCount);
    target.SetParam(&transaction, measureParamFirstLineStep, m_nFirstLineStep);
    if (!withVisibility)
        return;
    MeasureEditShow(target, transaction, m_bShown);
    // The sign is only ever added here: a target that already repeats keeps its sign even if this
    // measure has none.
    if (m_bRepeatLast)
        target.SetRepeatLast(transaction, true);
}

// A count of 0 is left alone, so no change is recorded for a system without a multi-measure rest.
void CMeasure::ClearSystemMultiRest(CEditTransaction& transaction)
{
    if (m_pSystem && m_pSystem->GetMultiRestCount() != 0)
        m_pSystem->SetMultiRest(transaction, 0);
}

} // namespace jx
