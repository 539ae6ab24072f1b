/*
 * Carries out and reverses structural edits of the MIDI document. Insertions and deletions come in
 * pairs, each creating the other as its inverse, while the two value changes invert themselves by
 * exchanging old and new. Containers are held not by pointer but as a path of ids, which Do
 * resolves afresh, so an operation still works after its target was deleted and made again. The
 * depth says how far down that path must resolve: an insertion stops at the container, a deletion
 * reaches the object itself. Do returns false when the path, the index or the value does not fit.
 */
#include "COpMidiStructure.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTimeSignature.h"
#include "CMidiTrack.h"

namespace jx {

// ---- Measures ---------------------------------------------------------------------------------

COpMidiMeasureIns::COpMidiMeasureIns(CMidiTrack& track, CMidiSystem& system, MidiId id)
    : CMidiAtomOperation(system.GetPart() ? system.GetPart()->GetMidi() : nullptr, 2)
{
    CaptureTrack(track, m_targetIds);
    CaptureSystem(system, m_targetIds, false);
    m_targetIds[3] = id;
}

// Takes over the whole path of a deletion, slot 3 included, but resolves it only down to the
// track: the measure does not exist yet when this runs, so it cannot be asked for.
COpMidiMeasureIns::COpMidiMeasureIns(const CMidiAtomOperation& source) : CMidiAtomOperation(source, 0)
{
    m_nDepth = 2;
}

bool COpMidiMeasureIns::Do()
{
    if (!ResolveTarget() || !TargetTrack() || !TargetSystem())
        return false;
    CMidiSystem* system = TargetSystem();
    if (system->GetTrackMeasure(*TargetTrack()))
        return false;   // the column has the track's measure already
    auto* measure = new CMidiMeasure(m_targetIds[3]);
    // The track owns the measure only once the insertion has succeeded; a refused one still
    // belongs to this method and is deleted here.
    if (!TargetTrack()->InsertMeasure(system->GetIndex(), measure, system)) {
        delete measure;
        return false;
    }
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiMeasureIns::CreateAtomInverse() const
{
    return std::make_unique<COpMidiMeasureDel>(*this);
}

COpMidiMeasureDel::COpMidiMeasureDel(CMidiMeasure& measure) : CMidiAtomOperation(measure.GetMidi(), 3)
{
    CaptureMeasure(measure, m_targetIds);
}

// The depth goes back to 3, because the measure itself must be found before it can be removed.
COpMidiMeasureDel::COpMidiMeasureDel(const CMidiAtomOperation& source) : CMidiAtomOperation(source, 0)
{
    m_nDepth = 3;
}

bool COpMidiMeasureDel::Do()
{
    if (!ResolveTarget())
        return false;
    CMidiMeasure* measure = TargetMeasure();
    CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
    return track && track->RemoveMeasure(measure, true);
}

std::unique_ptr<CAtomOperation> COpMidiMeasureDel::CreateAtomInverse() const
{
    return std::make_unique<COpMidiMeasureIns>(*this);
}

// ---- Measure columns ----------------------------------------------------------------------------

COpMidiSystemIns::COpMidiSystemIns(CMidiPart& part, MidiId id, int index)
    : CMidiAtomOperation(part.GetMidi(), 0), m_nIndex(index)
{
    CapturePart(part, m_targetIds);
    // The id of the column to come is put in the path now; Do first looks for it as a duplicate,
    // then creates the column under it.
    m_targetIds[1] = id;
}

COpMidiSystemIns::COpMidiSystemIns(const CMidiAtomOperation& source, int index)
    : CMidiAtomOperation(source, 0), m_nIndex(index)
{
    m_nDepth = 0;
}

bool COpMidiSystemIns::Do()
{
    if (!ResolveTarget() || !TargetPart() || TargetPart()->FindSystemById(m_targetIds[1]))
        return false;
    // The count itself is a valid index and appends: with 4 columns, 0 to 4 pass and 5 is refused.
    if (m_nIndex < 0 || m_nIndex > TargetPart()->GetSystemCount())
        return false;
    return TargetPart()->InsertSystem(m_targetIds[1], m_nIndex, false) != nullptr;
}

std::unique_ptr<CAtomOperation> COpMidiSystemIns::CreateAtomInverse() const
{
    return std::make_unique<COpMidiSystemDel>(*this, m_nIndex);
}

COpMidiSystemDel::COpMidiSystemDel(CMidiSystem& system)
    : CMidiAtomOperation(system.GetPart() ? system.GetPart()->GetMidi() : nullptr, 1), m_nIndex(system.GetIndex())
{
    CaptureSystem(system, m_targetIds, true);
}

COpMidiSystemDel::COpMidiSystemDel(const CMidiAtomOperation& source, int index)
    : CMidiAtomOperation(source, 0), m_nIndex(index)
{
    m_nDepth = 1;
}

bool COpMidiSystemDel::Do()
{
    if (!ResolveTarget() || !TargetPart() || !TargetSystem())
        return false;
    CMidiSystem* system = TargetSystem();
    // Read before the removal and afresh at each Do, since other columns may have come or gone
    // after construction. An inverse made afterwards puts the column back at this place.
    m_nIndex = system->GetIndex();
    TargetPart()->RemoveSystem(system, true);
    // RemoveSystem takes the column out of the part without freeing it, so it is freed here; a
    // removed track or measure is freed by its container instead.
    delete system;
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiSystemDel::CreateAtomInverse() const
{
    return std::make_unique<COpMidiSystemIns>(*this, m_nIndex);
}

// ---- Tracks ---------------------------------------------------------------------------------------

COpMidiTrackIns::COpMidiTrackIns(CMidiPart& part, MidiId id, int index, const CString& name)
    : CMidiAtomOperation(part.GetMidi(), 0), m_nIndex(index), m_strName(name)
{
    CapturePart(part, m_targetIds);
    m_targetIds[2] = id;
}

COpMidiTrackIns::COpMidiTrackIns(const CMidiAtomOperation& source, int index, const CString& name)
    : CMidiAtomOperation(source, 0), m_nIndex(index), m_strName(name)
{
    m_nDepth = 0;
}

bool COpMidiTrackIns::Do()
{
    if (!ResolveTarget() || !TargetPart() || TargetPart()->FindTrack(m_targetIds[2]))
        return false;
    // As with columns, an index equal to the count appends the track.
    if (m_nIndex < 0 || m_nIndex > TargetPart()->GetTrackCount(false))
        return false;
    auto* track = new CMidiTrack(m_targetIds[2], false);
    track->SetName(m_strName);
    TargetPart()->InsertTrack(m_nIndex, track);
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiTrackIns::CreateAtomInverse() const
{
    return std::make_unique<COpMidiTrackDel>(*this, m_nIndex, m_strName);
}

// A track outside a part gives a null document and the index -1 instead of a call through a null
// part.
COpMidiTrackDel::COpMidiTrackDel(CMidiTrack& track)
    : CMidiAtomOperation(track.GetPart() ? track.GetPart()->GetMidi() : nullptr, 2),
      m_nIndex(track.GetPart() ? track.GetPart()->GetTrackIndex(&track) : -1),
      m_strName(track.GetName())
{
    CaptureTrack(track, m_targetIds);
}

COpMidiTrackDel::COpMidiTrackDel(const CMidiAtomOperation& source, int index, const CString& name)
    : CMidiAtomOperation(source, 0), m_nIndex(index), m_strName(name)
{
    m_nDepth = 2;
}

bool COpMidiTrackDel::Do()
{
    if (!ResolveTarget() || !TargetPart() || !TargetTrack())
        return false;
    // Must be read while the track still stands in the part; after RemoveTrack the track is gone
    // and has no index.
    m_nIndex = TargetPart()->GetTrackIndex(TargetTrack());
    TargetPart()->RemoveTrack(TargetTrack(), true);
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiTrackDel::CreateAtomInverse() const
{
    return std::make_unique<COpMidiTrackIns>(*this, m_nIndex, m_strName);
}

// ---- Time signature and division ------------------------------------------------------------------

COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(CMidiSystem& system, const MidiTimeSignature& signature)
    : CMidiAtomOperation(system.GetPart() ? system.GetPart()->GetMidi() : nullptr, 1),
      m_old(system.GetTimeSignature()),
      m_new(signature)
{
    CaptureSystem(system, m_targetIds, true);
}

// The path leads to the event and the old values come from it, but Do sets the meter of the column
// on that path.
COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(CMidiTimeSignature& event, const MidiTimeSignature& signature)
    : CMidiAtomOperation(event.GetMidi()), m_old(event.GetMeter()), m_new(signature)
{
    CaptureEvent(event);
}

// Undo is the same change with the values exchanged: 4/4 to 3/4 becomes 3/4 to 4/4. The depth
// stays, since the column exists before and after. The flag's value is not read; it only tells
// this constructor from the copy constructor.
COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(const COpMidiTimeSignatureChg& source, bool /*inverse*/)
    : CMidiAtomOperation(source, 0), m_old(source.m_new), m_new(source.m_old)
{
}

bool COpMidiTimeSignatureChg::Do()
{
    return ResolveTarget() && TargetSystem() && TargetSystem()->SetMeter(m_new);
}

std::unique_ptr<CAtomOperation> COpMidiTimeSignatureChg::CreateAtomInverse() const
{
    return std::make_unique<COpMidiTimeSignatureChg>(*this, true);
}

COpMidiDivisionChg::COpMidiDivisionChg(CMidi* midi, int division)
    : CMidiAtomOperation(midi, 0), m_nOld(midi ? midi->GetDivision() : 0), m_nNew(division)
{
}

// A change from 480 to 960 inverts to one from 960 to 480, on the same document.
COpMidiDivisionChg::COpMidiDivisionChg(const COpMidiDivisionChg& source, bool /*inverse*/)
    : CMidiAtomOperation(source, 0), m_nOld(source.m_nNew), m_nNew(source.m_nOld)
{
}

bool COpMidiDivisionChg::Do()
{
    // A division of zero or less is refused before it reaches the document, whose times are
    // counted in it.
    if (!m_pMidi || m_nNew <= 0)
        return false;
    m_pMidi->ApplyDivision(m_nNew);
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiDivisionChg::CreateAtomInverse() const
{
    return std::make_unique<COpMidiDivisionChg>(*this, true);
}

} // namespace jx
