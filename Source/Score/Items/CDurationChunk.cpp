/*
 * Keeps the written length of a chord or rest in a voice slot of a vertical event and works out
 * its time. Code, dots, tuplets, tremolo and grace kind are combined anew on each request, and a
 * change of code or dots makes the measure recalculate its times. While registered, the chunk is
 * owned by its event and reaches measure, time and score only through it. Edits run as operations
 * when a transaction step is being recorded and otherwise change the chunk directly. Tuplet links
 * are held on both sides and must be changed on both.
 */
#include "Items/CDurationChunk.h"

#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CChunkTagTable.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CRestChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpDurationChunk.h"
#include "Operations/COpMeasureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"

#include <algorithm>

namespace jx {

namespace {
// Finds the score through the event, since at insertion there is no chunk yet whose RecordingScore
// could be asked.
IScorePathModel* DurationChunkInsertScore(const CEditTransaction& transaction, CVerticalEventChunk& event)
{
    CMeasure* measure = event.GetMeasure();
    return transaction.RecordingScore(measure ? measure->GetScore() : nullptr);
}

IScoreMidiLink* DurationChunkMidiLink(const CDurationChunk& chunk)
{
    CMeasure* measure = chunk.GetMeasure();
    return ScoreMidiLink(measure ? measure->GetScore() : nullptr);
}

// Does not return, so Read can store the value right after its check.
[[noreturn]] void DurationChunkRefuse(const char* what, int value)
{
    CString detail;
    detail.Format("%s %d out of range", what, value);
    ThrowLnfFormatException(CLnfFormatException::badValue, detail);
}
} // namespace

CDurationChunk* AsDurationChunk(CScoreObject* object)
{
    return object ? object->ToDurationChunk() : nullptr;
}

// Unlike Read, which throws, this corrects bad values: an invalid code becomes 4, a quarter, and
// the dots are clamped.
CDurationChunk::CDurationChunk(std::uint32_t tag, ScoreId id, int code, int dots)
    : CChunk(tag, id), m_nCode(IsValidCode(code) ? code : 4), m_nDots(std::clamp(dots, 0, kMaxDots))
{
}

CDurationChunk::~CDurationChunk()
{
    // No tuplet may keep a member that is gone.
    while (!m_tuplets.empty())
        RemoveTuplet(*m_tuplets.back());
}

// Code 1 is the breve and each further code halves it, so code 4, the quarter, is kBreveTime >> 3.
// An invalid code gives 0 and never reaches the shift.
std::int32_t CDurationChunk::CodeLength(int code)
{
    return IsValidCode(code) ? kBreveTime >> (code - 1) : 0;
}

// ---- Record ---------------------------------------------------------------------------------

void CDurationChunk::InitReferenceRows()
{
    CChunk::InitReferenceRows();
    // Row 0 always has its one entry, the event's id, so Read can assign to it without a size
    // check.
    m_referenceRows[0].assign(1, kNoScoreId);
}

void CDurationChunk::Read(CLnfReader& reader)
{
    // The fields must be read in the order and widths in which WriteBody writes them. Voices are
    // stored as bytes and turned back to signed ones, so 255 is read as -1, no voice.
    CChunk::Read(reader);
    m_referenceRows[0][0] = reader.ReadU32();
    m_nVoice = static_cast<std::int8_t>(reader.ReadU8());
    m_nPermanentVoice = static_cast<std::int8_t>(reader.ReadU8());
    const int code = reader.ReadU16();
    if (!IsValidCode(code))
        DurationChunkRefuse("duration code", code);
    m_nCode = code;
    const int dots = reader.ReadU8();
    if (dots > kMaxDots)
        DurationChunkRefuse("dot count", dots);
    m_nDots = dots;
    m_nDisplayVoice = reader.ReadU8();
    m_nFermata = static_cast<std::int8_t>(reader.ReadU8());
    m_nFermataHold = reader.ReadU8();
    SetHiddenFlag(reader.ReadU8() != 0);
    m_recogRect.Read(reader);
}

void CDurationChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CChunk::WriteBody(writer, selectedOnly);
    // The id comes from the live event pointer, not from the reference row filled on reading, so a
    // move to another event is written correctly.
    writer.WriteU32(m_pEvent ? m_pEvent->GetObjectId() : kNoScoreId);
    writer.WriteU8(static_cast<std::uint8_t>(m_nVoice));
    writer.WriteU8(static_cast<std::uint8_t>(m_nPermanentVoice));
    writer.WriteU16(static_cast<std::uint16_t>(m_nCode));
    writer.WriteU8(static_cast<std::uint8_t>(m_nDots));
    writer.WriteU8(m_nDisplayVoice);
    writer.WriteU8(static_cast<std::uint8_t>(m_nFermata));
    writer.WriteU8(m_nFermataHold);
    writer.WriteU8(IsHidden() ? 1 : 0);
    m_recogRect.Write(writer);
}

bool CDurationChunk::IsHighlighted() const
{
    return CChunk::IsHighlighted() || (m_pEvent && m_pEvent->IsHighlighted());
}

// ---- Numbered parameters ----------------------------------------------------------------------

std::int32_t CDurationChunk::GetParam(int index) const
{
    switch (index) {
    case durationParamDots: return m_nDots;
    case durationParamDisplayVoice: return m_nDisplayVoice;
    case durationParamCode: return m_nCode;
    case durationParamFermata: return m_nFermata;
    case durationParamFermataHold: return m_nFermataHold;
    default: return 0;
    }
}

// False means that the index is unknown or the value out of range, and the chunk is then
// unchanged. Display voice, fermata and hold are not checked but narrowed to one byte.
bool CDurationChunk::SetParamRaw(int index, std::int32_t value)
{
    switch (index) {
    case durationParamDots:
        if (value < 0 || value > kMaxDots)
            return false;
        m_nDots = value;
        RecalcMeasureTimes();
        return true;
    case durationParamDisplayVoice:
        m_nDisplayVoice = static_cast<std::uint8_t>(value);
        return true;
    case durationParamCode:
        if (!IsValidCode(value))
            return false;
        m_nCode = value;
        // The chunk's length changed with its code.
        RecalcMeasureTimes();
        return true;
    case durationParamFermata:
        m_nFermata = static_cast<std::int8_t>(value);
        // Outside a measure there may be no link; the value is stored all the same.
        if (IScoreMidiLink* link = DurationChunkMidiLink(*this)) {
            if (m_nFermata == 0)
                link->RemoveFermata(*this);
            else
                link->ApplyFermata(*this, m_nFermataHold);
        }
        return true;
    case durationParamFermataHold:
        m_nFermataHold = static_cast<std::uint8_t>(value);
        // The hold is kept even without a fermata, and is passed on when one is set later.
        if (IScoreMidiLink* link = DurationChunkMidiLink(*this); link && m_nFermata != 0)
            link->ApplyFermata(*this, m_nFermataHold);
        return true;
    default:
        return false;
    }
}

// ---- Duration ----------------------------------------------------------------------------------

std::int32_t CDurationChunk::GetDuration(bool withoutOffsets) const
{
    // The code is kept within 1 to 19, so the shift is at most 18; each dot
    // adds half of the previous term.
    std::int64_t term = CodeLength(m_nCode);
    // With a term of 480 and two dots the value is 480 + 240 + 120 = 840.
    std::int64_t value = term;
    for (int d = 0; d < m_nDots; ++d) {
        term >>= 1;
        value += term;
    }
    // Nested tuplets apply one after another, each step rounding toward zero. Multiplying first
    // keeps precision: 480 in a 3:2 triplet is 480 * 2 / 3 = 320. The 64-bit type leaves room for
    // the product.
    for (const CTupletChunkData* tuplet : m_tuplets)
        value = value * tuplet->GetNormal() / tuplet->GetActual();
    if (IsInTremolo())
        value /= 2;
    // Grace kinds take a fixed share, 480 becoming 192 or 160, and ignore the time offsets
    // whatever the parameter says. For others a positive offset, of the chunk or of its event,
    // shortens the result.
    switch (GetGraceKind()) {
    case durationGraceAcciaccatura:
        value = value * 6 / 15;
        break;
    case durationGraceAppoggiatura:
        value /= 3;
        break;
    default:
        if (!withoutOffsets) {
            value -= m_nTimeOffset;
            if (m_pEvent)
                value -= m_pEvent->GetTimeOffset();
        }
        break;
    }
    return static_cast<std::int32_t>(value);
}

// The length in a unit of the caller's choice, without grace shares or offsets. With 480 units a
// quarter, code 1 gives 480 << 3 = 3840 and code 6 gives 480 >> 2 = 120. Too coarse a unit loses
// the remainder: with 1 unit a quarter, code 5 gives 0.
std::int32_t CDurationChunk::GetDurationIn(std::int32_t unitsPerQuarter) const
{
    std::int64_t term = unitsPerQuarter;
    if (m_nCode <= 4)
        term <<= 4 - m_nCode;
    else
        term >>= m_nCode - 4;
    std::int64_t value = term;
    for (int d = 0; d < m_nDots; ++d) {
        term >>= 1;
        value += term;
    }
    for (const CTupletChunkData* tuplet : m_tuplets)
        value = value * tuplet->GetNormal() / tuplet->GetActual();
    if (IsInTremolo())
        value /= 2;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::int32_t CDurationChunk::GetDurationDenominator() const
{
    // Gives a number of parts per quarter in which the dotted, tupleted length is whole. A dotted
    // code 6 needs 4 << 1 = 8; in a 3:2 triplet that becomes 24, and the length is 6 of those
    // parts. Codes up to 4 are whole quarters, so only dots and tuplets count.
    std::int64_t denominator = (m_nCode <= 4 ? 1 : std::int64_t{1} << (m_nCode - 4)) << m_nDots;
    for (const CTupletChunkData* tuplet : m_tuplets)
        denominator *= tuplet->GetActual();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(denominator, 1, INT32_MAX));
}

bool CDurationChunk::GetTupletRatio(std::int32_t& actual, std::int32_t& normal, int& kind) const
{
    // On false the three output arguments are left untouched.
    if (m_tuplets.empty() && !IsInTremolo())
        return false;
    actual = 1;
    normal = 1;
    // Nested ratios multiply: 3:2 inside 5:4 gives 15:8. A tremolo doubles the actual count,
    // matching the halving in GetDuration, so a tremolo in a triplet gives 6:2.
    for (const CTupletChunkData* tuplet : m_tuplets) {
        actual *= tuplet->GetActual();
        normal *= tuplet->GetNormal();
    }
    if (IsInTremolo())
        actual *= 2;
    kind = 2;
    return true;
}

void CDurationChunk::AddTuplet(CTupletChunkData& tuplet)
{
    // A tuplet may stand in the list only once, or GetDuration would apply its ratio twice. The
    // link is stored before the tuplet is told, so a call back from it would end at this check.
    if (std::find(m_tuplets.begin(), m_tuplets.end(), &tuplet) != m_tuplets.end())
        return;
    m_tuplets.push_back(&tuplet);
    tuplet.AddDuration(*this);
}

void CDurationChunk::RemoveTuplet(CTupletChunkData& tuplet)
{
    // Here too the own side goes first, so a repeated call finds nothing and returns.
    const auto end = std::remove(m_tuplets.begin(), m_tuplets.end(), &tuplet);
    if (end == m_tuplets.end())
        return;
    m_tuplets.erase(end, m_tuplets.end());
    tuplet.DropDuration(*this);
}

CTupletChunkData* CDurationChunk::GetTuplet(std::size_t i) const
{
    return i < m_tuplets.size() ? m_tuplets[i] : nullptr;
}

std::int32_t CDurationChunk::GetResolution() const
{
    // As in GetDurationDenominator but without tuplets: code 6 with one dot gives 4 << 1 = 8 parts
    // a quarter.
    const std::int32_t base = m_nCode <= 4 ? 1 : std::int32_t{1} << (m_nCode - 4);
    return base << m_nDots;
}

bool CDurationChunk::GetBeamNeighbours(const CDurationChunk*&, const CDurationChunk*&) const
{
    // The base knows no beams, so with this answer GetBeamCounts leaves both counts at 0 and both
    // neighbours stay null.
    return false;
}

void CDurationChunk::GetBeamCounts(int& left, int& right, bool noPartial) const
{
    left = right = 0;
    const CDurationChunk* previous = nullptr;
    const CDurationChunk* next = nullptr;
    if (!GetBeamNeighbours(previous, next))
        return;
    // The beam count is the code less 4: an eighth (5) has 1, a sixteenth (6) has 2. A missing
    // neighbour counts as 0.
    const int b = m_nCode - 4;
    const int p = previous ? previous->m_nCode - 4 : 0;
    const int n = next ? next->m_nCode - 4 : 0;
    // More beams than both neighbours: the extra ones are partial beams.
    const bool partial = p < b && n < b;
    // A sixteenth between two eighths has b = 2, p = n = 1. Side 0 gives left 2 and right 1, side
    // 1 gives left 1 and right 2, and noPartial gives 1 and 1. If a neighbour has at least as many
    // beams, each side takes the smaller count of the pair. A side without a neighbour stays 0.
    if (previous)
        left = partial ? (m_nPartialBeamSide != 0 || noPartial ? p : b) : std::min(b, p);
    if (next)
        right = partial ? (m_nPartialBeamSide == 1 && !noPartial ? b : n) : std::min(b, n);
}

bool CDurationChunk::GetBeamEvents(std::vector<CVerticalEventChunk*>&) const
{
    return false;
}

bool CDurationChunk::SharesBeamWith(const CVerticalEventChunk& event) const
{
    std::vector<CVerticalEventChunk*> events;
    if (!GetBeamEvents(events))
        return false;
    return std::find(events.begin(), events.end(), &event) != events.end();
}

bool CDurationChunk::IsBeamedOrTied() const
{
    const CDurationChunk* previous = nullptr;
    const CDurationChunk* next = nullptr;
    return GetBeamNeighbours(previous, next) || GetTiedChord(0) || GetTiedChord(1);
}

// ---- The event ------------------------------------------------------------------------------------

CMeasure* CDurationChunk::GetMeasure() const
{
    return m_pEvent ? m_pEvent->GetMeasure() : nullptr;
}

std::int32_t CDurationChunk::GetTime() const
{
    return m_pEvent ? m_pEvent->GetTime() : 0;
}

// On success the event owns the chunk and the caller's pointer is empty; on failure the caller
// still owns it and it has no event. The slot asked for is the chunk's own voice, so that must be
// set beforehand.
bool CDurationChunk::SetVerticalEvent(std::unique_ptr<CDurationChunk>& chunk, CVerticalEventChunk& event)
{
    if (!chunk)
        return false;
    int slot = chunk->m_nVoice;
    CDurationChunk* raw = chunk.get();
    std::unique_ptr<CChunk> refused = event.RegisterVoice(std::unique_ptr<CChunk>(chunk.release()), slot);
    if (refused) {
        // The refused chunk is the same object, so ownership goes back to the caller's pointer and
        // the second owner must release it, or it would be deleted twice.
        chunk.reset(raw);
        refused.release();
        raw->m_pEvent = nullptr;
        return false;
    }
    // A new duration can shift the times of other staves too, so the whole system is recalculated,
    // not just the measure.
    if (CMeasure* measure = raw->GetMeasure())
        if (CSystem* system = measure->GetSystem())
            system->RecalcTimes();
    return true;
}

// Returns the chunk to the caller, or null if it had no event or was to be deleted. After a call
// with deleteAfter the chunk must not be touched again.
std::unique_ptr<CDurationChunk> CDurationChunk::DetachFromEvent(bool deleteAfter)
{
    CVerticalEventChunk* event = m_pEvent;
    if (!event)
        return nullptr;
    // The link is found through the event's measure, so fermata and rendition must be cleared
    // before the chunk is unregistered.
    if (deleteAfter)
        if (IScoreMidiLink* link = DurationChunkMidiLink(*this)) {
            if (m_nFermata != 0)
                link->RemoveFermata(*this);
            LeaveRendition(*link);
        }
    // Fetched first, because GetMeasure gives null once the event pointer is cleared.
    CMeasure* measure = event->GetMeasure();
    std::unique_ptr<CChunk> owned = event->UnregisterVoice(*this);
    m_pEvent = nullptr;
    m_nVoice = -1;
    if (measure && measure->GetSystem())
        measure->GetSystem()->RecalcTimes();
    if (!owned || deleteAfter)
        return nullptr;   // the chunk is gone with owned
    return std::unique_ptr<CDurationChunk>(static_cast<CDurationChunk*>(owned.release()));
}

void CDurationChunk::OnRegistered(CVerticalEventChunk* event, int slot)
{
    // A null event means that the chunk has left its slot. The voice becomes -1, but the display
    // voice stays for a later registration.
    m_pEvent = event;
    if (event)
        SetVoiceRaw(slot);
    else
        m_nVoice = -1;
}

void CDurationChunk::ChangeVerticalEvent(CEditTransaction& transaction, CVerticalEventChunk& event)
{
    // The slot is chosen once, before the branch, so the recorded and the direct change put the
    // chunk in the same place.
    const int slot = event.FindFreeVoice();
    if (IScorePathModel* score = RecordingScore(transaction))
        transaction.Execute(std::make_unique<COpDurationChunkChangeVe>(*score, *this, event, slot));
    else
        COpDurationChunkChangeVe::Apply(*this, event, slot);
}

// ---- Voices ----------------------------------------------------------------------------------------

void CDurationChunk::SetVoiceRaw(int voice)
{
    m_nVoice = voice;
    // Display voice 0 means not yet set, and the first slot fills it with the slot number plus
    // one. A chunk first put in slot 2 shows voice 3 and keeps it if it later moves to slot 0.
    if (m_nDisplayVoice == 0)
        m_nDisplayVoice = static_cast<std::uint8_t>(voice + 1);
}

void CDurationChunk::SetVoice(CEditTransaction& transaction, int voice)
{
    // Both voices must match before the work is skipped. This test also ends the recursion along
    // ties, since each tied chord calls back to its neighbour.
    if (voice == m_nVoice && voice == m_nPermanentVoice)
        return;
    if (IScorePathModel* score = RecordingScore(transaction))
        transaction.Execute(std::make_unique<COpDurationChunkVoice>(*score, *this, voice));
    else if (m_pEvent)
        COpDurationChunkVoice::Apply(*this, voice);
    if (m_pEvent)
        m_pEvent->SetPermanentVoices(transaction, voice);
    // A tuplet this chunk starts follows it into the voice.
    const std::vector<CTupletChunkData*> tuplets = m_tuplets;
    // Walks a copy, since a tuplet's change of voice might alter m_tuplets during the loop.
    for (CTupletChunkData* tuplet : tuplets)
        if (tuplet->GetFirstDuration() == this && tuplet->GetVoice() != voice)
            tuplet->SetVoiceEx(transaction, voice);
    // A tie chain changes voice together; each member stops once it is there.
    for (int side : {0, 1})
        if (CDurationChunk* tied = GetTiedChord(side))
            tied->SetVoice(transaction, voice);
}

void CDurationChunk::SetPermanentVoice(CEditTransaction& transaction, int voice)
{
    if (voice == m_nPermanentVoice)
        return;
    if (IScorePathModel* score = RecordingScore(transaction))
        transaction.Execute(std::make_unique<COpDurationChunkPermanentVoice>(*score, *this, voice));
    else
        SetPermanentVoiceRaw(voice);
}

void CDurationChunk::ClearPermanentVoice(CEditTransaction& transaction)
{
    // -1 stands for no permanent voice.
    if (m_nPermanentVoice != -1)
        SetPermanentVoice(transaction, -1);
}

CDurationChunk* CDurationChunk::GetTiedChord(int) const
{
    return nullptr;
}

void CDurationChunk::LeaveRendition(IScoreMidiLink&) {}

// ---- Edits -----------------------------------------------------------------------------------------

CDurationChunk* CDurationChunk::InsertChord(CEditTransaction& transaction, CVerticalEventChunk& event, int voice,
                                            std::uint32_t tag, int code)
{
    // A slot holding anything but a rest is not overwritten: its occupant is returned, and the tag
    // and code asked for are ignored, so the caller must not assume a new chunk. A rest is deleted
    // first to free the slot.
    if (voice >= 0 && voice < kEventVoiceSlots) {
        if (CDurationChunk* occupant = event.GetDurationVoice(voice)) {
            if (occupant->GetTag() != CRestChunk::kTag)
                return occupant;
            occupant->Delete(transaction, nullptr);
        }
    }
    const ScoreId id = transaction.NextId();
    if (IScorePathModel* score = DurationChunkInsertScore(transaction, event)) {
        transaction.Execute(std::make_unique<COpStemIns>(*score, event, voice, tag, code, id));
    } else {
        const CScoreDocumentCore* document = transaction.GetDocument();
        COpStemIns::Apply(event, voice, tag, code, id,
                          document ? document->GetTagTable() : CChunkTagTable::GetScoreTable());
    }
    // The operation creates the chunk itself, so the result is looked up by the id reserved above;
    // it is null if no such duration is in the event.
    return AsDurationChunk(event.FindChild(id));
}

IScorePathModel* CDurationChunk::PathScore(const CEditTransaction& transaction) const
{
    CMeasure* measure = GetMeasure();
    return transaction.PathScore(measure ? measure->GetScore() : nullptr);
}

IScorePathModel* CDurationChunk::RecordingScore(const CEditTransaction& transaction) const
{
    // Gives a score only while a step is open; callers take null as the sign to change the chunk
    // directly.
    return transaction.IsStepOpen() ? PathScore(transaction) : nullptr;
}

IScorePathModel* CDurationChunk::HistoryScore(const CEditTransaction& transaction) const
{
    // Needs a history but no open step, for the edits that open a step of their own: before Begin,
    // RecordingScore could still give null.
    return transaction.GetHistory() ? PathScore(transaction) : nullptr;
}

void CDurationChunk::ExecuteParam(CEditTransaction& transaction, int index, std::int32_t value)
{
    if (IScorePathModel* score = RecordingScore(transaction))
        transaction.Execute(std::make_unique<COpStemParamChg>(*score, *this, index, value));
    else
        SetParamRaw(index, value);
}

void CDurationChunk::SetDots(CEditTransaction& transaction, int n, bool relative)
{
    // Clamping comes before the choice of path, so both store the same count; one dot less than
    // none stays 0.
    const int dots = std::clamp(relative ? m_nDots + n : n, 0, kMaxDots);
    if (!HistoryScore(transaction)) {
        SetParamRaw(durationParamDots, dots);
        return;
    }
    transaction.Begin(kIdsChangeDots);
    ExecuteParam(transaction, durationParamDots, dots);
    transaction.End();
}

void CDurationChunk::SetDisplayVoice(CEditTransaction& transaction, int voice)
{
    ExecuteParam(transaction, durationParamDisplayVoice, voice);
}

void CDurationChunk::SetDurationCode(CEditTransaction& transaction, int code)
{
    // Opens no step of its own, unlike SetDots, so it is recorded only inside a step of the
    // caller's. On the direct path an invalid code is dropped without notice.
    ExecuteParam(transaction, durationParamCode, code);
}

void CDurationChunk::SetFermata(CEditTransaction& transaction, int value)
{
    // Narrowed here as SetParamRaw does, so that a recorded value equals the stored one.
    ExecuteParam(transaction, durationParamFermata, static_cast<std::int8_t>(value));
}

void CDurationChunk::SetStemParam(CEditTransaction& transaction, int index, std::int32_t value)
{
    ExecuteParam(transaction, index, value);
}

void CDurationChunk::SetHidden(CEditTransaction& transaction, bool hide)
{
    // Without a history the flag is set directly; otherwise the change gets its own step.
    IScorePathModel* score = HistoryScore(transaction);
    if (!score) {
        SetHiddenFlag(hide);
        return;
    }
    transaction.Begin(kIdsChangeChunkVisibility);
    transaction.Execute(std::make_unique<COpHideDurationChunk>(*score, *this, hide));
    transaction.End();
}

void CDurationChunk::RecalcMeasureTimes()
{
    // A chunk without a measure has no times to update, so its code and dots can be set before it
    // is registered.
    if (CMeasure* measure = GetMeasure())
        measure->RecalcTimes(false);
}

} // namespace jx
