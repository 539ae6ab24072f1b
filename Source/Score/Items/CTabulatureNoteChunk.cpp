/*
 * Implements a note of a tablature chord, held as a string and a fret, with its sounding key
 * worked out from the tuning of the measure. String and fret edits go through SetNoteParamEx or
 * SetNoteParam, and the latter also tells the chord and the MIDI link about the change. Inserting,
 * deleting and moving to another chord run as operations when the transaction has a step open, and
 * are applied directly otherwise. The later methods lay the note out, draw it and let a handle
 * drag it to a neighbouring string with its key unchanged.
 */
#include "Items/CTabulatureNoteChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpNote.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {
constexpr UINT kIdsTabNoteChangeVoice = 44095;
// The frame around a fret being typed reaches this far beyond its box.
constexpr std::int32_t kTabNoteEditFrameReach = 170;

// A null result tells the callers to change the chord directly instead of executing an operation.
IScorePathModel* TabNoteRecordingScore(const CEditTransaction& transaction, const CTabulatureStemChunk& chord)
{
    if (!transaction.IsStepOpen())
        return nullptr;
    CMeasure* measure = chord.GetMeasure();
    return transaction.PathScore(measure ? measure->GetScore() : nullptr);
}

int TabNoteStringCount(const CTabulatureNoteChunk& note)
{
    const CDurationChunk* chord = note.GetStem();
    const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    return measure ? measure->GetParam(measureParamLineCount) : 0;
}
} // namespace

CTabulatureNoteChunk::CTabulatureNoteChunk(ScoreId id) : CNoteBaseChunk(kTag, id) {}

CTabulatureNoteChunk* CTabulatureNoteChunk::Insert(CEditTransaction& transaction, CTabulatureStemChunk& chord,
                                                   int string)
{
    // The id is taken up front so that both ways create the note under it and FindChild can pick
    // it up afterwards.
    const ScoreId id = transaction.NextId();
    if (IScorePathModel* score = TabNoteRecordingScore(transaction, chord))
        transaction.Execute(std::make_unique<COpNoteIns>(*score, chord, id));
    else
        chord.CreateNote(id);
    auto* note = dynamic_cast<CTabulatureNoteChunk*>(chord.FindChild(id));
    if (note)
        SetNoteParamEx(*note, transaction, tabNoteParamString, string);
    return note;
}

CTabulatureNoteChunk* CTabulatureNoteChunk::InsertAtPitch(CEditTransaction& transaction, CTabulatureStemChunk& chord,
                                                          std::int32_t pitch)
{
    // Reverses GetStringPitch: strings lie two steps apart, so a pitch 4 steps above the bottom
    // line gives string 2. Only the low 16 bits hold the step, hence the masks.
    const std::int32_t bottom = chord.GetBottomLineStep() & 0xFFFF;
    return Insert(transaction, chord, ((pitch & 0xFFFF) - bottom) / 2);
}

// ---- Record --------------------------------------------------------------------------------------------

void CTabulatureNoteChunk::InitReferenceRows()
{
    CChunk::InitReferenceRows();
    // Read stores the stem's id into this slot without checking, so the row must exist by then.
    m_referenceRows[0].assign(1, kNoScoreId);
}

void CTabulatureNoteChunk::Read(CLnfReader& reader)
{
    // The fields must be read in the order WriteBody writes them, the base class part first.
    CNoteBaseChunk::Read(reader);
    m_referenceRows[0][0] = reader.ReadU32();
    m_nString = reader.ReadU8();
    m_nFret = reader.ReadU8();
    // Records of older versions end before these two bytes; reading them anyway would eat into the
    // data that follows.
    if (reader.GetVersion() >= kLnfVersionTabulatureLinks) {
        m_nVelocity = reader.ReadU8();
        // The cast restores the sign of the byte, so 0xFF is read as -1.
        m_nMidiKey = static_cast<std::int8_t>(reader.ReadU8());
    }
}

void CTabulatureNoteChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CNoteBaseChunk::WriteBody(writer, selectedOnly);
    // The stored key may be stale, since edits change only string and fret, so it is refreshed
    // before it is written.
    UpdateMidiKey();
    writer.WriteU32(GetStem() ? GetStem()->GetObjectId() : kNoScoreId);
    writer.WriteU8(static_cast<std::uint8_t>(m_nString));
    writer.WriteU8(static_cast<std::uint8_t>(m_nFret));
    writer.WriteU8(static_cast<std::uint8_t>(m_nVelocity));
    writer.WriteU8(static_cast<std::uint8_t>(m_nMidiKey));
}

// ---- Fields ----------------------------------------------------------------------------------------------

CTabulatureStemChunk* CTabulatureNoteChunk::GetChord() const
{
    return dynamic_cast<CTabulatureStemChunk*>(GetStem());
}

// The key follows the measure's tuning as it is now. The stored key serves only while the note has
// no measure to ask.
std::int32_t CTabulatureNoteChunk::GetMidiKey() const
{
    const CDurationChunk* chord = GetStem();
    const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    return measure ? measure->GetStringPitch(m_nString, m_nFret) : m_nMidiKey;
}

void CTabulatureNoteChunk::UpdateMidiKey()
{
    m_nMidiKey = GetMidiKey();
}

// This is the staff step the fret number stands on, not a sounding pitch: string 3 lies 6 steps
// above the bottom line. A note without a tablature chord counts from a default anchor.
std::int32_t CTabulatureNoteChunk::GetStringPitch() const
{
    const CTabulatureStemChunk* chord = GetChord();
    const std::int32_t bottom = chord ? chord->GetBottomLineStep() : (kNoteTabAnchorOwn | 0x8000);
    return bottom + 2 * m_nString;
}

// ---- Numbered parameters ------------------------------------------------------------------------------------

std::int32_t CTabulatureNoteChunk::GetNoteParam(int index) const
{
    switch (index) {
    case tabNoteParamFret: return m_nFret;
    case tabNoteParamString: return m_nString;
    default: return CNoteBaseChunk::GetNoteParam(index);
    }
}

void CTabulatureNoteChunk::SetNoteParam(int index, std::int32_t value)
{
    switch (index) {
    case tabNoteParamFret: m_nFret = value; break;
    case tabNoteParamString: m_nString = value; break;
    // Returns at once, so the notifications below are sent for fret and string changes only.
    default: CNoteBaseChunk::SetNoteParam(index, value); return;
    }
    // The new value is already stored here, so the chord and the link see it when they react.
    if (CTabulatureStemChunk* chord = GetChord())
        chord->OnPositionChanged();
    if (IScoreMidiLink* link = GetMidiLink()) {
        if (CMeasure* measure = GetStem()->GetMeasure())
            link->InvalidateMeasure(*measure);
        link->RefreshNotePartner(*this);
    }
}

// ---- Editing --------------------------------------------------------------------------------------------------

void CTabulatureNoteChunk::TypeFretDigit(CEditTransaction& transaction, int digit)
{
    // On a freshly selected fret the digit replaces the number, otherwise it is appended: 1
    // followed by 2 makes 12. The remainder keeps the result below kTabFretLimit.
    const std::int32_t fret = m_nFretEditState == tabFretSelected ? digit : (digit + m_nFret * 10) % kTabFretLimit;
    transaction.Begin(0);
    SetNoteParamEx(*this, transaction, tabNoteParamFret, fret);
    transaction.End();
    // Typing goes on: the next digit is appended.
    m_nFretEditState = tabFretTyping;
    PlayPreview();
}

void CTabulatureNoteChunk::EraseFretDigit(CEditTransaction& transaction)
{
    transaction.Begin(0);
    // Drops the last digit, so 12 becomes 1 and then 0. The edit state is left alone, so while
    // typing the next digit is still appended.
    SetNoteParamEx(*this, transaction, tabNoteParamFret, m_nFret / 10);
    transaction.End();
}

// Sets both values without a range check and without a step of its own, so callers check the fret
// first. Between the two calls the note briefly has its old fret on the new string.
void CTabulatureNoteChunk::MoveTo(CEditTransaction& transaction, int string, int fret)
{
    SetNoteParamEx(*this, transaction, tabNoteParamString, string);
    SetNoteParamEx(*this, transaction, tabNoteParamFret, fret);
}

bool CTabulatureNoteChunk::SetMidiKey(std::int32_t key, CEditTransaction& transaction)
{
    const CDurationChunk* chord = GetStem();
    const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    if (!measure)
        return false;
    const int strings = TabNoteStringCount(*this);
    // The note's own string comes first, so the note changes string only when the key can't be
    // played there; the others follow from string 0 up.
    std::vector<int> candidates{m_nString};
    for (int s = 0; s < strings; ++s)
        if (s != m_nString)
            candidates.push_back(s);
    for (int s : candidates) {
        // With open strings at 40 and 50, key 45 is fret 5 on the first and -5 on the second,
        // which is refused. If no string fits, the note is left unchanged.
        const std::int32_t fret = key - measure->GetStringPitch(s, 0);
        if (fret >= 0 && fret < kTabPlayableFrets) {
            MoveTo(transaction, s, fret);
            return true;
        }
    }
    return false;
}

bool CTabulatureNoteChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    CTabulatureStemChunk* chord = GetChord();
    if (!chord)
        return false;
    transaction.Begin(kIdsDeleteNotehead);
    bool deleted = false;
    CVerticalEventChunk* event = chord->GetVerticalEvent();
    // Only a call with the note's own box can take the chord along. With a null box the note alone
    // goes, and its chord may be left empty.
    if (box && box->GetOwner() == this && chord->GetNotes().size() == 1) {
        // The only note takes its chord along, or the whole event when the
        // chord is the event's only voice.
        if (event && event->CountVoices() == 1)
            deleted = event->Delete(transaction, nullptr);
        else
            deleted = chord->Delete(transaction, nullptr);
        transaction.End();
        return deleted;
    }
    IScorePathModel* score = transaction.GetHistory() ? TabNoteRecordingScore(transaction, *chord) : nullptr;
    if (score) {
        // Undo makes a new note and then gives it these values back.
        MoveTo(transaction, 0, 0);
        deleted = transaction.Execute(std::make_unique<COpNoteDel>(*score, *this));
    } else {
        // Destroys this object, so from here on only locals and the transaction may be used.
        DetachAndDelete();
        deleted = true;
    }
    transaction.End();
    return deleted;
}

void CTabulatureNoteChunk::DetachAndDelete()
{
    // Chord and link are fetched while the note is still attached. RemoveNote hands over
    // ownership, which keeps the note alive until the link has dropped its partner; the reset then
    // destroys it, and no member may be touched after that. Without a chord nothing is destroyed.
    CTabulatureStemChunk* chord = GetChord();
    IScoreMidiLink* link = GetMidiLink();
    std::unique_ptr<CTabulatureNoteChunk> owned = chord ? chord->RemoveNote(*this) : nullptr;
    if (link)
        link->RemovePartner(*this);
    owned.reset();
}

void CTabulatureNoteChunk::SetVoice(CEditTransaction& transaction, int voice)
{
    CTabulatureStemChunk* chord = GetChord();
    CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
    // There are two target voices, so 2 maps to 0 and 3 to 1. Negative numbers are turned away
    // below.
    const int target = voice % 2;
    if (!event || voice < 0 || target == chord->GetVoice())
        return;
    // A voice held by another kind of chord blocks the change, since this note can only join a
    // tablature chord.
    CDurationChunk* occupant = event->GetDurationVoice(target);
    if (occupant && !dynamic_cast<CTabulatureStemChunk*>(occupant))
        return;
    transaction.Begin(kIdsTabNoteChangeVoice);
    // With the target voice free and no other note in the chord, the chord itself changes voice
    // and no new one is needed.
    if (!occupant && chord->GetNotes().size() == 1) {
        chord->SetVoice(transaction, target);
        transaction.End();
        return;
    }
    auto* destination = dynamic_cast<CTabulatureStemChunk*>(occupant);
    if (!destination) {
        // The new chord takes over code and dots, so the note keeps its duration.
        destination = dynamic_cast<CTabulatureStemChunk*>(
            CTabulatureStemChunk::Insert(transaction, *event, target, chord->GetCode()));
        if (destination)
            destination->SetDots(transaction, chord->GetDots(), false);
    }
    if (destination) {
        MoveToStem(transaction, *destination);
        // The old chord is removed only after the move, and only if this was its last note.
        if (chord->GetNotes().empty())
            chord->Delete(transaction, nullptr);
    }
    transaction.End();
}

void CTabulatureNoteChunk::MoveToStem(CEditTransaction& transaction, CTabulatureStemChunk& chord)
{
    CTabulatureStemChunk* from = GetChord();
    if (!from || from == &chord)
        return;
    if (IScorePathModel* score = TabNoteRecordingScore(transaction, *from))
        transaction.Execute(std::make_unique<COpNoteHeadChgStem>(*score, *this, chord));
    else
        COpNoteHeadChgStem::Apply(*this, chord);
}

// Copies this note into the target and records the copy under this note's id. String and fret are
// taken as they are, so the copy may sound another key if the target measure is tuned differently.
CTabulatureNoteChunk* CTabulatureNoteChunk::PasteInto(CTabulatureStemChunk& target, CEditTransaction& transaction,
                                                      CPasteAssociationsMap& associations)
{
    CTabulatureNoteChunk* note = Insert(transaction, target, m_nString);
    if (!note)
        return nullptr;
    associations.Add(GetObjectId(), note);
    SetNoteParamEx(*note, transaction, tabNoteParamFret, m_nFret);
    return note;
}

void CTabulatureNoteChunk::PasteConverted(CStemChunk& target, CEditTransaction& transaction,
                                          CPasteAssociationsMap& associations)
{
    CNoteChunk* note = CNoteChunk::Insert(transaction, target, kNoteAnchorOwn | 0x8000);
    if (!note)
        return;
    associations.Add(GetObjectId(), note);
    // Spelled from the key it sounds, in the key of the target measure; the
    // bottom line it was put on is only a place to start from.
    note->SetMidiKey(GetMidiKey(), transaction);
}

// ---- Layout, handle, drawing, tools -----------------------------------------------------------------------------

void CTabulatureNoteChunk::LayoutFret(CChunkBoxPool& pool, std::int32_t s, std::int32_t x, std::vector<int>& boxes)
{
    // For s = 64 the half width is 72 * 3 / 4 = 54, each division rounding down.
    const std::int32_t a = (s * 9 / 8) * 3 / 4;
    const std::int32_t y = GetStringPitch() * 256;
    const int index = pool.Allocate();
    if (index < 0)
        return;
    // The box reaches one step (256 units) up and down. Strings are two steps apart, so boxes of
    // neighbouring strings touch without overlapping.
    pool.GetAt(index).SetGeometry(this, x - a, y - 256, x + a, y + 256, x);
    boxes.push_back(index);
}

void CTabulatureNoteChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    const int index = pool.Allocate();
    if (index < 0)
        return;
    // The handle sits in the middle of the box on the string's line; its role is what
    // OnHandleMoved checks for.
    pool.GetAt(index).Set((box.left + box.right) / 2, GetStringPitch() * 256, 1, this, kTabStringHandleRole);
    handles.push_back(index);
}

void CTabulatureNoteChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t, std::int32_t y,
                                         CEditTransaction& transaction)
{
    CTabulatureStemChunk* chord = GetChord();
    const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    if (handle.role != kTabStringHandleRole || !measure)
        return;
    // The shift undoes the factor 256 of the handle's position. From step 4 to step 6 d is -2,
    // which means one string up. A call moves the note by one string at most, and a drag of less
    // than two steps does nothing.
    const int d = static_cast<std::int16_t>(GetStringPitch() & 0xFFFF) - static_cast<std::int16_t>((y >> 8) & 0xFFFF);
    int target = 0;
    if (d <= -2) {
        if (m_nString >= TabNoteStringCount(*this) - 1)
            return;
        target = m_nString + 1;
    } else if (d >= 2) {
        if (m_nString <= 0)
            return;
        target = m_nString - 1;
    } else {
        return;
    }
    const std::int32_t key = GetMidiKey();
    // The key stays and the fret makes up for the tuning: fret 7 on a string at 40 sounds 47,
    // which is fret 2 on a string at 45.
    const std::int32_t fret = key - measure->GetStringPitch(target, 0);
    const auto playable = [](std::int32_t f) { return f >= 0 && f < kTabFretLimit; };
    // A note on the target string trades places, both keeping their keys.
    if (CTabulatureNoteChunk* other = chord->FindNoteOnString(target)) {
        // Both frets are worked out before either note moves, because a move changes the key they
        // derive from. If one of them is out of range, neither note moves.
        const std::int32_t otherFret = other->GetMidiKey() - measure->GetStringPitch(m_nString, 0);
        if (!playable(fret) || !playable(otherFret))
            return;
        other->MoveTo(transaction, m_nString, otherFret);
        MoveTo(transaction, target, fret);
        return;
    }
    if (playable(fret))
        MoveTo(transaction, target, fret);
}

void CTabulatureNoteChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    // The box may belong to another chunk, in which case the note's own box in the same strip is
    // used. Without one nothing is drawn.
    CChunkBox* own = box.GetOwner() == this ? &box : FindBox(box.GetStrip());
    if (!own)
        return;
    if (IsSelected())
        flags |= chunkDrawSelected;
    if (IsHidden())
        flags |= chunkDrawHidden;
    if (m_nFretEditState != tabFretIdle)
        context.DrawTabEditFrame(own->left, own->bottom + kTabNoteEditFrameReach, own->right,
                                 own->top - kTabNoteEditFrameReach);
    const CDurationChunk* chord = GetStem();
    // Display voice 1 is passed as 0, and a note without a stem passes -1.
    context.BeginItemDraw(flags, chord ? static_cast<int>(chord->GetDisplayVoice()) - 1 : -1);
    context.DrawTabFretNumber(own->anchorX, GetStringPitch(), m_nFret);
    context.EndItemDraw();
}

bool CTabulatureNoteChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned)
{
    // Mode bit 0x10 alone takes the ten note tools but not tool 0, which needs 0x40, 0x400 or
    // 0x10000 together with 0x10. Bit 0x400 takes any tool.
    const bool noteTool = tool >= 16400 && tool <= 16409;
    if ((mode & 0x10u) && noteTool)
        return true;
    if ((mode & 0x40u) && (tool == 0 || noteTool))
        return true;
    if (mode & 0x400u)
        return true;
    return (mode & 0x10000u) && (mode & 0x10u) && tool == 0;
}

} // namespace jx
