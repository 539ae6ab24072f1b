/*
 * Keeps an arpeggio line on an event and joins lines of several events into a chain, linked both
 * ways by m_pUpper and m_pLower. Edits run as operations when the score is recording and otherwise
 * go straight to raw setters such as ConnectTo and SetPitchRange, which end in RefreshMidi so
 * playback gets the notes in range. Selection, deletion and drawing treat the chain as one. Ids
 * read from a record become links only in ResolveReference. No change may close the chain into a
 * ring, since the walks along it stop only at a null link.
 */
#include "Items/CArpeggioChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpArpeggio.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>
#include <climits>

namespace jx {

namespace {

// Row 2 of the record: the upper and the lower neighbour.
constexpr std::size_t kArpeggioUpperEntry = 0;
constexpr std::size_t kArpeggioLowerEntry = 1;

IScoreMidiLink* ArpeggioMidiLink(const CVerticalEventChunk* event)
{
    const CMeasure* measure = event ? event->GetMeasure() : nullptr;
    return ScoreMidiLink(measure ? measure->GetScore() : nullptr);
}

// The score the arpeggio's atoms address while a step is open; null where
// the change is made directly.
IScorePathModel* ArpeggioRecordingScore(const CEditTransaction& transaction, const CVerticalEventChunk* event)
{
    const CMeasure* measure = event ? event->GetMeasure() : nullptr;
    return measure ? transaction.RecordingScore(measure->GetScore()) : nullptr;
}

// Works in 64 bits and clamps, so an extreme pitch cannot wrap: 60 gives 15360, while 8388608
// would give 2^31 and is held at INT32_MAX.
std::int32_t ArpeggioClampPitchWord(std::int64_t pitch)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pitch * 256, INT32_MIN, INT32_MAX));
}

} // namespace

CArpeggioChunk::CArpeggioChunk(ScoreId id, int kind)
    : CChunk(kTag, id), m_nKind(kind), m_nPlayback(GetProgramInt(kOptionDefaultPlayback, kDefaultPlayback))
{
}

CArpeggioChunk::~CArpeggioChunk()
{
    // The event is kept aside, since the MIDI link is reached through it after m_pEvent is
    // cleared.
    CVerticalEventChunk* event = m_pEvent;
    m_pEvent = nullptr;
    if (CArpeggioChunk* upper = m_pUpper) {
        m_pUpper = nullptr;
        // Cleared before the refresh, because an end without a neighbour is again limited by its
        // own pitch range. The upper and lower neighbours are not joined to each other.
        upper->m_pLower = nullptr;
        upper->RefreshMidi();
    }
    if (CArpeggioChunk* lower = m_pLower) {
        m_pLower = nullptr;
        lower->m_pUpper = nullptr;
        lower->RefreshMidi();
    }
    if (IScoreMidiLink* link = ArpeggioMidiLink(event))
        link->RemovePartner(*this);
}

CArpeggioChunk* CArpeggioChunk::GetTopmost()
{
    // ConnectTo never closes a ring, so the walk ends.
    CArpeggioChunk* top = this;
    while (top->m_pUpper)
        top = top->m_pUpper;
    return top;
}

// ---- Editing ------------------------------------------------------------------------------------

CArpeggioChunk* CArpeggioChunk::Insert(CEditTransaction& transaction, CVerticalEventChunk& event, int kind)
{
    if (event.GetArpeggio())
        return nullptr;
    // The id is drawn first so that the lookup at the end finds the new arpeggio by it on both
    // routes, and gives null if none was made.
    const ScoreId id = transaction.NextId();
    if (IScorePathModel* score = ArpeggioRecordingScore(transaction, &event))
        transaction.Execute(std::make_unique<COpArpeggioIns>(*score, event, id, kind));
    else
        event.SetArpeggio(std::make_unique<CArpeggioChunk>(id, kind));
    return dynamic_cast<CArpeggioChunk*>(event.FindChild(id));
}

void CArpeggioChunk::DetachFromEvent(bool deleteAfter)
{
    CVerticalEventChunk* event = m_pEvent;
    // An empty note list is sent while the event still leads to the score.
    if (IScoreMidiLink* link = ArpeggioMidiLink(event))
        link->SyncArpeggio(*this, {}, m_nPlayback);
    if (!event)
        return;
    // Ownership moves here; with deleteAfter the arpeggio is destroyed when this returns, so
    // callers must not touch it afterwards.
    std::unique_ptr<CArpeggioChunk> self = event->TakeArpeggio();
    if (CMeasure* measure = event->GetMeasure())
        if (IScoreMidiLink* link = ArpeggioMidiLink(event))
            link->InvalidateMeasure(*measure);
    if (!deleteAfter)
        self.release();   // the caller keeps the arpeggio alive
}

bool CArpeggioChunk::Connect(CEditTransaction& transaction, CArpeggioChunk& lower)
{
    if (IScorePathModel* score = ArpeggioRecordingScore(transaction, m_pEvent))
        return transaction.Execute(std::make_unique<COpArpeggioConnect>(*score, *this, lower, true));
    ConnectTo(&lower, true);
    return true;
}

bool CArpeggioChunk::Disconnect(CEditTransaction& transaction, CArpeggioChunk& neighbour)
{
    // The neighbour may be on either side, but the link is cut from its upper end, so the pair is
    // sorted first. A chunk that is no direct neighbour gives false.
    CArpeggioChunk* upper = nullptr;
    CArpeggioChunk* lower = nullptr;
    if (&neighbour == m_pUpper) {
        upper = &neighbour;
        lower = this;
    } else if (&neighbour == m_pLower) {
        upper = this;
        lower = &neighbour;
    } else {
        return false;
    }
    if (IScorePathModel* score = ArpeggioRecordingScore(transaction, m_pEvent))
        return transaction.Execute(std::make_unique<COpArpeggioConnect>(*score, *upper, *lower, false));
    upper->ConnectTo(nullptr, true);
    return true;
}

// Sets the link to the member below, or cuts it with null. With bothSides the far ends are mended
// too: given A-B and C-D, A.ConnectTo(D) leaves A-D and frees B and C. Without it just this
// member's pointer changes and the other end is the caller's concern.
void CArpeggioChunk::ConnectTo(CArpeggioChunk* lower, bool bothSides)
{
    if (lower == m_pLower)
        return;
    // A member above this one would close the chain into a ring.
    for (const CArpeggioChunk* above = this; above; above = above->m_pUpper)
        if (above == lower)
            return;
    if (bothSides && m_pLower) {
        CArpeggioChunk* former = m_pLower;
        if (former->m_pUpper == this) {
            former->m_pUpper = nullptr;
            former->RefreshMidi();
        }
    }
    m_pLower = lower;
    if (bothSides && lower && lower->m_pUpper != this) {
        // The new lower leaves a chain it was in.
        if (CArpeggioChunk* previous = lower->m_pUpper; previous && previous->m_pLower == lower) {
            previous->m_pLower = nullptr;
            previous->RefreshMidi();
        }
        lower->m_pUpper = this;
        lower->RefreshMidi();
    }
    // Last, because the notes chosen depend on the links just set.
    RefreshMidi();
}

bool CArpeggioChunk::ChangePitches(CEditTransaction& transaction, std::int32_t top, std::int32_t bottom)
{
    if (IScorePathModel* score = ArpeggioRecordingScore(transaction, m_pEvent))
        return transaction.Execute(std::make_unique<COpArpeggioChangePitches>(*score, *this, top, bottom));
    SetPitchRange(top, bottom);
    return true;
}

void CArpeggioChunk::SetPitchRange(std::int32_t top, std::int32_t bottom)
{
    m_nTop = top;
    m_nBottom = bottom;
    RefreshMidi();
}

bool CArpeggioChunk::SetPlayback(CEditTransaction& transaction, int value)
{
    // Kept to one byte as in the record: 300 becomes 44.
    const int stored = static_cast<std::uint8_t>(value);
    if (IScorePathModel* score = ArpeggioRecordingScore(transaction, m_pEvent))
        return transaction.Execute(std::make_unique<COpArpeggioProperty>(*score, *this, stored));
    SetPlaybackRaw(stored);
    return true;
}

void CArpeggioChunk::SetPlaybackRaw(int value)
{
    m_nPlayback = value;
    // Each walk spreads the value outward and stops at the first member that has it already.
    for (CArpeggioChunk* up = m_pUpper; up && up->m_nPlayback != value; up = up->m_pUpper)
        up->m_nPlayback = value;
    for (CArpeggioChunk* down = m_pLower; down && down->m_nPlayback != value; down = down->m_pLower)
        down->m_nPlayback = value;
    for (CArpeggioChunk* member = GetTopmost(); member; member = member->m_pLower)
        member->RefreshMidi();
}

void CArpeggioChunk::RefreshMidi()
{
    IScoreMidiLink* link = ArpeggioMidiLink(m_pEvent);
    if (!link)
        return;
    std::vector<CScoreObject*> notes;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        const auto* chord = dynamic_cast<const CStemChunk*>(m_pEvent->GetVoice(slot));
        if (!chord)
            continue;
        for (const auto& note : chord->GetNotes()) {
            // With range 60 to 72 and no neighbours, notes 60 and 72 are both taken; with a lower
            // neighbour, 55 is taken as well.
            const std::int32_t pitch = note->GetPitch();
            // The inner ends of a chain are open: the members meet there.
            if ((m_pUpper || pitch <= m_nTop) && (m_pLower || pitch >= m_nBottom))
                notes.push_back(note.get());
        }
    }
    link->SyncArpeggio(*this, notes, m_nPlayback);
}

// Asks the neighbours' events on the chosen sides, not this member's own, whether they can take
// the position.
bool CArpeggioChunk::AcceptsPosition(std::int32_t position, bool up, bool down) const
{
    // AdjustPosition needs a place to put its result; just the yes or no counts here. A member
    // without an event does not object.
    const auto accepts = [position](CVerticalEventChunk* event) {
        std::int32_t adjusted = position;
        return !event || event->AdjustPosition(position, &adjusted, 0);
    };
    if (up)
        for (const CArpeggioChunk* member = m_pUpper; member; member = member->m_pUpper)
            if (!accepts(member->m_pEvent))
                return false;
    if (down)
        for (const CArpeggioChunk* member = m_pLower; member; member = member->m_pLower)
            if (!accepts(member->m_pEvent))
                return false;
    return true;
}

bool CArpeggioChunk::MoveChain(CEditTransaction* transaction, std::int32_t position, bool up, bool down)
{
    bool moved = true;
    // The members' events move on their own: each would move the chain again.
    const auto move = [&](CVerticalEventChunk* event) {
        // The qualified call skips the event's override, and an event already in place is left
        // alone.
        if (event && event->GetPosition() != position)
            moved = event->CMeasureChunk::SetPosition(transaction, position);
    };
    if (up)
        for (CArpeggioChunk* member = m_pUpper; member; member = member->m_pUpper)
            move(member->m_pEvent);
    if (down)
        for (CArpeggioChunk* member = m_pLower; member; member = member->m_pLower)
            move(member->m_pEvent);
    return moved;
}

std::int32_t CArpeggioChunk::GetChainLeftExtent(bool up, bool down) const
{
    const auto extent = [](const CArpeggioChunk& member) {
        return member.m_pEvent ? member.m_pEvent->GetMaxLeftExtent() + 2 : 2;
    };
    std::int32_t largest = extent(*this);
    if (up)
        for (const CArpeggioChunk* member = m_pUpper; member; member = member->m_pUpper)
            largest = std::max(largest, extent(*member));
    if (down)
        for (const CArpeggioChunk* member = m_pLower; member; member = member->m_pLower)
            largest = std::max(largest, extent(*member));
    return largest;
}

CArpeggioChunk* CArpeggioChunk::PasteInto(CVerticalEventChunk& target, CEditTransaction& transaction,
                                          CPasteAssociationsMap& associations)
{
    CArpeggioChunk* pasted = Insert(transaction, target, m_nKind);
    if (!pasted)
        return nullptr;
    pasted->ChangePitches(transaction, m_nTop, m_nBottom);
    // Set while the copy has no neighbours, so the value does not spread yet.
    pasted->SetPlayback(transaction, m_nPlayback);
    // Entered before the neighbours are looked up: whichever of two linked members is pasted
    // second finds the first and makes the link.
    associations.Add(GetObjectId(), pasted);
    // Only neighbours pasted too are joined: a member pasted alone stands alone.
    if (m_pUpper)
        if (auto* upper = dynamic_cast<CArpeggioChunk*>(associations.Find(m_pUpper->GetObjectId())))
            upper->Connect(transaction, *pasted);
    if (m_pLower)
        if (auto* lower = dynamic_cast<CArpeggioChunk*>(associations.Find(m_pLower->GetObjectId())))
            pasted->Connect(transaction, *lower);
    return pasted;
}

// ---- Chunk --------------------------------------------------------------------------------------

void CArpeggioChunk::Select()
{
    CChunk::Select();
    // Calls the base version on each other member; the override would walk the chain again from
    // every one.
    for (CArpeggioChunk* member = GetTopmost(); member; member = member->m_pLower)
        if (!member->IsSelected())
            member->CChunk::Select();
}

void CArpeggioChunk::Deselect()
{
    CChunk::Deselect();
    for (CArpeggioChunk* member = GetTopmost(); member; member = member->m_pLower)
        if (member->IsSelected())
            member->CChunk::Deselect();
}

void CArpeggioChunk::InitReferenceRows()
{
    CChunk::InitReferenceRows();
    // Read indexes these entries directly, so the rows need their full size by then: one event in
    // row 0, two neighbours in row 2.
    m_referenceRows[0].assign(1, kNoScoreId);
    m_referenceRows[2].assign(2, kNoScoreId);
}

void CArpeggioChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    m_referenceRows[0][0] = reader.ReadU32();
    m_referenceRows[2][kArpeggioUpperEntry] = reader.ReadU32();
    m_referenceRows[2][kArpeggioLowerEntry] = reader.ReadU32();
    m_nKind = reader.ReadU8();
    m_nTop = static_cast<std::int32_t>(reader.ReadU32());
    m_nBottom = static_cast<std::int32_t>(reader.ReadU32());
    m_nPlayback = reader.ReadU8();
}

void CArpeggioChunk::WriteBody(CLnfWriter& writer, bool)
{
    // A missing event or neighbour is stored as kNoScoreId, and the fields take 22 bytes in all:
    // three ids, two pitches and two single bytes.
    writer.WriteU32(m_pEvent ? m_pEvent->GetId() : kNoScoreId);
    writer.WriteU32(m_pUpper ? m_pUpper->GetId() : kNoScoreId);
    writer.WriteU32(m_pLower ? m_pLower->GetId() : kNoScoreId);
    writer.WriteU8(static_cast<std::uint8_t>(m_nKind));
    writer.WriteU32(static_cast<std::uint32_t>(m_nTop));
    writer.WriteU32(static_cast<std::uint32_t>(m_nBottom));
    writer.WriteU8(static_cast<std::uint8_t>(m_nPlayback));
}

void CArpeggioChunk::ResolveReference(CScoreObject& object)
{
    if (m_referenceRows.size() < 3)
        return;
    const ScoreId id = object.GetObjectId();
    auto* arpeggio = dynamic_cast<CArpeggioChunk*>(&object);
    if (!arpeggio || arpeggio == this)
        return;
    // Each link is made from both ends alike, so a chain read back is whole;
    // a damaged record that would close a ring or steal a link is left out.
    const auto above = [](const CArpeggioChunk* from, const CArpeggioChunk* wanted) {
        for (const CArpeggioChunk* p = from; p; p = p->m_pUpper)
            if (p == wanted)
                return true;
        return false;
    };
    const auto below = [](const CArpeggioChunk* from, const CArpeggioChunk* wanted) {
        for (const CArpeggioChunk* p = from; p; p = p->m_pLower)
            if (p == wanted)
                return true;
        return false;
    };
    if (!HasPendingReference(2, id))
        return;
    // Both ends must be free and the walks must not meet the other member. If A is already above
    // B, a record of A naming B as its upper is refused, as going up from B reaches A.
    if (m_referenceRows[2][kArpeggioUpperEntry] == id && !m_pUpper && !arpeggio->m_pLower
        && !above(arpeggio, this) && !below(this, arpeggio)) {
        // Both pointers are set at once, so the partner's own record finds its place taken and
        // changes nothing.
        m_pUpper = arpeggio;
        arpeggio->m_pLower = this;
    } else if (m_referenceRows[2][kArpeggioLowerEntry] == id && !m_pLower && !arpeggio->m_pUpper
               && !below(arpeggio, this) && !above(this, arpeggio)) {
        m_pLower = arpeggio;
        arpeggio->m_pUpper = this;
    }
}

void CArpeggioChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    if (!m_pEvent)
        return;
    const int index = pool.Allocate();
    if (index < 0)
        return;
    const std::int32_t x = args.xOffset + m_pEvent->GetPageX();
    // The widest extent of the whole chain, so its members stand equally far left of their events.
    const std::int32_t c = GetChainLeftExtent(true, true);
    const std::int32_t w = args.staffSpace * 9 / 8;
    // With staff space 32, c = 6 and x = 1000, w is 36 and e is 54, so the box runs from 910 to
    // 946.
    const std::int32_t e = w * c / 4;
    // One is added and taken away in 64 bits, so the step cannot overflow before the clamp.
    pool.GetAt(index).SetGeometry(this, x - w - e, ArpeggioClampPitchWord(std::int64_t{m_nTop} + 1), x - e,
                                  ArpeggioClampPitchWord(std::int64_t{m_nBottom} - 1), x - e);
    boxes.push_back(index);
}

void CArpeggioChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    const std::int32_t x = (box.left + box.right) / 2;
    const auto add = [&](std::int32_t pitch, int role) {
        const int index = pool.Allocate();
        if (index < 0)
            return;
        pool.GetAt(index).Set(x, pitch, 1, this, role);
        handles.push_back(index);
    };
    // Only the outer ends of a chain get handles, so the middle one of three members has none.
    if (!m_pUpper)
        add(ArpeggioClampPitchWord(m_nTop), 0);
    if (!m_pLower)
        add(ArpeggioClampPitchWord(m_nBottom), 1);
}

void CArpeggioChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t, std::int32_t y, CEditTransaction& transaction)
{
    // Turns the pitch word back into a pitch: 15488 gives 60.
    const std::int32_t pitch = y >> 8;
    // The other end is pushed along so top never falls below bottom: with 60 to 72, dragging the
    // top to 55 gives 55 to 55.
    if (handle.role == 0)
        ChangePitches(transaction, pitch, std::min(m_nBottom, pitch));
    else if (handle.role == 1)
        ChangePitches(transaction, std::max(pitch, m_nTop), pitch);
}

void CArpeggioChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter)
{
    // With parameter 0 a member above the lowest draws nothing; otherwise the call is handed down
    // until the lowest.
    if (m_pLower) {
        // The lowest member draws the whole chain.
        if (parameter != 0)
            if (CChunkBox* lowerBox = m_pLower->GetFirstBox())
                m_pLower->Draw(context, *lowerBox, flags, parameter);
        return;
    }
    CArpeggioChunk* top = GetTopmost();
    CChunkBox* topBox = top->GetFirstBox();
    if (!topBox)
        topBox = &box;
    context.BeginItemDraw(flags | (m_pUpper ? chunkDrawOnStrip : 0u), -1);
    // Pitch words grow upwards, so the line runs from the greater edge of the top box to the
    // lesser edge of this one.
    context.DrawArpeggioLine(box.right, topBox->GetStrip(), std::max(topBox->top, topBox->bottom), box.GetStrip(),
                             std::min(box.top, box.bottom), m_nKind == kKindArrowDown);
    context.EndItemDraw();
}

bool CArpeggioChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    transaction.Begin(kIdsDeleteArpeggio);
    IScorePathModel* score = ArpeggioRecordingScore(transaction, m_pEvent);
    if (score && transaction.GetHistory()) {
        // Undo makes a default arpeggio: these give back its range and spread.
        transaction.Execute(std::make_unique<COpArpeggioChangePitches>(*score, *this, m_nTop, m_nBottom));
        transaction.Execute(std::make_unique<COpArpeggioProperty>(*score, *this, kDefaultPlayback));
    }
    // Disconnecting comes first so the neighbour's own Delete does not come back here. Deleting B
    // in A-B-C removes A, then C, then B, with A and C each in a Begin and End nested in this one.
    if (CArpeggioChunk* upper = m_pUpper) {
        Disconnect(transaction, *upper);
        upper->Delete(transaction, nullptr);
    }
    if (CArpeggioChunk* lower = m_pLower) {
        Disconnect(transaction, *lower);
        lower->Delete(transaction, nullptr);
    }
    if (score)
        transaction.Execute(std::make_unique<COpArpeggioDel>(*score, *this));
    else
        DetachFromEvent(true);
    // On the direct route this object may already be destroyed, so nothing but the transaction is
    // used from here.
    transaction.End();
    return true;
}

bool CArpeggioChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    return (extra & 2) != 0 || ((mode & 0x40) && (tool == kToolId || tool == 0))
        || (mode & (0x100 | 0x100000)) != 0 || ((mode & 0x10010) == 0x10010 && tool == 0);
}

} // namespace jx
