/*
 * Builds the MIDI counterpart of a score from the top down and links each score object to its
 * partner: columns first, then tracks, then their measures, and the items of the measures last.
 * The Build functions fill a part or track that already exists, while the Create functions insert
 * one object into a standing MIDI structure. Both ways pass through the meter update, which keeps
 * a column's time signature, measure count and length source in step with its score system. A
 * track must belong to its part before it is built, because its measures are placed in the part's
 * columns by index.
 */
#include "MidiScoreStructure.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CTimeSignatureChunk.h"
#include "MidiScoreRender.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

namespace {

// Option 8321: every column takes its length from the score system.
constexpr UINT kOptionColumnLengthsFromScore = 8321;

// Null means either no partner or a partner of another class, so callers need only one test.
template <class Midi>
Midi* StructurePartner(const CScoreObject& object)
{
    return dynamic_cast<Midi*>(object.GetMidiPartner());
}

// Staff measures go into a part's columns by index; the track's own
// measures are linked after it is built.
bool AppendStaffMeasure(CMidiTrack& track, CMeasure& measure)
{
    CMidiPart* part = track.GetPart();
    if (!part)
        return false;
    auto* midiMeasure = new CMidiMeasure(measure.GetObjectId());
    // The track's count before the append is the index of the next column: with two measures in
    // the track, the new one goes into column 2.
    CMidiSystem* column = part->GetSystem(track.GetMeasureCount());
    track.AppendMeasure(midiMeasure, column);
    // A refused measure is known by its missing link to the track; it still belongs to this
    // function then and is deleted here.
    if (midiMeasure->GetTrack() != &track) {
        delete midiMeasure;
        return false;
    }
    if (CSystem* system = measure.GetSystem(); system && midiMeasure->GetSystem())
        system->SetMidiPartner(midiMeasure->GetSystem());
    measure.SetMidiPartner(midiMeasure);
    // Run with the measure in place, because the column's update looks at its first measure to
    // decide whether a time signature event is needed.
    UpdateMidiMeter(measure, *midiMeasure);
    return true;
}

} // namespace

void UpdateMidiMeter(CSystem& system, CMidiSystem& column)
{
    int numerator = 4;
    int denominator = 4;
    if (const CTimeSignatureChunk* signature = system.GetTimeSignature()) {
        numerator = signature->GetNumerator();
        denominator = signature->GetDenominator() > 0 ? signature->GetDenominator() : numerator;
    }
    const MidiTimeSignature& now = column.GetTimeSignature();
    const CMidiMeasure* first = column.GetFirstMeasure();
    // Equal values are not enough: a first column in 4/4 already matches the defaults but still
    // needs its event. A later 4/4 column after another 4/4 column does not.
    const bool needsEvent = first && !first->HasTimeSignatureEvent() &&
                            !(column.GetPrev() && column.GetPrev()->GetTimeSignature() == now);
    // Taken before any change, so that the comparison at the end notices a new length from the
    // meter, the measure count or the length source.
    const std::int64_t length = column.GetLength();
    // In 4/4 the click comes to 96 / 4 = 24 clocks; in 6/8 it is 3 * (96 / 8) = 36.
    if (now.numerator != numerator || now.denominator != denominator || needsEvent)
        column.SetMeter(numerator, denominator, MidiClocksPerClick(numerator, denominator), 8);
    const int count = std::max(1, system.GetMultiRestCount());
    if (column.GetMeasureCount() != count)
        column.SetMeasureCount(count);
    // The system's own parameter decides first; the document option, when it is 1, overrides it
    // for every column.
    bool fromMeter = system.GetParam(systemParamMeterPlayback) != 0;
    if (CMidi* midi = column.GetMidi())
        if (CScoreDocumentCore* document = midi->GetDocument())
            if (document->GetNumberedOption(kOptionColumnLengthsFromScore) == 1)
                fromMeter = false;
    column.SetLengthFromMeter(fromMeter);
    // The ends of the tracks follow a column that changed its length.
    if (CMidiPart* part = column.GetPart(); part && column.GetLength() != length)
        for (int t = 0; t < part->GetTrackCount(false); ++t)
            part->GetTrack(t)->PlaceEndOfTrack();
}

void UpdateMidiMeter(CMeasure& measure, CMidiMeasure& midiMeasure)
{
    CSystem* system = measure.GetSystem();
    CMidiSystem* column = midiMeasure.GetSystem();
    if (system && column)
        UpdateMidiMeter(*system, *column);
}

bool BuildMidiTrack(CStaff& staff, CMidiTrack& track)
{
    staff.SetMidiPartner(&track);
    CMidiPart* part = track.GetPart();
    if (!part)
        return false;
    // A staff without a measure in a system, or shorter than the part, gets
    // empty measures of its own there.
    CMidi* midi = part->GetMidi();
    for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
        if (CMeasure* measure = staff.GetMeasure(k)) {
            if (!AppendStaffMeasure(track, *measure))
                return false;
        } else {
            // No score partner is set on such a measure, which is how CreateMidiMeasure later
            // recognises it as a placeholder it may take over.
            track.AppendMeasure(new CMidiMeasure(midi ? midi->NewObjectId() : kNoMidiId),
                                part->GetSystem(track.GetMeasureCount()));
        }
    }
    while (track.GetMeasureCount() < part->GetSystemCount())
        track.AppendMeasure(new CMidiMeasure(midi ? midi->NewObjectId() : kNoMidiId),
                            part->GetSystem(track.GetMeasureCount()));
    // Items are rendered in a second pass, when all measures of the track exist, because a tie can
    // reach a note at tick 0 of the next measure. The variant without the flush is used, so the
    // caller flushes once for the whole track or part.
    for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k)
        if (CMeasure* measure = staff.GetMeasure(k))
            if (auto* midiMeasure = StructurePartner<CMidiMeasure>(*measure))
                RenderMidiMeasureItems(*measure, *midiMeasure);
    track.PlaceEndOfTrack();
    return true;
}

// On false the part is left partly built; CreateMidiPart removes it in that case.
bool BuildMidiPart(CPart& part, CMidiPart& midiPart)
{
    midiPart.Reset();
    part.SetMidiPartner(&midiPart);
    CSystemManager* manager = part.GetSystemManager();
    if (!manager)
        return false;
    // All columns come before the first track: BuildMidiTrack finds them by index and fills the
    // track up to their number.
    for (std::size_t k = 0; k < manager->GetSystemCount(); ++k) {
        CSystem* system = manager->GetSystem(k);
        CMidiSystem* column = midiPart.InsertSystem(system->GetObjectId(), static_cast<int>(k), false);
        system->SetMidiPartner(column);
        UpdateMidiMeter(*system, *column);
    }
    for (std::size_t s = 0; s < manager->GetStaffCount(); ++s) {
        CStaff* staff = manager->GetStaff(static_cast<int>(s));
        if (!staff || !staff->IsRegular())
            continue;
        auto* track = new CMidiTrack(staff->GetObjectId(), false);
        // Appended before it is built, since BuildMidiTrack fails for a track without a part.
        midiPart.AppendTrack(track);
        if (!BuildMidiTrack(*staff, *track))
            return false;
    }
    return true;
}

CMidiPart* CreateMidiPart(CPart& part, CMidi& midi)
{
    CScore* score = part.GetScore();
    if (!score || midi.GetScore() != score)
        return nullptr;
    // The new part takes the index of the score part, so both sides keep the same order.
    CMidiPart* midiPart = midi.InsertNewPart(score->IndexOfPart(&part));
    if (!BuildMidiPart(part, *midiPart)) {
        midi.RemovePart(midiPart, true);
        return nullptr;
    }
    midiPart->Flush(true);
    return midiPart;
}

CMidiTrack* CreateMidiTrack(CStaff& staff, CMidiPart& midiPart)
{
    CSystemManager* manager = staff.GetSystemManager();
    // A staff that already has a track gets that one back, so a repeated call adds nothing;
    // otherwise this returns null.
    if (!staff.IsRegular() || !manager || StructurePartner<CMidiTrack>(staff))
        return StructurePartner<CMidiTrack>(staff);
    // After the initial track and the tracks of the regular staves above.
    int index = 1;
    // For the staff at index 3 with regular staves at 0 and 2 and an ossia at 1, the index ends at
    // 3.
    for (int s = 0; s < staff.GetIndex(); ++s)
        if (const CStaff* above = manager->GetStaff(s); above && above->IsRegular())
            ++index;
    auto* track = new CMidiTrack(staff.GetObjectId(), false);
    // Limited to the track count, as tracks of staves above may not have been made yet.
    midiPart.InsertTrack(std::min(index, midiPart.GetTrackCount(false)), track);
    if (!BuildMidiTrack(staff, *track)) {
        midiPart.RemoveTrack(track, true);
        return nullptr;
    }
    midiPart.Flush(true);
    return track;
}

CMidiSystem* CreateMidiSystem(CSystem& system, CMidiPart& midiPart)
{
    if (auto* existing = StructurePartner<CMidiSystem>(system))
        return existing;
    // An index outside the part's columns is moved to the nearest end; an index equal to the count
    // appends.
    const int index = std::clamp(system.GetIndex(), 0, midiPart.GetSystemCount());
    CMidiSystem* column = midiPart.InsertSystem(system.GetObjectId(), index, false);
    system.SetMidiPartner(column);
    UpdateMidiMeter(system, *column);
    return column;
}

CMidiMeasure* CreateMidiMeasure(CMeasure& measure, CMidiSystem& column)
{
    CStaff* staff = measure.GetStaff();
    CMidiTrack* track = staff ? StructurePartner<CMidiTrack>(*staff) : nullptr;
    // The track has to be in the column's own part, or the measure would join two different parts.
    if (!track || track->GetPart() != column.GetPart())
        return nullptr;
    // A column made for the system holds a placeholder for the track: the
    // measure takes its place.
    if (CMidiMeasure* placeholder = column.GetTrackMeasure(*track)) {
        if (!placeholder->GetScorePartner()) {
            // The placeholder takes the id of the score measure, as a measure newly made for it
            // would.
            placeholder->SetId(measure.GetObjectId());
            measure.SetMidiPartner(placeholder);
            RenderMidiMeasure(measure, *placeholder);
            return placeholder;
        }
        // Already linked to this measure: it is returned as it stands, without rendering it again.
        if (placeholder->GetScorePartner() == &measure)
            return placeholder;
    }
    // Reached when the track has no measure in the column, or one that belongs to another score
    // measure; the new one is inserted at the column's index.
    auto* midiMeasure = new CMidiMeasure(measure.GetObjectId());
    if (!track->InsertMeasure(column.GetIndex(), midiMeasure, &column)) {
        delete midiMeasure;
        return nullptr;
    }
    measure.SetMidiPartner(midiMeasure);
    RenderMidiMeasure(measure, *midiMeasure);
    return midiMeasure;
}

} // namespace jx
