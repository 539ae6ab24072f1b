// The change of an event's start, length or position that a drag in a
// time-line MIDI view ends with, inside the caller's undo step.
#include "CMidiViewBase.h"

#include "CMidi.h"
#include "CMidiNote.h"
#include "CMidiTrack.h"
#include "Convert/MidiScoreRebuild.h"
#include "Core/CScoreDocumentCore.h"
#include "IMidiEditOperations.h"
#include "MidiNoteRects.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

#include <optional>
#include <vector>

namespace jx {

bool CMidiViewBase::ChangeEventTime(CMidiTrackEvent* event, UINT what, int tick)
{
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    CScoreDocumentCore* document = midi ? midi->GetDocument() : nullptr;
    if (!event || !event->GetMeasure() || !transaction || !document)
        return false;
    auto* note = event->GetStatusValue() == midiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
    if (note) {
        note = note->GetFirstTied();
        event = note;
    }
    CMidiTrack* track = event->GetTrack();
    // A note of a staff's track changes on the MIDI side unrecorded; the
    // score measures rebuilt from it carry the change into the step.
    const bool linked = note && track && track->GetStaff();
    std::vector<CMidiMeasure*> measures;
    if (linked)
        CollectChainMeasures(*note, measures);

    const std::int64_t start = event->GetTime(displayMode);
    const int length = note ? note->GetTiedLength(displayMode) : 0;
    std::optional<CEditTransaction> direct;
    if (linked) {
        direct.emplace(document, nullptr, document->GetIdCounter());
        direct->Begin(what);
    }
    CEditTransaction& target = direct ? *direct : *transaction;
    // The chain may reach columns the part does not have yet.
    const auto moveNote = [&](std::int64_t to, int span) {
        if (track)
            track->GetMeasureAt(target, to + span, 0);
        GetMidiEditOperations().ChangeNoteTimeLength(target, *note, to, span);
    };
    bool changed = false;
    switch (what) {
    case kIdsChangeNoteStart:
    case kIdsMoveNote:
        if (tick != start) {
            if (note)
                moveNote(tick, what == kIdsMoveNote ? length : static_cast<int>(start + length - tick));
            else
                event->ChangeTime(target, tick);
            changed = true;
        }
        break;
    case kIdsChangeNoteDuration:
        if (note && tick != start + length) {
            moveNote(start, static_cast<int>(tick - start));
            changed = true;
        }
        break;
    default: break;
    }
    if (direct)
        direct->End();
    if (linked) {
        if (changed) {
            CollectChainMeasures(*note, measures);
            RebuildScoreMeasures(measures, *transaction);
            RelayoutScore();
        }
        RelayoutScore();
    } else if (changed) {
        event->UpdateInstrument(*transaction);
    }
    return changed;
}

bool CMidiViewBase::ChangeNoteValues(CMidiNote& note, int key, int velocity)
{
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    CScoreDocumentCore* document = midi ? midi->GetDocument() : nullptr;
    key = std::clamp(key, 0, 127);
    velocity = std::clamp(velocity, 0, 127);
    if (!transaction || !document || !note.GetMeasure())
        return false;
    if (key == note.GetPitch() && velocity == note.GetVelocity() && velocity == note.GetWrittenVelocity())
        return false;
    CMidiNote* first = note.GetFirstTied();
    CMidiTrack* track = first->GetTrack();
    if (!track || !track->GetStaff()) {
        GetMidiEditOperations().ChangeNote(*transaction, *first, key, velocity);
        return true;
    }
    // As with times: the MIDI side changes unrecorded and the rebuilt score
    // measures carry the change into the caller's step.
    std::vector<CMidiMeasure*> measures;
    CollectChainMeasures(*first, measures);
    CEditTransaction direct(document, nullptr, document->GetIdCounter());
    direct.Begin(kIdsChangeNoteVelocity);
    for (CMidiNote* piece = first; piece; piece = piece->GetTiedTo()) {
        piece->SetPitch(key);
        piece->SetVelocities(velocity, velocity, false);
    }
    direct.End();
    RebuildScoreMeasures(measures, *transaction);
    RelayoutScore();
    return true;
}

} // namespace jx
