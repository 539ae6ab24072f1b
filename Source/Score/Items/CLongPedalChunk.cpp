/*
 * Implements a pedal line as an ordered list of steps, each a marker in a measure, with a bracket
 * drawn through the measures between the first and the last. The line sorts its steps by measure
 * and position, and a step's place in that list decides its role. RebuildChunks makes the pieces
 * and UpdateGeometry shares the steps out among them; drawing and handles read that result, so a
 * change of steps has to be followed by a rebuild. Steps keep their control events and those of
 * their copies in line with their role. New lines and steps are made through operations, found
 * again by id and then joined.
 */
#include "Items/CLongPedalChunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/IScoreDrawContext.h"
#include "Items/MarkedLineRemoval.h"
#include "Items/PedalGroupCopies.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

namespace {

// Row of the stored step ids, after the base's staff, marker and member rows.
constexpr std::size_t kPedalStepRow = 3;

// Page units from the left edge of the step's measure.
std::int32_t PedalStepX(const CMeasureChunk& step)
{
    // The step must be in a measure. Position 0 lies at the indent and the right edge at indent
    // plus inner width: with an indent of 20 and an inner width of 400, a step halfway gives 220.
    const CMeasure& measure = *step.GetMeasure();
    const double inner = CMeasureChunk::GetMeasureInnerWidth(measure);
    return CMeasureChunk::GetMeasureIndent(measure) +
           static_cast<std::int32_t>(inner * step.GetPosition() / kMeasureRightEdge);
}

std::unique_ptr<CScoreObject> CreatePedalLineData(std::uint32_t, ScoreId id)
{
    // The line starts with the constructor's default kind; Read puts the stored one in its place.
    return std::make_unique<CLongPedalChunkData>(id);
}

std::unique_ptr<CScoreObject> CreatePedalStep(std::uint32_t, ScoreId id)
{
    return std::make_unique<CLongPedalStepChunk>(id);
}

} // namespace

// ---- Line -------------------------------------------------------------------------------------

CLongPedalChunkData::CLongPedalChunkData(ScoreId id, std::int32_t kind) : CLongChunkData(kTag, id, kind) {}

CLongPedalChunkData::~CLongPedalChunkData()
{
    std::vector<CLongPedalStepChunk*> steps;
    // Emptying the list first means that nothing called during the removal can change the list
    // being walked.
    steps.swap(m_steps);
    for (CLongPedalStepChunk* step : steps) {
        // Unlinked before it leaves the measure, so that the step's destructor does not call back
        // into a line that is being destroyed.
        step->SetDataLink(nullptr);
        if (CMeasure* measure = step->GetMeasure())
            measure->RemoveChunk(*step, true, nullptr);
    }
}

// Adding a step can change the role of its neighbours: when C is added behind A (down) and B (up),
// B becomes a change and C the up. That is why the events of the whole list are refreshed and not
// just those of the new step. A step already in the list is not entered twice. The pieces are left
// as they are; AttachMember rebuilds them.
void CLongPedalChunkData::AddStep(CLongPedalStepChunk& step)
{
    if (std::find(m_steps.begin(), m_steps.end(), &step) == m_steps.end())
        m_steps.push_back(&step);
    SortSteps();
    step.SetLine(this);
    SyncStepEvents();
}

void CLongPedalChunkData::RemoveStep(CLongPedalStepChunk& step)
{
    // Unlinking comes first, so the step refreshes its events with no role while it is still
    // listed; the steps that remain follow after the erase with their new roles. The lists per
    // piece still name the step until the next UpdateGeometry.
    step.SetLine(nullptr);
    std::erase(m_steps, &step);
    SyncStepEvents();
}

PedalRole CLongPedalChunkData::GetStepRole(const CLongPedalStepChunk& step) const
{
    const auto found = std::find(m_steps.begin(), m_steps.end(), &step);
    if (found == m_steps.end())
        return PedalRole::none;
    // Tested before the up role, so the single step of a line counts as down. With three steps the
    // roles are down, change, up.
    if (found == m_steps.begin())
        return PedalRole::down;
    return found + 1 == m_steps.end() ? PedalRole::up : PedalRole::change;
}

std::vector<CLongPedalStepChunk*> CLongPedalChunkData::GetStepsOfPiece(const CLongChunk& piece) const
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    const auto found = std::find(pieces.begin(), pieces.end(), &piece);
    const auto index = static_cast<std::size_t>(found - pieces.begin());
    // A piece that is not in the line, or one made since the last UpdateGeometry and beyond its
    // lists, has no steps.
    return found == pieces.end() || index >= m_pieceSteps.size() ? std::vector<CLongPedalStepChunk*>{}
                                                                  : m_pieceSteps[index];
}

// Orders the steps by measure, then by position. The sort is stable, so steps at the same place
// keep the order in which they were listed, and steps without a measure (-1) come first. Roles
// follow from the order, so events are refreshed when it has changed.
void CLongPedalChunkData::SortSteps()
{
    const std::vector<CLongPedalStepChunk*> before = m_steps;
    std::stable_sort(m_steps.begin(), m_steps.end(), [](const CLongPedalStepChunk* a, const CLongPedalStepChunk* b) {
        const int systemA = a->GetMeasure() ? a->GetMeasure()->GetSystemIndex() : -1;
        const int systemB = b->GetMeasure() ? b->GetMeasure()->GetSystemIndex() : -1;
        if (systemA != systemB)
            return systemA < systemB;
        return a->GetPosition() < b->GetPosition();
    });
    if (before != m_steps)
        SyncStepEvents();
}

void CLongPedalChunkData::SyncStepEvents()
{
    for (CLongPedalStepChunk* step : m_steps)
        step->RefreshControlEvents();
}

void CLongPedalChunkData::RebuildChunks()
{
    SortSteps();
    // An empty list has no front or back to ask for a measure.
    if (m_steps.empty())
        RebuildBetween(nullptr, nullptr);
    else
        RebuildBetween(m_steps.front()->GetMeasure(), m_steps.back()->GetMeasure());
    UpdateGeometry();
}

// Gives each piece its extent and the line length before and after it, then notes which steps lie
// in it. Needs pieces that match the steps' measures, which RebuildChunks provides before it calls
// this.
void CLongPedalChunkData::UpdateGeometry()
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    m_pieceSteps.assign(pieces.size(), {});
    if (pieces.empty())
        return;
    for (CLongChunk* piece : pieces) {
        // At first a piece covers its measure from 0 to the end of the inner width; the two outer
        // pieces are cut back to the steps below.
        const CMeasure* measure = piece->GetMeasure();
        piece->SetExtent(0, measure ? CMeasureChunk::GetMeasureIndent(*measure) +
                                          CMeasureChunk::GetMeasureInnerWidth(*measure)
                                    : 0);
    }
    SortSteps();
    if (!m_steps.empty()) {
        CLongChunk& first = *pieces.front();
        CLongChunk& last = *pieces.back();
        // Each cut changes one side and keeps the other, so a line within a single measure, where
        // first and last are the same piece, ends up with both. The comparison leaves a piece
        // whole when the outer step has since moved to another measure.
        if (m_steps.front()->GetMeasure() == first.GetMeasure())
            first.SetExtent(PedalStepX(*m_steps.front()), first.GetEndX());
        if (m_steps.back()->GetMeasure() == last.GetMeasure())
            last.SetExtent(last.GetStartX(), PedalStepX(*m_steps.back()));
    }
    // For pieces of 100, 200 and 50 units the lengths before are 0, 100 and 300, and the backward
    // loop gives 250, 50 and 0 after.
    std::vector<std::int32_t> before(pieces.size(), 0);
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        before[i] = sum;
        sum += pieces[i]->GetEndX() - pieces[i]->GetStartX();
    }
    // Never below 1, even when all steps lie on one spot.
    m_nLineLength = sum < 2 ? 1 : sum;
    std::int32_t after = 0;
    for (std::size_t i = pieces.size(); i-- > 0;) {
        pieces[i]->SetLengths(before[i], after);
        after += pieces[i]->GetEndX() - pieces[i]->GetStartX();
    }
    // Pieces and steps both run in measure order.
    std::size_t piece = 0;
    // One walk over both lists: a step in the current piece's measure is taken, otherwise the next
    // piece is tried. It depends on the sort above; a step whose measure has no piece runs the
    // walk to its end.
    for (std::size_t step = 0; step < m_steps.size() && piece < pieces.size();) {
        if (m_steps[step]->GetMeasure() == pieces[piece]->GetMeasure())
            m_pieceSteps[piece].push_back(m_steps[step++]);
        else
            ++piece;
    }
}

// A step goes into the list whatever its number, and the base's begin and end slots are not filled
// here. Other markers are refused.
bool CLongPedalChunkData::AttachEnd(CLongChunkEnd& marker)
{
    auto* step = dynamic_cast<CLongPedalStepChunk*>(&marker);
    if (!step)
        return false;
    AddStep(*step);
    return true;
}

// Also clears the lists per piece at once, because drawing would otherwise reach a deleted step
// through them before the next rebuild.
void CLongPedalChunkData::DetachEnd(CLongChunkEnd& marker)
{
    // A step's destructor comes here: only its address is used.
    const auto found = std::find(m_steps.begin(), m_steps.end(), &marker);
    if (found != m_steps.end())
        m_steps.erase(found);
    marker.SetDataLink(nullptr);
    for (std::vector<CLongPedalStepChunk*>& list : m_pieceSteps)
        std::erase(list, &marker);
}

// Takes the steps away one by one and the line last, all between one Begin and End. Without a
// score model or an open step the line is deleted directly.
bool CLongPedalChunkData::Remove(CEditTransaction& transaction)
{
    IScorePathModel* score = transaction.GetHistory() ? MarkedLinePathModel(transaction, GetOwner()) : nullptr;
    transaction.Begin(kIdsDeletePedal);
    const bool history = score && transaction.IsStepOpen();
    if (history) {
        // Undone, these give a line made anew its base pitch and height back.
        SetBasePitchEx(transaction, m_nBasePitch);
        SetParam0Ex(transaction, m_nHeight);
    }
    // A copy, since deleting a step takes it out of m_steps.
    const std::vector<CLongPedalStepChunk*> steps = m_steps;
    for (CLongPedalStepChunk* step : steps)
        step->Delete(transaction, nullptr);
    // The line may be gone after this, so the lines below use locals and the transaction, no
    // members.
    const bool removed = history ? transaction.Execute(std::make_unique<COpLongChunkDel>(*score, *this))
                                 : DetachLongChunkData(this);
    transaction.End();
    return removed;
}

void CLongPedalChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    // The pieces count as members here, not the steps; GetFirstMember and GetLastMember follow the
    // same view.
    members.insert(members.end(), GetPieces().begin(), GetPieces().end());
}

CChunk* CLongPedalChunkData::GetFirstMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().front();
}

CChunk* CLongPedalChunkData::GetLastMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().back();
}

void CLongPedalChunkData::WriteBody(CLnfWriter& writer)
{
    // Read takes the fields in this same order. Negative pitches survive the unsigned words: -5 is
    // written as 4294967295 - 4 and comes back as -5 through the cast.
    CLongChunkData::WriteBody(writer);
    writer.WriteU16(static_cast<std::uint16_t>(m_nSubtype));
    writer.WriteU32(static_cast<std::uint32_t>(m_nBasePitch));
    writer.WriteU32(static_cast<std::uint32_t>(m_nHeight));
    writer.WriteU16(static_cast<std::uint16_t>(m_steps.size()));
    for (const CLongPedalStepChunk* step : m_steps)
        writer.WriteU32(step->GetObjectId());
}

void CLongPedalChunkData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    m_nSubtype = reader.ReadU16();
    m_nBasePitch = static_cast<std::int32_t>(reader.ReadU32());
    m_nHeight = static_cast<std::int32_t>(reader.ReadU32());
    // The hooks end at the base pitch plus the height.
    reader.CheckValue(m_nBasePitch, -kLnfMaxPitchWord, kLnfMaxPitchWord, "pedal line pitch");
    reader.CheckValue(m_nHeight, -kLnfMaxPitchWord, kLnfMaxPitchWord, "pedal line height");
    // Makes room up to the step row. The ids are only kept here; ResolveReference turns them into
    // links when the steps turn up.
    m_referenceRows.resize(kPedalStepRow + 1);
    const std::uint16_t count = reader.ReadU16();
    std::vector<ScoreId>& ids = m_referenceRows[kPedalStepRow];
    ids.clear();
    for (std::uint16_t i = 0; i < count; ++i)
        ids.push_back(reader.ReadU32());
}

void CLongPedalChunkData::ResolveReference(CScoreObject& object)
{
    if (auto* step = dynamic_cast<CLongPedalStepChunk*>(&object);
        step && m_referenceRows.size() > kPedalStepRow && HasPendingReference(kPedalStepRow, object.GetObjectId())) {
        // Step and line name each other in the stream, so the step may have linked itself already.
        // It is still claimed here and not passed on to the base, which looks for staff and
        // markers.
        if (!step->GetData())
            AddStep(*step);
        return;
    }
    CLongChunkData::ResolveReference(object);
}

bool CLongPedalChunkData::MarkCopyFromSelection()
{
    // Starts from a cleared mark and uses the root class directly, as the span's own version would
    // hand the clearing on to its markers.
    CScoreObject::SetCopyMark(false);
    if (IsSelected()) {
        for (CLongPedalStepChunk* step : m_steps)
            step->SetCopyMark(true);
        // A selected line without steps stays unmarked.
        if (!m_steps.empty())
            CScoreObject::SetCopyMark(true);
    }
    return IsCopyMarked();
}

void CLongPedalChunkData::Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                                const PasteOptions*, std::int32_t offset)
{
    IScorePathModel* score = MarkedLinePathModel(transaction, &target);
    if (!score)
        return;
    // The id is drawn beforehand, so the line can be looked up after the operation, whichever way
    // that was carried out.
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, target, kTag, id, m_nSubtype));
    auto* line = dynamic_cast<CLongPedalChunkData*>(target.FindLongChunkData(id));
    if (!line)
        return;
    line->CopyPropertiesFrom(transaction, *this);
    for (const CLongPedalStepChunk* step : std::vector<CLongPedalStepChunk*>(m_steps)) {
        if (!step->GetMeasure())
            continue;
        CMeasure* measure = associations.FindMeasure(step->GetMeasure()->GetObjectId(), step->GetPosition());
        std::int32_t position = offset + step->GetPosition();
        // The offset may push a step over one or more measures. With a right edge of 1000, a step
        // at 750 and an offset of 500 give 1250, which is 250 in the next measure; exactly 1000
        // stays where it is.
        while (measure && position > kMeasureRightEdge) {
            CMeasure* next = measure->GetNextSystemMeasure();
            // Past the staff's last measure the step stays at its end.
            if (!next) {
                position = kMeasureRightEdge;
                break;
            }
            position -= kMeasureRightEdge;
            measure = next;
        }
        // Steps whose source measure has no counterpart in the paste are left out.
        if (measure)
            InsertPedalStep(transaction, *measure, position, *line);
    }
    // Lets later parts of the paste find the new line under the old id.
    associations.Add(m_nId, line);
}

void CLongPedalChunkData::CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source)
{
    // Pitch and height are taken over, each as a step of its own when it differs. The kind is not:
    // Paste hands it to the create operation.
    if (GetBasePitch() != source.GetBasePitch())
        SetBasePitchEx(transaction, source.GetBasePitch());
    if (GetParam0() != source.GetParam0())
        SetParam0Ex(transaction, source.GetParam0());
}

bool CLongPedalChunkData::AttachMember(CChunk& member)
{
    auto* step = dynamic_cast<CLongPedalStepChunk*>(&member);
    // A step of another line must leave that one first; a step already in this line passes and
    // just causes a new sort and rebuild.
    if (!step || (step->GetData() && step->GetData() != this))
        return false;
    AddStep(*step);
    RebuildChunks();
    return true;
}

bool CLongPedalChunkData::DetachMember(CChunk& member)
{
    auto* step = dynamic_cast<CLongPedalStepChunk*>(&member);
    if (!step || std::find(m_steps.begin(), m_steps.end(), step) == m_steps.end())
        return false;
    // The rebuild has to follow, as the line may now end in an earlier measure and the lists per
    // piece still hold the step.
    RemoveStep(*step);
    RebuildChunks();
    return true;
}

std::unique_ptr<CLongChunk> CLongPedalChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CLongPedalChunk>(id);
}

// ---- Piece ------------------------------------------------------------------------------------

std::int32_t CLongPedalChunk::GetHandlePitch() const
{
    return m_pSpanData ? m_pSpanData->GetBasePitch() : CLongPedalChunkData::kDefaultBasePitch;
}

void CLongPedalChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    if (!m_pSpanData)
        return;
    const int index = pool.Allocate();
    // No box is left in the pool; the piece is then not laid out.
    if (index < 0)
        return;
    const std::int32_t left = args.xOffset + GetStartX();
    const std::int32_t base = m_pSpanData->GetBasePitch();
    // The box reaches from the base pitch to base plus height. With an offset of 1000 and an
    // extent of 40 to 240 it runs from 1040 to 1240.
    pool.GetAt(index).SetGeometry(this, left, base, args.xOffset + GetEndX(), base + m_pSpanData->GetParam0(), left);
    boxes.push_back(index);
}

void CLongPedalChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    // The piece has no handles of its own: the steps that UpdateGeometry assigned to it add
    // theirs, placed relative to this box.
    if (auto* line = dynamic_cast<CLongPedalChunkData*>(m_pSpanData))
        for (CLongPedalStepChunk* step : line->GetStepsOfPiece(*this))
            step->BuildHandles(pool, handles, box);
}

void CLongPedalChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    auto* line = dynamic_cast<CLongPedalChunkData*>(m_pSpanData);
    if (!line)
        return;
    const unsigned selected = line->IsSelected() ? chunkDrawSelected : 0u;
    context.BeginItemDraw(flags | selected, -1);
    std::vector<int> changes;
    // For the plain kind the list stays empty, and the bracket is drawn without marks at its
    // changes.
    if (line->GetSubtype() != CLongPedalChunkData::kKindPlain)
        for (const CLongPedalStepChunk* step : line->GetStepsOfPiece(*this))
            if (line->GetStepRole(*step) == PedalRole::change)
                changes.push_back(PedalStepX(*step) + (box.left - GetStartX()) - box.left);
    // Besides its own edges the piece passes on where the whole line begins and ends. The middle
    // one of pieces 100, 200 and 50 long, drawn from 500 to 700, gives 400 and 750.
    context.DrawPedalBracket(box.left - GetLengthBefore(), box.left, box.right, box.right + GetLengthAfter(),
                             line->GetBasePitch(), line->GetBasePitch() + line->GetParam0(), changes);
    context.EndItemDraw();
}

bool CLongPedalChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    const bool withChanges = m_pSpanData && m_pSpanData->GetSubtype() == CLongPedalChunkData::kKindWithChanges;
    if (extra & 1u)
        return true;
    // Delete mode takes the line with its own tools, and with no tool at all,
    // as it takes every other item.
    if ((mode & 0x40u) &&
        (tool == 0 || tool == CLongPedalChunkData::kToolPlain || tool == CLongPedalChunkData::kToolWithChanges))
        return true;
    // This answer is final, so a plain line refuses the tool for changes even when mode has 0x100
    // set as well.
    if ((mode & 0x10u) && tool == CLongPedalChunkData::kToolWithChanges)
        return withChanges;
    if (mode & 0x100u)
        return true;
    return (mode & 0x10u) && (mode & 0x10000u) && tool == 0;
}

int CLongPedalChunk::GetToolId(CChunkBox*)
{
    // A piece without data answers like a line with changes.
    return m_pSpanData && m_pSpanData->GetSubtype() == CLongPedalChunkData::kKindPlain
               ? CLongPedalChunkData::kToolPlain
               : CLongPedalChunkData::kToolWithChanges;
}

// ---- Steps --------------------------------------------------------------------------------------

CLongPedalStepChunk::~CLongPedalStepChunk()
{
    // The copies let go of the step first; otherwise their destructors would call
    // ForgetVisitingCopy and change m_copies while it is being worked through.
    for (CMeasureChunk* copy : m_copies)
        static_cast<CLongPedalStepVisitingChunk*>(copy)->ForgetOwner();
    DeletePedalCopies(m_copies);
}

CLongPedalChunkData* CLongPedalStepChunk::GetLine() const
{
    return dynamic_cast<CLongPedalChunkData*>(GetData());
}

void CLongPedalStepChunk::SetLine(CLongPedalChunkData* line)
{
    SetDataLink(line);
    // The step's role depends on the line it belongs to, so joining or leaving one changes its
    // events.
    RefreshControlEvents();
}

PedalRole CLongPedalStepChunk::GetRole() const
{
    const CLongPedalChunkData* line = GetLine();
    return line ? line->GetStepRole(*this) : PedalRole::none;
}

void CLongPedalStepChunk::UpdateVisitingSteps()
{
    // A copy made here gets this step as its owner and passes edits back to it.
    UpdatePedalCopies(*this, m_copies,
                      [this](ScoreId id) { return std::make_unique<CLongPedalStepVisitingChunk>(id, *this); });
}

void CLongPedalStepChunk::RefreshControlEvents()
{
    // Outside a measure there is nothing to bring up to date; AddStep and SortSteps may well meet
    // such steps while a score is being built.
    if (!GetMeasure())
        return;
    SyncPedalEvents(*this, *this);
    for (CMeasureChunk* copy : m_copies)
        SyncPedalEvents(*copy, *static_cast<CLongPedalStepVisitingChunk*>(copy));
}

void CLongPedalStepChunk::ForgetVisitingCopy(const CMeasureChunk& copy)
{
    std::erase(m_copies, &copy);
}

void CLongPedalStepChunk::SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int, int time)
{
    MovePedalItemToTime(*this, transaction, scoreSystem, time);
}

void CLongPedalStepChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    const auto* piece = dynamic_cast<const CLongChunk*>(box.GetOwner());
    const CLongPedalChunkData* line = GetLine();
    if (!piece || !line || !GetMeasure())
        return;
    // Moves the step's place in its measure to the page: with the box at 1040, the piece starting
    // at 40 and the step at 150, the handle is at 1150.
    const std::int32_t x = box.left - piece->GetStartX() + PedalStepX(*this);
    const std::int32_t base = line->GetBasePitch();
    const std::int32_t height = line->GetParam0();
    const auto add = [&](std::int32_t y, std::int32_t kind, std::int32_t role) {
        const int index = pool.Allocate();
        if (index < 0)
            return;
        pool.GetAt(index).Set(x, y, kind, this, role);
        handles.push_back(index);
    };
    // With base 10 and height 80 a change gets one handle at 50, while the first and last steps
    // get two, at 10 and 90.
    if (GetRole() == PedalRole::change) {
        add(base + height / 2, 2, kHandleMoves);
        return;
    }
    add(base, 3, kHandleMoves | kHandleBase);
    add(base + height, 3, kHandleMoves | kHandleTop);
}

void CLongPedalStepChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y,
                                        CEditTransaction& transaction)
{
    CLongPedalChunkData* line = GetLine();
    CMeasure* measure = GetMeasure();
    if (!line || !measure)
        return;
    // Moving the base leaves the height alone, so the other edge of the bracket moves along.
    if (handle.role & kHandleBase)
        line->SetBasePitchEx(transaction, y);
    // The height is measured from the base: with base 10, dragging the top to 70 gives 60. It
    // becomes negative when the top is dragged below the base value.
    if (handle.role & kHandleTop)
        line->SetParam0Ex(transaction, y - line->GetBasePitch());
    if (handle.role & kHandleMoves) {
        // Unlike a plain marker, a dragged step stays in its measure. If AdjustPosition refuses
        // the position, its corrected one is used.
        std::int32_t position = std::clamp(PageXToPosition(*measure, x), 0, kMeasureRightEdge);
        std::int32_t corrected = position;
        if (!AdjustPosition(position, &corrected, 0))
            position = corrected;
        if (position != GetPosition())
            SetPosition(&transaction, position);
        // Needed even when the position is the same, as pitch or height may have changed; it also
        // sorts the steps again if this one has passed a neighbour.
        line->RebuildChunks();
    }
}

bool CLongPedalStepChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    // Leaves the line first, so that the other steps take their new roles: without its last step,
    // a line of three has its former change as the up.
    if (CLongPedalChunkData* line = GetLine())
        line->RemoveMember(&transaction, *this);
    // Goes past CLongChunkEnd on purpose: its Delete would remove the whole span, while here one
    // step goes and the line stays.
    return CMeasureChunk::Delete(transaction, box);
}

bool CLongPedalStepChunk::AttachToMeasure(CMeasure* measure)
{
    const bool attached = CLongChunkEnd::AttachToMeasure(measure);
    // Runs after the base call, so the copies are worked out from the measure the step has now.
    UpdateVisitingSteps();
    return attached;
}

bool CLongPedalStepChunk::DetachFromMeasure(CMeasure* measure)
{
    const bool detached = CLongChunkEnd::DetachFromMeasure(measure);
    // If the step did not leave, its copies remain. Otherwise they forget their owner before they
    // are deleted, for the same reason as in the destructor.
    if (detached) {
        for (CMeasureChunk* copy : m_copies)
            static_cast<CLongPedalStepVisitingChunk*>(copy)->ForgetOwner();
        DeletePedalCopies(m_copies);
    }
    return detached;
}

void CLongPedalStepChunk::SetPositionRaw(std::int32_t position)
{
    CLongChunkEnd::SetPositionRaw(position);
    // The copies depend on the position, so they are brought up to date once the new one is
    // stored.
    UpdateVisitingSteps();
}

CLongPedalStepVisitingChunk::~CLongPedalStepVisitingChunk()
{
    // The owner is null when the step itself is deleting its copies; a copy that goes by other
    // means takes itself off the step's list.
    if (m_pOwner)
        m_pOwner->ForgetVisitingCopy(*this);
}

void CLongPedalStepVisitingChunk::SetControlValue(CEditTransaction& transaction, int index, int value)
{
    // A copy stores no value itself: the edit goes to the step it stands for, and without an owner
    // nothing happens.
    if (m_pOwner)
        m_pOwner->SetControlValue(transaction, index, value);
}

void CLongPedalStepVisitingChunk::SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int index,
                                                 int time)
{
    if (m_pOwner)
        m_pOwner->SetControlTime(transaction, scoreSystem, index, time);
}

// ---- Making lines and steps ---------------------------------------------------------------------

CLongPedalChunkData* CreatePedalLine(CEditTransaction& transaction, std::int32_t kind, CMeasure& firstMeasure,
                                     std::int32_t firstPosition, CMeasure& lastMeasure, std::int32_t lastPosition)
{
    // The line belongs to the staff of the first measure; without a staff or a score model nothing
    // is made.
    CStaff* staff = firstMeasure.GetStaff();
    IScorePathModel* score = MarkedLinePathModel(transaction, staff);
    if (!staff || !score)
        return nullptr;
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, *staff, CLongPedalChunkData::kTag, id, kind));
    auto* line = dynamic_cast<CLongPedalChunkData*>(staff->FindLongChunkData(id));
    if (!line)
        return nullptr;
    // The line must exist before its steps, since each one joins it as it is inserted.
    InsertPedalStep(transaction, firstMeasure, firstPosition, *line);
    InsertPedalStep(transaction, lastMeasure, lastPosition, *line);
    return line;
}

CLongPedalStepChunk* InsertPedalStep(CEditTransaction& transaction, CMeasure& measure, std::int32_t position,
                                     CLongPedalChunkData& line)
{
    IScorePathModel* score = MarkedLinePathModel(transaction, measure.GetStaff());
    if (!score)
        return nullptr;
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(
        std::make_unique<COpMeasureChunkIns>(*score, measure, CLongPedalStepChunk::kTag, position, id, 0));
    // Looked up by id, because the operation makes the step; if it is not there, the line is left
    // unchanged and the result is null.
    auto* step = dynamic_cast<CLongPedalStepChunk*>(measure.FindChunkById(id));
    if (step)
        line.AddMember(&transaction, *step);
    return step;
}

void RegisterPedalLineKind(CChunkTagTable& table)
{
    // No bracket tags for this kind: its markers are the steps, which have one tag of their own,
    // registered next.
    RegisterLongChunkKind(table, CLongPedalChunkData::kTag, &CreatePedalLineData, false);
    table.Register(CLongPedalStepChunk::kTag, &CreatePedalStep);
}

} // namespace jx
