/*
 * Turns a MIDI object into a path of ids and finds the object again from those ids. The capture
 * functions climb from an object to its owners and write the ids; ResolveIds walks down from the
 * MIDI document through part, column, track, measure and event. An id of 0 means the level is not
 * used, so a lookup can succeed with empty slots. The Target accessors read what the last
 * ResolveTarget left, and their callers must expect null.
 */
#include "CMidiAtomOperation.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"
#include "CScoreMidiLink.h"
#include "Core/CScoreDocumentCore.h"

namespace jx {

namespace {

// A path level's id: 0 when the object is missing.
MidiId PathId(const CMidiObject* object)
{
    return object ? object->GetId() : 0;
}

} // namespace

void CMidiAtomOperation::SetContext(CScoreDocumentCore* document)
{
    // A null document, or one whose link is of another class, leaves the current MIDI document in
    // place.
    if (!document)
        return;
    if (auto* link = dynamic_cast<CScoreMidiLink*>(&document->GetMidiLink()))
        m_pMidi = &link->GetMidi();
}

bool CMidiAtomOperation::SameTarget(const CAtomOperation& other) const
{
    const auto* midi = dynamic_cast<const CMidiAtomOperation*>(&other);
    return CAtomOperation::SameTarget(other) && midi && midi->m_targetIds == m_targetIds;
}

void CMidiAtomOperation::CaptureMeasure(const CMidiMeasure& measure, PathIds& ids)
{
    // Levels that can't be reached are not written: a measure without a track leaves the part and
    // track ids as they were, so ids should start out zeroed.
    ids[3] = measure.GetId();
    ids[1] = PathId(measure.GetSystem());
    if (const CMidiTrack* track = measure.GetTrack())
        CaptureTrack(*track, ids);
}

void CMidiAtomOperation::CaptureTrack(const CMidiTrack& track, PathIds& ids)
{
    ids[2] = track.GetId();
    ids[0] = PathId(track.GetPart());
}

void CMidiAtomOperation::CaptureSystem(const CMidiSystem& system, PathIds& ids, bool withPart)
{
    ids[1] = system.GetId();
    if (withPart)
        ids[0] = PathId(system.GetPart());
}

void CMidiAtomOperation::CapturePart(const CMidiPart& part, PathIds& ids)
{
    ids[0] = part.GetId();
}

bool CMidiAtomOperation::ResolvePath(CMidi* midi, const PathIds& ids, PathObjects& objects) const
{
    return ResolveIds(midi, ids, objects, m_nDepth);
}

bool CMidiAtomOperation::IsReachable(const CMidiMeasure& measure)
{
    PathIds ids{};
    PathObjects objects{};
    CaptureMeasure(measure, ids);
    // The identity test is needed because ResolveIds also returns true for a zero part id, with
    // every object null.
    return ResolveIds(measure.GetMidi(), ids, objects, 3) && objects[3] == &measure;
}

bool CMidiAtomOperation::IsReachable(const CMidiTrack& track)
{
    PathIds ids{};
    PathObjects objects{};
    CaptureTrack(track, ids);
    // A track without a part yields no MIDI document, and the lookup then fails at once.
    CMidi* midi = track.GetPart() ? track.GetPart()->GetMidi() : nullptr;
    return ResolveIds(midi, ids, objects, 2) && objects[2] == &track;
}

bool CMidiAtomOperation::ResolveIds(CMidi* midi, const PathIds& ids, PathObjects& objects, int depth)
{
    // Cleared before any return, so a failed lookup never leaves pointers from an earlier one.
    objects.fill(nullptr);
    if (!midi)
        return false;
    // Without a part id there is nothing to descend from; this counts as success with all slots
    // null.
    if (ids[0] == 0 || depth < 0)
        return true;
    CMidiPart* part = midi->FindPart(ids[0]);
    if (!part)
        return false;
    objects[0] = part;
    // Looked up early, but a missing track is reported only after the column has been stored.
    CMidiTrack* track = ids[2] != 0 && depth >= 2 ? part->FindTrack(ids[2]) : nullptr;
    CMidiSystem* system = nullptr;
    if (ids[1] != 0 && depth >= 1) {
        system = part->FindSystemById(ids[1]);
        if (!system)
            return false;
        objects[1] = system;
    }
    if (ids[2] != 0 && depth >= 2) {
        if (!track)
            return false;
        objects[2] = track;
    }
    if (ids[3] == 0 || depth < 3)
        return true;
    CMidiMeasure* measure = nullptr;
    // The column is preferred and the track is the fallback. With ids {5, 0, 7, 9, 0} and depth 4,
    // measure 9 is sought in track 7 of part 5, and the walk ends there successfully. With neither
    // column nor track, the measure stays null and the lookup fails.
    if (system)
        measure = system->FindMeasureById(ids[3]);
    else if (track)
        measure = track->FindMeasureById(ids[3]);
    if (!measure)
        return false;
    objects[3] = measure;
    if (depth < 4 || ids[4] == 0)
        return true;
    CMidiTrackEvent* event = measure->FindEventById(ids[4]);
    if (!event)
        return false;
    objects[4] = event;
    return true;
}

void CMidiAtomOperation::CaptureEvent(const CMidiTrackEvent& event)
{
    // In a new atom, an event without a measure leaves the part id 0, so resolving succeeds but
    // TargetEvent is null.
    if (const CMidiMeasure* measure = event.GetMeasure())
        CaptureMeasure(*measure, m_targetIds);
    m_targetIds[4] = event.GetId();
    m_nDepth = 4;
}

CMidiPart* CMidiAtomOperation::TargetPart() const
{
    // The unchecked casts in these accessors rest on ResolveIds storing one fixed class in each
    // slot.
    return static_cast<CMidiPart*>(m_targetObjects[0]);
}

CMidiSystem* CMidiAtomOperation::TargetSystem() const
{
    return static_cast<CMidiSystem*>(m_targetObjects[1]);
}

CMidiTrack* CMidiAtomOperation::TargetTrack() const
{
    return static_cast<CMidiTrack*>(m_targetObjects[2]);
}

CMidiMeasure* CMidiAtomOperation::TargetMeasure() const
{
    return static_cast<CMidiMeasure*>(m_targetObjects[3]);
}

CMidiTrackEvent* CMidiAtomOperation::TargetEvent() const
{
    return static_cast<CMidiTrackEvent*>(m_targetObjects[4]);
}

} // namespace jx
