/*
 * Holds what stands at one position of a measure: four voice slots, an optional arpeggio, lyric
 * lines and a grace kind. Loading takes two stages: Read keeps the children's ids in reference row
 * 2, and AdoptVoices later exchanges them for the objects. A chord or rest put in a slot learns
 * its event and slot through VoicePlaced. Most edits have two paths, a recorded step run by the
 * transaction and a direct change when nothing can be recorded. The visiting events are owned by
 * the measures of the neighbouring staves; this event holds plain pointers to them, so both sides
 * have to be unlinked when either goes.
 */
#include "Items/CVerticalEventChunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CReadObjects.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CDurationChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/COpVerticalEvent.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Items/CVisitingVe.h"
#include "Items/CVoiceSpacer.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace jx {

namespace {
// Row 2: the four voice ids, then the arpeggio's.
constexpr std::size_t kEventArpeggioEntry = 4;
} // namespace

CVerticalEventChunk::CVerticalEventChunk(ScoreId id) : CVeBaseChunk(id, kTag) {}

CVerticalEventChunk::~CVerticalEventChunk()
{
    // Unlinked first: the arpeggio's destructor must not reach back here.
    TakeArpeggio();
    // The visiting events belong to other measures and can outlive this event, so they have to
    // drop their pointer back to it.
    for (CVisitingVe* visiting : {m_pVisitingAbove, m_pVisitingBelow})
        if (visiting)
            visiting->ForgetVisitedEvent();
    SetDynamics(nullptr);
    // The loop runs over a copy, so a line that takes itself out of m_tempoLines during DropMember
    // does not invalidate the iteration.
    const std::vector<IMemberSpanData*> lines = m_tempoLines;
    for (IMemberSpanData* line : lines)
        line->DropMember(*this);
}

void CVerticalEventChunk::AddTempoLine(IMemberSpanData& line)
{
    // The line is listed before it is told, so its callback already finds the event holding it.
    // RemoveTempoLine mirrors this: the entry is gone before OnMemberRemoved runs.
    m_tempoLines.push_back(&line);
    line.OnMemberAdded(*this);
}

void CVerticalEventChunk::RemoveTempoLine(IMemberSpanData& line)
{
    m_tempoLines.erase(std::remove(m_tempoLines.begin(), m_tempoLines.end(), &line), m_tempoLines.end());
    line.OnMemberRemoved(*this);
}

void CVerticalEventChunk::InitReferenceRows()
{
    CMeasureChunk::InitReferenceRows();
    // Five entries: 0 to 3 for the voices, 4 for the arpeggio. Read stores into them by index
    // without resizing, so the row must have this length beforehand.
    m_referenceRows[2].assign(kEventArpeggioEntry + 1, kNoScoreId);
}

void CVerticalEventChunk::Read(CLnfReader& reader)
{
    // The order of fields has to match WriteBody: the base's part, the grace byte, five ids, the
    // line count in one byte, then the lines.
    CMeasureChunk::Read(reader);
    m_nGrace = reader.ReadU8();
    for (std::size_t slot = 0; slot <= kEventArpeggioEntry; ++slot)
        m_referenceRows[2][slot] = reader.ReadU32();
    const int count = reader.ReadU8();
    m_lyrics.assign(static_cast<std::size_t>(count), CLyricLine());
    for (CLyricLine& line : m_lyrics)
        line.Read(reader);
}

void CVerticalEventChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureChunk::WriteBody(writer, selectedOnly);
    writer.WriteU8(m_nGrace);
    for (const auto& voice : m_voices) {
        // In a selected-only write an unmarked voice leaves kNoScoreId in its place. The other ids
        // keep their slot numbers, and AdoptVoices skips the gap.
        const bool written = voice && (!selectedOnly || voice->IsCopyMarked());
        writer.WriteU32(written ? voice->GetId() : kNoScoreId);
    }
    // The arpeggio's id is written whatever the mode.
    writer.WriteU32(GetArpeggio() ? GetArpeggio()->GetId() : kNoScoreId);
    writer.WriteU8(static_cast<std::uint8_t>(m_lyrics.size()));
    for (const CLyricLine& line : m_lyrics)
        line.Write(writer);
}

void CVerticalEventChunk::WriteChildren(CLnfWriter& writer, bool selectedOnly)
{
    for (const auto& voice : m_voices)
        if (voice)
            WriteChild(writer, *voice, selectedOnly);
    if (m_pArpeggioChunk)
        WriteChild(writer, *m_pArpeggioChunk, selectedOnly);
}

// On true the event has been deleted, so the caller must not touch it again. The removal is not
// recorded: the transaction is ignored and the measure gets null.
bool CVerticalEventChunk::DropIfEmpty(CEditTransaction*)
{
    CMeasure* measure = GetMeasure();
    if (HasContent() || !measure)
        return false;
    measure->RemoveChunk(*this, true, nullptr);   // deletes the event
    return true;
}

void CVerticalEventChunk::Collect(std::vector<CScoreObject*>& objects)
{
    for (const auto& voice : m_voices)
        if (voice)
            voice->Collect(objects);
    if (m_pArpeggioChunk)
        m_pArpeggioChunk->Collect(objects);
    CMeasureChunk::Collect(objects);
}

// Only voices count. An event left with nothing but lyrics or an arpeggio has no content, and
// DropIfEmpty removes it.
bool CVerticalEventChunk::HasContent() const
{
    for (const auto& voice : m_voices)
        if (voice)
            return true;
    return false;
}

CChunk* CVerticalEventChunk::FindChild(ScoreId id)
{
    for (const auto& voice : m_voices)
        if (voice && voice->GetId() == id)
            return voice.get();
    if (m_pArpeggioChunk && m_pArpeggioChunk->GetId() == id)
        return m_pArpeggioChunk.get();
    return nullptr;
}

void CVerticalEventChunk::Deselect()
{
    for (const auto& voice : m_voices)
        if (voice)
            voice->Deselect();
    if (m_pArpeggioChunk)
        m_pArpeggioChunk->Deselect();
    CMeasureChunk::Deselect();
}

void CVerticalEventChunk::SetCopyMark(bool marked)
{
    CMeasureChunk::SetCopyMark(marked);
    for (const auto& voice : m_voices)
        if (voice)
            voice->SetCopyMark(marked);
    if (m_pArpeggioChunk)
        m_pArpeggioChunk->SetCopyMark(marked);
}

bool CVerticalEventChunk::MarkCopyFromSelection()
{
    bool marked = false;
    for (const auto& voice : m_voices)
        if (voice && voice->MarkCopyFromSelection())
            marked = true;
    // The arpeggio marks itself, but its result is not counted: with only the arpeggio selected
    // the event stays unmarked and false is returned.
    if (m_pArpeggioChunk)
        m_pArpeggioChunk->MarkCopyFromSelection();
    CMeasureChunk::SetCopyMark(marked);
    return marked;
}

// Tag 0 accepts a voice of any kind. The arpeggio is not looked at, so a selected arpeggio alone
// gives false here and in IsSelectedOrChild.
bool CVerticalEventChunk::IsSelectedPart(std::uint32_t tag) const
{
    for (const auto& voice : m_voices)
        if (voice && (tag == 0 || voice->GetTag() == tag) && voice->IsSelected())
            return true;
    return false;
}

bool CVerticalEventChunk::IsSelectedOrChild() const
{
    return IsSelectedPart(0);
}

void CVerticalEventChunk::UnhighlightAll()
{
    CMeasureChunk::UnhighlightAll();
    for (const auto& voice : m_voices)
        if (voice)
            voice->Unhighlight();
    if (m_pArpeggioChunk)
        m_pArpeggioChunk->Unhighlight();
}

void CVerticalEventChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter)
{
    // A zero low byte in the parameter suppresses the whole event, whatever the higher bits hold.
    if ((parameter & 0xFF) == 0)
        return;
    // Bit 2 brings bit 4 along for the voices: flags 3 become 7, while flags 1 stay 1.
    const unsigned voiceFlags = (flags & 2u) ? flags | 4u : flags;
    for (const auto& voice : m_voices)
        if (voice)
            voice->Draw(context, box, voiceFlags, parameter);
}

int CVerticalEventChunk::GetToolId(CChunkBox*)
{
    return 0;
}

// ---- Voices ---------------------------------------------------------------------------------

CChunk* CVerticalEventChunk::GetVoice(int slot) const
{
    // A slot outside 0 to 3 reads as null, like an empty one. The event keeps ownership of what is
    // returned.
    return slot >= 0 && slot < kEventVoiceSlots ? m_voices[static_cast<std::size_t>(slot)].get() : nullptr;
}

// Null back means the chunk was taken over (or was null itself); otherwise the caller gets it back
// and still owns it. Slot -1 asks for the first free slot and receives its number: with slots 0
// and 1 filled it becomes 2.
std::unique_ptr<CChunk> CVerticalEventChunk::RegisterVoice(std::unique_ptr<CChunk> chunk, int& slot)
{
    if (!chunk)
        return nullptr;
    if (slot == -1) {
        const int free = FindFreeVoice();
        if (free < 0)
            return chunk;
        slot = free;
    }
    if (!IsVoiceFree(slot))
        return chunk;
    // The slot is filled before VoicePlaced runs, since that looks the chunk up by its slot.
    m_voices[static_cast<std::size_t>(slot)] = std::move(chunk);
    VoicePlaced(slot);
    RefreshArpeggio();
    // The voices stand side by side again, as a loaded score has them.
    CVoiceSpacer(*this).PlaceVoices();
    return nullptr;
}

std::unique_ptr<CChunk> CVerticalEventChunk::UnregisterVoice(CChunk& chunk)
{
    for (auto& voice : m_voices) {
        if (voice.get() == &chunk) {
            // The move empties the slot first, so the arpeggio and the spacer work with the
            // remaining voices only. Those keep their slot numbers; nothing closes the gap.
            std::unique_ptr<CChunk> taken = std::move(voice);
            RefreshArpeggio();
            CVoiceSpacer(*this).PlaceVoices();
            return taken;
        }
    }
    return nullptr;
}

int CVerticalEventChunk::FindFreeVoice() const
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (!m_voices[static_cast<std::size_t>(slot)])
            return slot;
    return -1;
}

// An impossible slot counts as not free, so RegisterVoice hands the chunk back for a slot such as
// 4 or -2 instead of indexing outside the array.
bool CVerticalEventChunk::IsVoiceFree(int slot) const
{
    return slot >= 0 && slot < kEventVoiceSlots && !m_voices[static_cast<std::size_t>(slot)];
}

int CVerticalEventChunk::CountVoices() const
{
    int count = 0;
    for (const auto& voice : m_voices)
        if (voice)
            ++count;
    return count;
}

void CVerticalEventChunk::AdoptVoices(CReadObjects& objects)
{
    // Rows of another shape come from no normal record, and then nothing is adopted, the arpeggio
    // included.
    if (m_referenceRows.size() != 3 || m_referenceRows[2].size() < kEventVoiceSlots)
        return;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        const ScoreId id = m_referenceRows[2][static_cast<std::size_t>(slot)];
        // A slot already filled keeps its voice, so a second run does not replace anything.
        if (id == kNoScoreId || !IsVoiceFree(slot))
            continue;
        // Voice items are never measure items (nor this event itself); a
        // chord or rest, nearly every one, is known without a cast.
        std::unique_ptr<CChunk> chunk = objects.Take<CChunk>(
            id, [](CChunk& item) { return item.ToDurationChunk() || !dynamic_cast<CMeasureChunk*>(&item); });
        if (!chunk)
            continue;
        CChunk* voice = chunk.get();
        // RegisterVoice takes the slot by reference and may write to it, so it gets a copy and the
        // loop counter stays untouched.
        int wanted = slot;
        RegisterVoice(std::move(chunk), wanted);
        // The raw pointer is compared before it is used: a refused chunk has been destroyed along
        // with the ignored return value. Only a voice that really landed in the slot goes on to
        // fetch its own children.
        if (GetVoice(slot) == voice)
            voice->AdoptChildren(objects);
    }
    // The arpeggio the record names, when it is one.
    const ScoreId arpeggioId = m_referenceRows[2].size() > kEventArpeggioEntry
        ? m_referenceRows[2][kEventArpeggioEntry]
        : kNoScoreId;
    // An arpeggio already attached is kept, and the one named by the record is then not taken from
    // the read objects.
    if (arpeggioId == kNoScoreId || m_pArpeggioChunk)
        return;
    if (auto arpeggio = objects.Take<CArpeggioChunk>(arpeggioId, [](CArpeggioChunk&) { return true; }))
        SetArpeggio(std::move(arpeggio));
}

// order[i] names the old slot whose voice moves to slot i: {2, 0, 1, 3} brings the third voice to
// the front and shifts the first two back by one. An order such as {0, 0, 1, 2} changes nothing.
void CVerticalEventChunk::ReorderVoices(const std::array<int, kEventVoiceSlots>& order)
{
    // Only a permutation of the four slots keeps every item exactly once.
    std::array<bool, kEventVoiceSlots> seen{};
    for (int from : order) {
        if (from < 0 || from >= kEventVoiceSlots || seen[static_cast<std::size_t>(from)])
            return;
        seen[static_cast<std::size_t>(from)] = true;
    }
    // All voices are moved out before any is put back; moving them within one array would
    // overwrite a voice that is still to be moved.
    std::array<std::unique_ptr<CChunk>, kEventVoiceSlots> old = std::move(m_voices);
    for (std::size_t i = 0; i < old.size(); ++i)
        m_voices[i] = std::move(old[static_cast<std::size_t>(order[i])]);
    // The chunks are told their slots only when the whole order is in place, so none of them sees
    // a half-sorted event.
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        VoicePlaced(slot);
    if (CMeasure* measure = GetMeasure(); measure && measure->GetSystem())
        measure->GetSystem()->RecalcTimes();
}

// ---- Inserting and deleting -------------------------------------------------------------------

CVerticalEventChunk* CVerticalEventChunk::Insert(CEditTransaction& transaction, CMeasure& measure,
                                                 std::int32_t position)
{
    // The id is drawn ahead of the branch, because the new event is looked up by it below,
    // whichever way it was made.
    const ScoreId id = transaction.NextId();
    IScorePathModel* score = transaction.PathScore(measure.GetScore());
    // Recording needs both an open step and a score the operation can address. Otherwise the
    // operation's static Apply makes the event at once, without a step to undo.
    if (transaction.IsStepOpen() && score) {
        transaction.Execute(std::make_unique<COpMeasureChunkIns>(*score, measure, kTag, position, id, 0));
    } else {
        const CScoreDocumentCore* document = transaction.GetDocument();
        COpMeasureChunkIns::Apply(measure, kTag, position, id,
                                  document ? document->GetTagTable() : CChunkTagTable::GetScoreTable());
    }
    // The result is null when no event with this id stands in the measure, so callers have to
    // check it.
    return dynamic_cast<CVerticalEventChunk*>(measure.FindChunkById(id));
}

// ---- Lyrics ---------------------------------------------------------------------------------

CLyricLine CVerticalEventChunk::GetLyric(std::size_t k) const
{
    // A line past the end reads as a default one, so callers need not know how many lines are
    // stored. The result is a copy; changing it does not change the event.
    return k < m_lyrics.size() ? m_lyrics[k] : CLyricLine();
}

int CVerticalEventChunk::CountLyrics() const
{
    int count = 0;
    for (const CLyricLine& line : m_lyrics)
        if (!line.m_bEmpty)
            ++count;
    return count;
}

void CVerticalEventChunk::SetLyric(const CLyricLine& line, std::size_t k)
{
    // An empty line past the end needs no storage. A filled one grows the list: with one line
    // stored, setting k = 3 gives four, the two between being default lines.
    if (k >= m_lyrics.size()) {
        if (line.m_bEmpty)
            return;
        m_lyrics.resize(k + 1);
    }
    m_lyrics[k] = line;
    if (line.m_bEmpty)
        TrimLyrics();
    // Only the first verse is played as MIDI lyrics.
    if (k == 0 && GetMeasure())
        if (IScoreMidiLink* link = GetMidiLink(*GetMeasure()))
            link->InvalidateMeasure(*GetMeasure());
}

void CVerticalEventChunk::TrimLyrics()
{
    while (!m_lyrics.empty() && m_lyrics.back().m_bEmpty)
        m_lyrics.pop_back();
}

void CVerticalEventChunk::SetLyricStep(CEditTransaction& transaction, std::size_t k, const CLyricLine& line)
{
    IScorePathModel* score = GetPathModel(transaction);
    // Without a path model there is nothing to address a step with, so the line is set directly.
    if (!score) {
        SetLyric(line, k);
        return;
    }
    transaction.Begin(kIdsSetLyric);
    transaction.Execute(std::make_unique<COpVeLyric>(*score, *this, k, line));
    transaction.End();
}

void CVerticalEventChunk::InsertLyricLine(CEditTransaction& transaction, std::size_t k)
{
    for (std::size_t j = m_lyrics.size(); j-- > k;) {
        CLyricLine moved = m_lyrics[j];
        moved.m_nVerse = static_cast<std::int32_t>(j + 1);
        SetLyricStep(transaction, j + 1, moved);
    }
    SetLyricStep(transaction, k, CLyricLine());
}

void CVerticalEventChunk::DeleteLyricLine(CEditTransaction& transaction, std::size_t k)
{
    // The old lines: setting an empty line may trim the vector on the way.
    const std::vector<CLyricLine> old = m_lyrics;
    const std::size_t count = old.size();
    if (k >= count)
        return;
    for (std::size_t j = count; j-- > k;) {
        CLyricLine moved = j + 1 < count ? old[j + 1] : CLyricLine();
        if (!moved.m_bEmpty)
            moved.m_nVerse = static_cast<std::int32_t>(j);
        SetLyricStep(transaction, j, moved);
    }
}

// ---- Layout and editing -------------------------------------------------------------------

void CVerticalEventChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    // The event's box is allocated first, as the voices need its index in their layout arguments,
    // but it is listed last, after the boxes they add. With the pool exhausted the event and its
    // children get no layout at all.
    const int index = pool.Allocate();
    if (index < 0)
        return;
    const std::int32_t x = args.xOffset + GetPageX();
    // The height of the own staff and the staves above and below.
    pool.GetAt(index).SetGeometry(this, x, 0x01000000, x + 1, 0x20FFFF00, x);
    ChunkLayoutArgs voiceArgs = args;
    voiceArgs.eventBox = index;
    // A hidden voice gets a box only when hidden items are shown.
    for (const auto& voice : m_voices)
        if (voice && (args.showHidden || !voice->IsHidden()))
            voice->Layout(pool, voiceArgs, boxes);
    if (m_pArpeggioChunk)
        m_pArpeggioChunk->Layout(pool, args, boxes);
    // Looked up again by index, because the voices and the arpeggio have worked on the pool since
    // the box was set.
    CChunkBox& box = pool.GetAt(index);
    box.left -= 1;
    box.right += 1;
    // The least width is 9/8 of a staff space, or half of that for grace events: 180 or 90 for a
    // staff space of 160. Missing width is added on the right only, so the left edge stays.
    const std::int32_t least = m_nGrace != graceNone ? args.staffSpace * 9 / 16 : args.staffSpace * 9 / 8;
    if (box.right - box.left < least)
        box.right = box.left + least;
    boxes.push_back(index);
}

void CVerticalEventChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    const int upper = pool.Allocate();
    const int lower = pool.Allocate();
    // The two handles come as a pair or not at all: when one allocation fails, the other is given
    // back and no handle is listed.
    if (upper < 0 || lower < 0) {
        pool.Release(upper);
        pool.Release(lower);
        return;
    }
    pool.GetAt(upper).Set(box.anchorX, 0x00801200, 2, this, kHandleRolePosition);
    pool.GetAt(lower).Set(box.anchorX, 0x007FF600, 2, this, kHandleRolePosition);
    pool.GetAt(upper).LinkPartner(pool.GetAt(lower));
    handles.push_back(upper);
    handles.push_back(lower);
}

// Fits a wanted position into the room between the neighbouring events and clefs. False means that
// the position was changed, and `out` then holds the one to use instead; it is also filled when
// the answer is true. Anything below 1 is raised to 1 and reported as changed.
bool CVerticalEventChunk::AdjustPosition(std::int32_t position, std::int32_t* out, std::int32_t)
{
    CMeasure* measure = GetMeasure();
    std::int32_t q = std::max(position, 1);
    bool accepted = position >= 1;
    if (out)
        *out = q;
    if (!measure)
        return accepted;
    // The room the voice chunks need left of their event comes in quarters
    // of 9/8 staff space (s in position units).
    const std::int32_t s = measure->GetNoteheadWidth();
    // With s = 16 the gap is 20. A left extent of 3 quarters adds 3 * 16 / 4 = 12, so 32 units are
    // kept free before that event.
    const std::int32_t gap = std::max(1, s + s / 4);
    const std::int32_t current = GetPosition();
    const auto* previous = dynamic_cast<const CVerticalEventChunk*>(measure->FindPrevChunk(this, kTag));
    const auto* next = dynamic_cast<const CVerticalEventChunk*>(measure->FindNextChunk(this, kTag));
    // Distances from the preceding event (this event's room) and to the
    // following one (that event's room). The sums are taken wide: the
    // positions a damaged file gives may lie near the type's end.
    using Wide = std::int64_t;
    const Wide before = gap + Wide{GetMaxLeftExtent()} * s / 4;
    const Wide after = gap + (next ? Wide{next->GetMaxLeftExtent()} * s / 4 : 0);
    static constexpr std::uint32_t kClefTag = MakeScoreTag("clef");
    Wide lo = previous ? previous->GetPosition() + before : 0;
    Wide hi = next ? next->GetPosition() - after : kMeasureRightEdge;
    // Neighbours can stand too close for both distances: previous at 100, next at 130 and 20
    // needed on each side give lo = 120 and hi = 110. Both then become the current position, so a
    // limit never throws the event back against the direction of its move.
    if (hi < lo)
        lo = hi = current;
    Wide wide = q;
    // Only the side the event moves towards is tested. An event that already stands too close to
    // one neighbour can therefore still be moved away from it, and the unchanged position passes
    // untested.
    if (q > current) {
        if (next && next->GetPosition() - after < wide) {
            wide = std::max(lo, next->GetPosition() - after);
            accepted = false;
        }
        const CMeasureChunk* clef = measure->FindNextChunk(this, kClefTag);
        // A clef at position 0 sets no limit. For others the current position is the bound, so a
        // clef standing too near stops the event but does not push it back.
        if (clef && clef->GetPosition() != 0 && clef->GetPosition() - after < wide) {
            wide = std::max(Wide{current}, clef->GetPosition() - after);
            accepted = false;
        }
    } else if (q < current) {
        if (previous && previous->GetPosition() + before > wide) {
            wide = std::min(hi, previous->GetPosition() + before);
            accepted = false;
        }
        const CMeasureChunk* clef = measure->FindPrevChunk(this, kClefTag);
        if (clef && clef->GetPosition() != 0 && clef->GetPosition() + before > wide) {
            wide = std::min(Wide{current}, clef->GetPosition() + before);
            accepted = false;
        }
    }
    // The limits were worked out in 64 bits, so the value is brought into range before it is
    // narrowed.
    q = static_cast<std::int32_t>(std::clamp<Wide>(wide, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
    if (out)
        *out = q;
    return accepted;
}

bool CVerticalEventChunk::SetPosition(CEditTransaction* transaction, std::int32_t position)
{
    return SetPositionAll(transaction, position);
}

bool CVerticalEventChunk::SetPositionAll(CEditTransaction* transaction, std::int32_t position)
{
    // The visiting events follow every stored position (SetPositionRaw),
    // so undo and redo of the move carry them too. A chained arpeggio
    // takes the events of its other members along.
    CArpeggioChunk* arpeggio = GetArpeggio();
    if (arpeggio && (arpeggio->GetUpper() || arpeggio->GetLower())) {
        // The chain is asked before anything moves, so a refusal leaves this event and the others
        // where they were.
        if (!arpeggio->AcceptsPosition(position, true, true))
            return false;
        arpeggio->MoveChain(transaction, position, true, true);
    }
    return CMeasureChunk::SetPosition(transaction, position);
}

void CVerticalEventChunk::SetPositionRaw(std::int32_t position)
{
    CMeasureChunk::SetPositionRaw(position);
    // The null transaction keeps the copies' moves out of the history; they are repeated whenever
    // this event's stored position changes.
    for (CVisitingVe* visiting : {m_pVisitingBelow, m_pVisitingAbove})
        if (visiting)
            visiting->SetPosition(nullptr, position);
}

bool CVerticalEventChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    CMeasure* measure = GetMeasure();
    IScorePathModel* score = GetPathModel(transaction);
    // An event outside a measure cannot be deleted here. This is checked before Begin, so no
    // transaction level stays open on the early return.
    if (!measure)
        return false;
    transaction.Begin(kIdsDeleteVerticalEvent);
    // The arpeggio goes with its whole chain, so that undo links it again.
    if (CArpeggioChunk* arpeggio = GetArpeggio())
        arpeggio->Delete(transaction, nullptr);
    // The slots form a fixed array, so a voice that leaves its slot while being deleted does not
    // disturb the loop.
    for (const auto& voice : m_voices)
        if (voice)
            voice->Delete(transaction, nullptr);
    if (transaction.GetHistory() && score) {
        // Undo then gives back the grace kind and every line.
        transaction.Execute(std::make_unique<COpVeGrace>(*score, *this, graceNone));
        for (std::size_t line = 0; line < m_lyrics.size(); ++line) {
            transaction.Begin(kIdsSetLyric);
            transaction.Execute(std::make_unique<COpVeLyric>(*score, *this, line, m_lyrics[line]));
            transaction.End();
        }
    }
    CMeasureChunk::Delete(transaction, nullptr);   // the event is gone after this
    transaction.End();
    return true;
}

bool CVerticalEventChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    // Bit 1 of `extra` refuses every tool, before the mode is looked at.
    if (extra & 1u)
        return false;
    const bool grace = m_nGrace != graceNone;
    if (mode & 0x10u) {
        switch (tool) {
        case toolRitenuto:
        case toolAccelerando:
        case toolDecelerando:
            return true;
        case toolLyric: {
            const CMeasure* measure = GetMeasure();
            return !grace && !(measure && measure->IsOssia());
        }
        default:
            break;
        }
        if (tool >= toolFirstNote && tool <= toolLastNote) {
            // A grace event takes only the grace part of the note tools, while an ordinary event
            // takes the whole note range. Either way a slot has to be free.
            if (grace && (tool < toolFirstGraceNote || tool > toolLastGraceNote))
                return false;
            return CountVoices() < kEventVoiceSlots;
        }
        if (tool >= toolFirstRest && tool <= toolLastRest)
            return !grace && CountVoices() < kEventVoiceSlots;
    }
    // Also reached in mode 0x10 by tools not decided above: an unlisted tool is accepted with mode
    // 0x1010 but refused with 0x10 alone.
    return (mode & 0x3000u) != 0;
}

void CVerticalEventChunk::PasteInto(CMeasure& target, CEditTransaction& transaction,
                                    CPasteAssociationsMap& associations, const PasteOptions*, std::int32_t offset)
{
    CMeasure* measure = &target;
    std::int64_t position = static_cast<std::int64_t>(offset) + GetPosition();
    // A position beyond the right edge runs on in the measure of the next system: edge + 50
    // becomes 50 there, while the edge itself still belongs to the current measure.
    while (position > kMeasureRightEdge) {
        measure = measure->GetNextSystemMeasure();
        if (!measure)
            return;   // past the last system
        position -= kMeasureRightEdge;
    }
    // Searched before Insert, since afterwards the new event itself would be the nearest one.
    auto* nearest = dynamic_cast<CVerticalEventChunk*>(
        measure->FindVerticalEventNear(static_cast<std::int32_t>(position), 0));
    CVerticalEventChunk* pasted = Insert(transaction, *measure, static_cast<std::int32_t>(position));
    if (!pasted)
        return;
    associations.Add(GetObjectId(), pasted);
    pasted->SetGrace(transaction, m_nGrace);
    bool bound = false;   // a beam or tie ties the pasted voices to their own event
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CDurationChunk* chunk = GetDurationVoice(slot)) {
            chunk->PasteInto(*pasted, slot, transaction, associations);
            bound = bound || chunk->IsBeamedOrTied();
        }
    for (std::size_t line = 0; line < m_lyrics.size(); ++line)
        pasted->SetLyricStep(transaction, line, m_lyrics[line]);
    if (CArpeggioChunk* arpeggio = GetArpeggio())
        arpeggio->PasteInto(*pasted, transaction, associations);
    // Voices pasted right onto an event standing there join it.
    if (!nearest || bound || (nearest->m_nGrace != graceNone) != (m_nGrace != graceNone) ||
        std::abs(nearest->GetPosition() - pasted->GetPosition()) >= measure->GetNoteheadWidth())
        return;
    pasted->MergeVoicesInto(transaction, *nearest);
    // If every voice found room in the standing event, the pasted one is deleted, and its
    // association goes first so that the map keeps no pointer to it. If some voices stayed behind,
    // the pasted event remains with them.
    if (!pasted->HasContent()) {
        associations.Remove(GetObjectId());
        pasted->Delete(transaction, nullptr);
    }
}

void CVerticalEventChunk::SetGrace(CEditTransaction& transaction, std::uint8_t grace)
{
    // Recording needs both a history and a path model. The direct way ignores values above
    // graceAppoggiatura and leaves the old kind.
    IScorePathModel* score = RecordsHistory(&transaction) ? GetPathModel(transaction) : nullptr;
    if (!score) {
        if (grace <= graceAppoggiatura)
            m_nGrace = grace;
        return;
    }
    transaction.Execute(std::make_unique<COpVeGrace>(*score, *this, grace));
}

bool CVerticalEventChunk::DetachFromMeasure(CMeasure* measure)
{
    // A call for another measure than the event's own is refused before anything is unlinked.
    if (!measure || measure != GetMeasure())
        return false;
    // Done while the event still belongs to the measure, because the MIDI link is reached through
    // it.
    if (IScoreMidiLink* link = GetMidiLink(*measure))
        for (const auto& voice : m_voices)
            if (voice)
                link->RemovePartner(*voice);
    // The visiting copies mean nothing without their event, so they are removed from the
    // neighbouring staves. Each pointer is cleared before RemoveChunk deletes its copy, and the
    // copy forgets this event first, so neither side can follow a stale pointer.
    for (CVisitingVe** slot : {&m_pVisitingAbove, &m_pVisitingBelow}) {
        CVisitingVe* visiting = *slot;
        *slot = nullptr;
        if (!visiting)
            continue;
        visiting->ForgetVisitedEvent();
        if (CMeasure* visited = visiting->GetMeasure())
            visited->RemoveChunk(*visiting, true, nullptr);
    }
    return CMeasureChunk::DetachFromMeasure(measure);
}

// ---- Visiting events ------------------------------------------------------------------------

CVisitingVe* CVerticalEventChunk::FindVisitingEvent(std::int32_t anchor) const
{
    if (anchor == kVisitingAnchorAbove)
        return m_pVisitingAbove;
    if (anchor == kVisitingAnchorBelow)
        return m_pVisitingBelow;
    return nullptr;
}

// Finds the copy on the staff above or below, or makes it on first use. Null comes back for any
// other anchor, for an event outside a measure and where the system has no staff on that side.
CVisitingVe* CVerticalEventChunk::GetVisitingEvent(std::int32_t anchor)
{
    if (anchor != kVisitingAnchorAbove && anchor != kVisitingAnchorBelow)
        return nullptr;
    if (CVisitingVe* existing = FindVisitingEvent(anchor))
        return existing;
    CMeasure* measure = GetMeasure();
    if (!measure)
        return nullptr;
    CMeasure* staffMeasure =
        anchor == kVisitingAnchorAbove ? measure->GetPrevInSystem(false) : measure->GetNextInSystem(false);
    if (!staffMeasure)
        return nullptr;
    const CScore* score = measure->GetScore();
    ScoreId* counter = score ? score->GetIdCounter() : nullptr;
    // The counter holds the last id given out, so it is raised before use: 41 yields 42. Without a
    // counter the copy gets kNoScoreId.
    const ScoreId id = counter ? ++*counter : kNoScoreId;
    auto made = std::make_unique<CVisitingVe>(id, this, anchor);
    // The position is stored before the insertion, so the measure receives the copy already
    // standing at the event's place.
    made->SetPositionRaw(GetPosition());
    auto* visiting = static_cast<CVisitingVe*>(&staffMeasure->InsertChunk(std::move(made)));
    (anchor == kVisitingAnchorAbove ? m_pVisitingAbove : m_pVisitingBelow) = visiting;
    // The notes drawn there are read under that staff's clef and accidentals.
    staffMeasure->UpdatePitches();
    return visiting;
}

void CVerticalEventChunk::MakeVisitingEvents()
{
    for (const auto& voice : m_voices) {
        // Only chords have notes; for a rest or an empty slot the cast gives null and the inner
        // loop does not run. Several notes with the same anchor share one copy, as
        // GetVisitingEvent returns the existing one.
        const auto* chord = dynamic_cast<const CStemChunk*>(voice.get());
        for (const CNoteChunk* note = chord ? chord->GetFirstNote() : nullptr; note; note = chord->GetNextNote(note))
            GetVisitingEvent(note->GetPitch() & kNoteAnchorMask);
    }
}

// Only drops the pointer and deletes nothing. The address is compared, so a copy that is not
// linked here has no effect.
void CVerticalEventChunk::ForgetVisitingEvent(const CVisitingVe& visiting)
{
    if (m_pVisitingAbove == &visiting)
        m_pVisitingAbove = nullptr;
    if (m_pVisitingBelow == &visiting)
        m_pVisitingBelow = nullptr;
}

// For an anchor without a visiting copy, the own staff's table is the answer.
const AccidentalTable& CVerticalEventChunk::GetAccidentalsAfter(std::int32_t anchor) const
{
    if (const CVisitingVe* visiting = FindVisitingEvent(anchor))
        return visiting->GetAccidentalsAfter();
    return GetAccidentalsAfter();
}

// ---- Timing and voice moves ------------------------------------------------------------------

void CVerticalEventChunk::ResetTimes()
{
    m_nTimeOffset = 0;
    // Voice items that are neither chord nor rest carry no time offset and are passed over.
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CDurationChunk* chunk = GetDurationVoice(slot))
            chunk->SetTimeOffsetRaw(0);
}

// Null for an empty slot and also for a voice item that is no chord or rest, so a filled slot does
// not guarantee a result.
CDurationChunk* CVerticalEventChunk::GetDurationVoice(int slot) const
{
    return AsDurationChunk(GetVoice(slot));
}

// The longest chord or rest decides: 480 beside 960 gives 960. An event without either lasts 0.
std::int32_t CVerticalEventChunk::GetDuration(bool withoutOffsets) const
{
    std::int32_t longest = 0;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const CDurationChunk* chunk = GetDurationVoice(slot))
            longest = std::max(longest, chunk->GetDuration(withoutOffsets));
    return longest;
}

// The chunk must stand in fromSlot, or nothing happens. The two slots are swapped, so a voice
// already in the target moves to fromSlot and none is lost.
void CVerticalEventChunk::PutInVoice(CChunk& chunk, int slot, int fromSlot)
{
    if (slot < 0 || slot >= kEventVoiceSlots || fromSlot < 0 || fromSlot >= kEventVoiceSlots ||
        m_voices[static_cast<std::size_t>(fromSlot)].get() != &chunk)
        return;
    std::swap(m_voices[static_cast<std::size_t>(slot)], m_voices[static_cast<std::size_t>(fromSlot)]);
    // Both slots have changed hands, so both are announced; for one left empty VoicePlaced does
    // nothing.
    VoicePlaced(slot);
    VoicePlaced(fromSlot);
    CVoiceSpacer(*this).PlaceVoices();
    if (CMeasure* measure = GetMeasure(); measure && measure->GetSystem())
        measure->GetSystem()->RecalcTimes();
}

// The chord or rest in the given slot is bound to that voice. Another one loses its binding only
// if it names a slot it does not stand in: with voice 1, a chunk in slot 0 bound to 1 is reset to
// -1, while one in slot 2 bound to 2 keeps it.
void CVerticalEventChunk::SetPermanentVoices(CEditTransaction& transaction, int voice)
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        CDurationChunk* chunk = GetDurationVoice(slot);
        if (!chunk)
            continue;
        if (slot == voice)
            chunk->SetPermanentVoice(transaction, voice);
        else if (chunk->GetPermanentVoice() != -1 && chunk->GetPermanentVoice() != slot)
            chunk->SetPermanentVoice(transaction, -1);
    }
}

void CVerticalEventChunk::VoicePlaced(int slot)
{
    if (CDurationChunk* chunk = GetDurationVoice(slot))
        chunk->OnRegistered(this, slot);
}

} // namespace jx

namespace jx {

// ---- Arpeggio -----------------------------------------------------------------------------------

CArpeggioChunk* CVerticalEventChunk::GetArpeggio() const
{
    // The unchecked cast holds because SetArpeggio fills the pointer from a CArpeggioChunk;
    // nothing of another type may be stored there.
    return static_cast<CArpeggioChunk*>(m_pArpeggioChunk.get());
}

void CVerticalEventChunk::SetArpeggio(std::unique_ptr<CArpeggioChunk> arpeggio)
{
    // The previous arpeggio is unlinked and, as the returned owner is ignored, destroyed here. A
    // caller who wants to keep it has to call TakeArpeggio first.
    TakeArpeggio();
    if (!arpeggio) {
        // With no arpeggio left to refresh the MIDI data, the measure is invalidated directly.
        if (CMeasure* measure = GetMeasure())
            if (IScoreMidiLink* link = GetMidiLink(*measure))
                link->InvalidateMeasure(*measure);
        return;
    }
    // The link is set before RefreshArpeggio, so the arpeggio knows its event when it refreshes.
    arpeggio->SetEventLink(this);
    m_pArpeggioChunk = std::move(arpeggio);
    RefreshArpeggio();
}

std::unique_ptr<CArpeggioChunk> CVerticalEventChunk::TakeArpeggio()
{
    // The pointer is released before the link is cleared, so during SetEventLink this event
    // already shows no arpeggio. The caller becomes the owner.
    std::unique_ptr<CArpeggioChunk> taken(static_cast<CArpeggioChunk*>(m_pArpeggioChunk.release()));
    if (taken)
        taken->SetEventLink(nullptr);
    return taken;
}

void CVerticalEventChunk::RefreshArpeggio()
{
    if (CArpeggioChunk* arpeggio = GetArpeggio())
        arpeggio->RefreshMidi();
}

// Notes drawn on a neighbouring staff are read in that staff's measure, so the measures holding
// the visiting copies are updated as well as the event's own.
void CVerticalEventChunk::UpdateAllPitches()
{
    if (CMeasure* measure = GetMeasure())
        measure->UpdatePitches();
    RefreshArpeggio();
    for (const CVisitingVe* visiting : {m_pVisitingAbove, m_pVisitingBelow})
        if (CMeasure* measure = visiting ? visiting->GetMeasure() : nullptr)
            measure->UpdatePitches();
}

} // namespace jx
