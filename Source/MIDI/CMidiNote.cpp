/*
 * Implements the note event: its pitch and velocities, its MIDI messages and file bytes, and its
 * links to other notes, groups and an instrument. Ties and ornaments are two doubly linked chains
 * whose setters keep both directions in step. The end event belongs to the last note of a tie
 * chain, so SetTiedTo calls UpdateEndEvent on each note whose links it changed. Instrument
 * changes, marking and selection reach across the whole chain, following a tie before an ornament
 * link. Group membership is likewise held on both sides and must be given up before a note is
 * destroyed.
 */
#include "CMidiNote.h"

#include "CMidiFileBuffer.h"
#include "CMidiMeasure.h"
#include "CMidiNoteGroup.h"

#include <algorithm>

namespace jx {

int ClampMidi7Bit(int value)
{
    return std::clamp(value, 0, 127);
}

// ---- Construction ---------------------------------------------------------------------------

CMidiNote::CMidiNote(MidiId id, int status) : CMidiDurationEvent(id, midiNoteOff)
{
    SetStatusValue(status);
}

CMidiNote::CMidiNote(MidiId id, int pitch, int velocity, int tick, int duration)
    : CMidiDurationEvent(id, midiNoteOff)
{
    SetStatusValue(midiNoteOn);
    m_nPitch = ClampMidi7Bit(pitch);
    m_nVelocity = m_nWrittenVelocity = m_nReleaseVelocity = m_nWrittenReleaseVelocity = velocity;
    SetTimes(tick, tick);
    SetDurations(duration, duration);
}

// Copies values only: the new note has no ties, ornament links, groups or instrument from the
// source.
CMidiNote::CMidiNote(MidiId id, const CMidiNote& source) : CMidiDurationEvent(id, source.GetEndStatus())
{
    SetStatusValue(source.GetStatusValue());
    m_nPitch = source.m_nPitch;
    m_nVelocity = source.m_nVelocity;
    m_nWrittenVelocity = source.m_nWrittenVelocity;
    m_nReleaseVelocity = source.m_nReleaseVelocity;
    m_nWrittenReleaseVelocity = source.m_nWrittenReleaseVelocity;
    SetTimes(source.GetOffset(), source.GetWrittenOffset());
    SetDuration(source.GetDuration());
    m_nVoice = source.m_nVoice;
}

CMidiNote::~CMidiNote()
{
    // The links go first so that no group or neighbour keeps a pointer to this note. Cutting the
    // ties also lets the neighbours set their end events right, and dropping the instrument last
    // lowers its use count.
    LeaveGroups();
    SetTiedFrom(nullptr);
    SetTiedTo(nullptr);
    SetPrevOrnament(nullptr);
    SetNextOrnament(nullptr);
    AssignInstrument(nullptr);
}

CMidiTrackEvent* CMidiNote::Clone() const
{
    // The copy starts as a note-on whatever this note's status is, and it is tied to nothing.
    auto* copy = new CMidiNote(GetId(), midiNoteOn);
    copy->m_nPitch = m_nPitch;
    copy->m_nVelocity = ClampMidi7Bit(m_nVelocity);
    copy->m_nWrittenVelocity = ClampMidi7Bit(m_nWrittenVelocity);
    copy->m_nReleaseVelocity = ClampMidi7Bit(m_nReleaseVelocity);
    copy->m_nWrittenReleaseVelocity = ClampMidi7Bit(m_nWrittenReleaseVelocity);
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->SetDuration(GetDuration());
    copy->m_nVoice = m_nVoice;
    copy->SetInstrument(GetInstrument());
    return copy;
}

// ---- Values -----------------------------------------------------------------------------------

void CMidiNote::SetPitch(int pitch)
{
    m_nPitch = ClampMidi7Bit(pitch);
}

namespace {

// Every note of the tie chain, or the note alone.
template <typename Apply>
void ForTieChain(CMidiNote& note, bool wholeChain, Apply apply)
{
    if (!wholeChain) {
        apply(note);
        return;
    }
    // Starts from the first note, so the result is the same whichever note of the chain is given.
    for (CMidiNote* n = note.GetFirstTied(); n; n = n->GetTiedTo())
        apply(*n);
}

} // namespace

void CMidiNote::SetVelocities(int played, int written, bool wholeChain)
{
    ForTieChain(*this, wholeChain, [&](CMidiNote& n) {
        n.m_nVelocity = ClampMidi7Bit(played);
        n.m_nWrittenVelocity = ClampMidi7Bit(written);
    });
}

void CMidiNote::SetPlayedVelocity(int velocity, bool wholeChain)
{
    ForTieChain(*this, wholeChain, [&](CMidiNote& n) { n.m_nVelocity = ClampMidi7Bit(velocity); });
}

void CMidiNote::SetWrittenVelocity(int velocity, bool wholeChain)
{
    ForTieChain(*this, wholeChain, [&](CMidiNote& n) { n.m_nWrittenVelocity = ClampMidi7Bit(velocity); });
}

void CMidiNote::SetReleaseVelocities(int played, int written, bool wholeChain)
{
    ForTieChain(*this, wholeChain, [&](CMidiNote& n) {
        n.m_nReleaseVelocity = ClampMidi7Bit(played);
        n.m_nWrittenReleaseVelocity = ClampMidi7Bit(written);
    });
}

void CMidiNote::SetReleaseVelocity(int velocity, bool wholeChain)
{
    ForTieChain(*this, wholeChain, [&](CMidiNote& n) { n.m_nReleaseVelocity = ClampMidi7Bit(velocity); });
}

void CMidiNote::CopyValues(const CMidiNote& source)
{
    m_nPitch = source.m_nPitch;
    m_nVelocity = ClampMidi7Bit(source.m_nVelocity);
    m_nWrittenVelocity = ClampMidi7Bit(source.m_nWrittenVelocity);
    m_nReleaseVelocity = ClampMidi7Bit(source.m_nReleaseVelocity);
    m_nWrittenReleaseVelocity = ClampMidi7Bit(source.m_nWrittenReleaseVelocity);
    SetTimes(source.GetOffset(), source.GetWrittenOffset());
    SetDuration(source.GetDuration());
    m_nVoice = source.m_nVoice;
    // The ornament links must be cut before SetInstrument, which walks the chain and would
    // otherwise give the source's instrument to the old ornament neighbours. Ties stay, so tied
    // notes do receive it.
    SetPrevOrnament(nullptr);
    SetNextOrnament(nullptr);
    SetInstrument(source.GetInstrument());
}

CString CMidiNote::GetName() const
{
    return FormatMidiPitch(m_nPitch);
}

// ---- Messages ---------------------------------------------------------------------------------

std::uint32_t CMidiNote::GetStatus(int index) const
{
    const std::uint32_t word = CMidiEvent::GetStatus(index);
    // For an index of 0 or below, clearing 0x10 and setting 0x80 makes a note-off on the same
    // channel: 0x93 becomes 0x83.
    return index >= 1 ? word : (word & ~0x10u) | 0x80u;
}

std::uint32_t CMidiNote::GetShortMessage(int index) const
{
    const int velocity = index < 0 ? m_nReleaseVelocity : m_nVelocity;
    // The status takes the low byte, the pitch the second and the velocity the third: 0x90, pitch
    // 60 and velocity 100 give 0x643C90.
    return GetStatus(index) | static_cast<std::uint32_t>(m_nPitch & 127) << 8 |
           static_cast<std::uint32_t>(velocity & 127) << 16;
}

bool CMidiNote::WriteSmf(CMidiFileBuffer& buffer, int mode) const
{
    return WriteChannelBytes(buffer, 3, TransposedKey(m_nPitch), GetVelocity(mode));
}

bool CMidiNote::WriteEndSmf(CMidiFileBuffer& buffer, int mode) const
{
    // The note-off carries the note-on velocity, not the release velocity.
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(GetStatus(-1) & 0xFF),
                                   static_cast<std::uint8_t>(TransposedKey(m_nPitch)),
                                   static_cast<std::uint8_t>(GetVelocity(mode) & 0x7F)};
    return buffer.WriteBytes(3, bytes);
}

bool CMidiNote::ReadData(CMidiFileBuffer& reader)
{
    std::uint8_t bytes[2];
    if (!reader.ReadBytes(2, bytes))
        return false;
    // A data byte has only seven bits, so a pitch with the high bit set is taken as the top value,
    // 127.
    m_nPitch = bytes[0] & 0x80 ? 127 : bytes[0];
    // A velocity with the high bit set also becomes 127. Velocity 0 is MIDI's other way to write a
    // note-off, so the status changes and 64 is stored; any other value is kept for both played
    // and written velocity.
    if (bytes[1] & 0x80) {
        m_nVelocity = m_nWrittenVelocity = 127;
    } else if (bytes[1] == 0) {
        SetStatusValue(midiNoteOff);
        m_nVelocity = m_nWrittenVelocity = 64;
    } else {
        m_nVelocity = m_nWrittenVelocity = bytes[1];
    }
    return true;
}

bool CMidiNote::IsExported(int mode) const
{
    const CMidiMeasure* measure = GetMeasure();
    // A note of no length at the very end of its column sounds nowhere.
    if (GetDuration() == 0 && measure && GetOffset() == measure->GetLength())
        return false;
    // In mode 1 notes that have a generator are left out.
    return mode != 1 || !GetGenerator();
}

// ---- Chains -----------------------------------------------------------------------------------

bool CMidiNote::TakeInstrumentOf(const CMidiNote& previous)
{
    // Changes this note alone, unlike SetInstrument, and reports whether anything changed.
    if (GetInstrument() == previous.GetInstrument())
        return false;
    AssignInstrument(previous.GetInstrument());
    return true;
}

// Cuts both ties without touching end events; SetTiedTo is the call that keeps those up to date.
void CMidiNote::ForgetTies()
{
    if (m_pTiedTo)
        m_pTiedTo->m_pTiedFrom = nullptr;
    if (m_pTiedFrom)
        m_pTiedFrom->m_pTiedTo = nullptr;
    m_pTiedTo = nullptr;
    m_pTiedFrom = nullptr;
}

CMidiNote* CMidiNote::GetFirstTied()
{
    CMidiNote* note = this;
    // This ends only if the ties form no loop. SetTiedTo turns away a note tied to itself, so its
    // callers must avoid longer loops.
    while (note->m_pTiedFrom)
        note = note->m_pTiedFrom;
    return note;
}

CMidiNote* CMidiNote::GetLastTied()
{
    CMidiNote* note = this;
    while (note->m_pTiedTo)
        note = note->m_pTiedTo;
    return note;
}

CMidiDurationEndEvent* CMidiNote::GetTieEndEvent()
{
    return GetLastTied()->GetEndEvent();
}

int CMidiNote::GetTiedLength(int mode)
{
    int length = 0;
    // Adds up the whole chain, including notes before this one.
    for (CMidiNote* note = GetFirstTied(); note; note = note->m_pTiedTo)
        length += note->GetDuration(mode);
    return length;
}

void CMidiNote::SetTiedTo(CMidiNote* next)
{
    if (next == m_pTiedTo || next == this)
        return;
    // Up to four notes are affected. With A tied to B and C tied to D, tying A to D frees B and C,
    // so A, B, C and D all need their end events checked.
    CMidiNote* changed[4] = {this, nullptr, nullptr, nullptr};
    if (CMidiNote* old = m_pTiedTo) {
        old->m_pTiedFrom = nullptr;
        changed[1] = old;
    }
    if (next) {
        if (CMidiNote* oldPrev = next->m_pTiedFrom) {
            oldPrev->m_pTiedTo = nullptr;
            changed[2] = oldPrev;
        }
        next->m_pTiedFrom = this;
        changed[3] = next;
    }
    m_pTiedTo = next;
    // Runs only after every link is in place, because UpdateEndEvent walks the chain and would
    // find the wrong last note halfway through.
    for (CMidiNote* note : changed)
        if (note)
            note->UpdateEndEvent();
}

void CMidiNote::SetTiedFrom(CMidiNote* prev)
{
    if (prev)
        prev->SetTiedTo(this);
    else if (m_pTiedFrom)
        m_pTiedFrom->SetTiedTo(nullptr);
}

void CMidiNote::SetNextOrnament(CMidiNote* next)
{
    if (next == m_pNextOrnament || next == this)
        return;
    // Both old partners are released first, so a note never has two predecessors or two
    // successors. End events do not depend on ornament links and are left alone.
    if (m_pNextOrnament)
        m_pNextOrnament->m_pPrevOrnament = nullptr;
    if (next) {
        if (next->m_pPrevOrnament)
            next->m_pPrevOrnament->m_pNextOrnament = nullptr;
        next->m_pPrevOrnament = this;
    }
    m_pNextOrnament = next;
}

void CMidiNote::SetPrevOrnament(CMidiNote* prev)
{
    if (prev)
        prev->SetNextOrnament(this);
    else if (m_pPrevOrnament)
        m_pPrevOrnament->SetNextOrnament(nullptr);
}

CMidiTrackEvent* CMidiNote::GetSourceEvent()
{
    // A note without a generator is its own source.
    if (!GetGenerator())
        return this;
    CMidiNote* note = this;
    for (;;) {
        // Ties are followed back before ornament links; the walk stops at the chain's start, or
        // just before it would come round to this note again.
        CMidiNote* back = note->m_pTiedFrom ? note->m_pTiedFrom : note->m_pPrevOrnament;
        if (!back || back == this)
            return note;
        note = back;
    }
}

bool CMidiNote::AnyChained(bool (CMidiNote::*test)() const) const
{
    // Goes back to the start of the chain and then tests forward, so one marked or selected note
    // makes the whole chain count as such.
    const CMidiNote* start = this;
    while (const CMidiNote* back = start->m_pTiedFrom ? start->m_pTiedFrom : start->m_pPrevOrnament)
        start = back;
    for (const CMidiNote* note = start; note; note = note->m_pTiedTo ? note->m_pTiedTo : note->m_pNextOrnament)
        if ((note->*test)())
            return true;
    return false;
}

bool CMidiNote::IsMarked() const
{
    return AnyChained(&CMidiNote::IsOwnMarked);
}

bool CMidiNote::IsSelected() const
{
    return AnyChained(&CMidiNote::IsOwnSelected);
}

// Keeps one rule: only the last note of a tie chain, in a measure and with a length, holds the end
// event. It may be called on any note of the chain and will then remove, move or create the event
// as needed.
void CMidiNote::UpdateEndEvent()
{
    if (!GetMeasure()) {
        RemoveEndEvent();
        return;
    }
    CMidiNote* const last = GetLastTied();
    // A chain that a score note stands for sounds only with a length; a
    // negative length never has an end.
    bool hasLength = last->GetDuration() >= 0;
    // Here the sum over the chain counts, so a last note of length 0 still has an end if an
    // earlier one has length.
    if (hasLength && GetScorePartner())
        hasLength = GetTiedLength(0) > 0;
    const bool owns = !m_pTiedTo && hasLength;
    if (GetEndEvent() && !owns) {
        // The event is dropped when the last note already has one, must not have one or is in no
        // measure. Tying two complete notes takes this path for the first of them.
        if (last->GetEndEvent() || !hasLength || !last->GetMeasure()) {
            RemoveEndEvent();
        } else {
            // Otherwise the same event is handed on. It leaves a differing measure without being
            // deleted, since the last note takes it over.
            CMidiDurationEndEvent* end = ReleaseEndEvent();
            if (end->GetMeasure() && end->GetMeasure() != last->GetMeasure())
                end->RemoveFromMeasure(end->GetMeasure(), false);
            SetEndEvent(*last, end);
        }
    } else if (hasLength && !last->GetEndEvent() && last->GetMeasure()) {
        SetEndEvent(*last, last->CreateEndEvent());
    }
}

// ---- Instrument and measure -----------------------------------------------------------------------

void CMidiNote::AssignInstrument(MidiInstrument* instrument)
{
    MidiInstrument* const old = GetInstrument();
    // Leaving early for the same instrument keeps its use count from being touched.
    if (old == instrument)
        return;
    StoreInstrument(instrument);
    CountInstrumentUse(old, true, -1);
    CountInstrumentUse(instrument, true, +1);
}

void CMidiNote::SetInstrument(MidiInstrument* instrument)
{
    CMidiNote* start = this;
    // Stopping at this note copes with links that form a ring. For A, B, C and back to A, starting
    // at A, the walk stops at B; the loop below then covers B, C and A and ends because B would
    // come next.
    while (CMidiNote* back = start->m_pTiedFrom ? start->m_pTiedFrom : start->m_pPrevOrnament) {
        if (back == this)
            break;
        start = back;
    }
    for (CMidiNote* note = start; note; note = note->m_pTiedTo ? note->m_pTiedTo : note->m_pNextOrnament) {
        note->AssignInstrument(instrument);
        if ((note->m_pTiedTo ? note->m_pTiedTo : note->m_pNextOrnament) == start)
            break;
    }
    // Called once, after the whole chain has its instrument.
    AllocateChannels();
}

bool CMidiNote::SetMeasure(CMidiMeasure* measure)
{
    if (!CMidiDurationEvent::SetMeasure(measure))
        return false;
    // The loop runs over a copy, so it stays valid even if a refresh changes this note's groups.
    const std::vector<CMidiNoteGroup*> groups = m_groups;
    for (CMidiNoteGroup* group : groups)
        group->RefreshMeasures();
    return true;
}

bool CMidiNote::RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt)
{
    // Groups must be left before the base call, which may destroy the note. A removal without
    // deletion keeps the membership.
    if (deleteIt && measure && GetMeasure() == measure)
        LeaveGroups();
    return CMidiDurationEvent::RemoveFromMeasure(measure, deleteIt);
}

// ---- Groups --------------------------------------------------------------------------------------

void CMidiNote::AddGroup(CMidiNoteGroup* group)
{
    if (!group || std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end())
        return;
    // The group is listed before it is told, so a call back into AddGroup would find it and stop.
    m_groups.push_back(group);
    group->AddMember(*this);
}

void CMidiNote::RemoveGroup(CMidiNoteGroup* group)
{
    const auto found = std::find(m_groups.begin(), m_groups.end(), group);
    if (found == m_groups.end())
        return;
    // Erased before the group is told, for the same reason; this also lets the loop in LeaveGroups
    // come to an end.
    m_groups.erase(found);
    group->RemoveMember(*this);
}

void CMidiNote::LeaveGroups()
{
    while (!m_groups.empty())
        RemoveGroup(m_groups.front());
}

// ---- Pitch names -----------------------------------------------------------------------------------

void SplitMidiPitch(int pitch, int& octave, int& step, int& sharp)
{
    const int s = pitch % 12;
    // Adding 1 from F upwards skips the missing E sharp, so that halving gives the letter and the
    // remainder the sharp. Pitch 61 gives s 1, b 1: step 0 with a sharp, C#. Pitch 65 gives s 5, b
    // 6: step 3, F. The pitch must not be negative, as step is used as an index into the letters.
    const int b = s > 4 ? s + 1 : s;
    octave = pitch / 12;
    step = b / 2;
    sharp = b % 2;
}

CString FormatMidiPitchClass(int pitch)
{
    int octave = 0, step = 0, sharp = 0;
    SplitMidiPitch(pitch, octave, step, sharp);
    CString text;
    text.Format("%c%s", "CDEFGAB"[step], sharp ? "#" : "");
    return text;
}

CString FormatMidiPitch(int pitch)
{
    int octave = 0, step = 0, sharp = 0;
    SplitMidiPitch(pitch, octave, step, sharp);
    CString text;
    // The dash only separates name and octave: pitch 60 reads C-5 and pitch 61 reads C#-5.
    text.Format("%c%s-%d", "CDEFGAB"[step], sharp ? "#" : "", octave);
    return text;
}

void CMidiNote::DeleteGeneratedTiedNotes()
{
    // Relies on the destructor cutting the tie, so that GetTiedTo does not return the deleted note
    // again. The loop stops at a tied note without a generator and leaves that tie in place.
    while (CMidiNote* generated = GetTiedTo()) {
        if (!generated->GetGenerator())
            break;
        if (CMidiMeasure* measure = generated->GetMeasure())
            measure->RemoveEvent(generated, true);
        else
            delete generated;
    }
}

} // namespace jx
