#include "MidiScoreRebuild.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiScoreConverter.h"
#include "CMidiTrack.h"
#include "MidiEventOrder.h"
#include "MidiScoreRender.h"
#include "MidiScoreSync.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CTupletChunkData.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpScoreValue.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Tables/TListedInstrument.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace jx {

namespace {

// What a note that survives the edit keeps of the chord it stood in.
struct KeptStem {
    std::int32_t height = 0;
    CStemArticulations articulations;
};

struct RebuildPair {
    CMidiMeasure* midi;
    CMeasure* score;
};

// The chords written for the note (its first score note and the notes tied
// on from it, up to its last) take the kept stem and the note's velocity.
void CopyStemProperties(CMidiNote& note, const KeptStem& kept, CEditTransaction& transaction)
{
    auto* written = dynamic_cast<CNoteChunk*>(note.GetFirstScoreNote());
    std::set<const CNoteChunk*> seen;
    while (written && seen.insert(written).second) {
        if (CStemChunk* chord = written->GetChord()) {
            if (chord->GetOwnStemHeight() != kept.height)
                CStemChunk::SetStemHeight(*chord, transaction, kept.height);
            CStemChunk::ChangeArticulations(*chord, transaction, kept.articulations);
        }
        written->SetVelocityFromMidi(transaction, note.GetVelocity());
        if (written == note.GetLastScoreNote())
            break;
        written = written->GetNextTiedNote();
    }
}

// A rebuild taken back, or done again, puts chords in place that the
// staff's spans (its slurs among them) do not list: the spans gather their
// members anew, and the chords take the dynamics in force again, against
// which their velocities were written. Recorded first and last in the
// step, the first acting only when undone and the last only when done, so
// that undo and redo both end with it and the edit's own MIDI changes are
// not rendered over before the rebuild.
enum class RebuiltChords { untouched, rebuilt, restored };

class COpRebuiltChords : public COpScoreValue<COpRebuiltChords, CStaff, RebuiltChords, valueAtStaff> {
public:
    COpRebuiltChords(IScorePathModel& score, CStaff& staff, RebuiltChords whenUndone, RebuiltChords whenDone)
        : COpScoreValue(score, staff, 0, whenUndone, whenDone)
    {
    }
    static bool Set(CStaff& staff, const RebuiltChords& chords, std::int32_t)
    {
        if (chords != RebuiltChords::untouched)
            staff.UpdateDynamicsChain();
        if (chords != RebuiltChords::untouched)
            staff.UpdateLongChunks();
        return true;
    }

private:
    friend class COpScoreValue<COpRebuiltChords, CStaff, RebuiltChords, valueAtStaff>;
    COpRebuiltChords() = default;
};

void RecordRebuiltChords(const RebuildPair& pair, CEditTransaction& transaction, RebuiltChords whenUndone,
                         RebuiltChords whenDone)
{
    CStaff* staff = pair.score->GetStaff();
    CPart* part = staff ? staff->GetPart() : nullptr;
    if (CScore* score = part ? part->GetScore() : nullptr)
        transaction.ExecuteOrApply(std::make_unique<COpRebuiltChords>(*score, *staff, whenUndone, whenDone));
}

// The places of a measure's vertical events by score time, taken before the
// rebuild: the rebuilt events of those times go back to them, so that the
// items between events (span ends, dynamics, texts) keep to the same chords.
std::map<std::int32_t, std::int32_t> EventPlacesByTime(const CMeasure& measure)
{
    std::map<std::int32_t, std::int32_t> places;
    std::vector<CVerticalEventChunk*> events;
    measure.CollectEvents(events);
    for (const CVerticalEventChunk* event : events)
        places.emplace(event->GetTime(), event->GetPosition());
    return places;
}

// A rebuilt event of a time the measure had takes that event's place; one
// of a new time goes between its neighbours when it does not stand there.
// True when every event found a place of its own time.
bool RestoreEventPlaces(CMeasure& measure, const std::map<std::int32_t, std::int32_t>& places,
                        CEditTransaction& transaction)
{
    std::vector<CVerticalEventChunk*> events;
    measure.CollectEvents(events);
    std::vector<std::int32_t> wanted(events.size(), -1);
    for (std::size_t k = 0; k < events.size(); ++k)
        if (const auto found = places.find(events[k]->GetTime()); found != places.end())
            wanted[k] = found->second;
    const bool allKnown = std::find(wanted.begin(), wanted.end(), -1) == wanted.end();
    std::int32_t previous = -1;
    for (std::size_t k = 0; k < events.size(); ++k) {
        if (wanted[k] < 0) {
            std::int32_t next = previous + 2 * (events[k]->GetPosition() - std::max(previous, 0)) + 2;
            for (std::size_t later = k + 1; later < events.size(); ++later)
                if (wanted[later] >= 0) {
                    next = wanted[later];
                    break;
                }
            const std::int32_t own = events[k]->GetPosition();
            wanted[k] = own > previous && own < next ? own : previous + (next - previous) / 2;
        }
        previous = wanted[k];
        if (wanted[k] != events[k]->GetPosition())
            events[k]->SetPosition(&transaction, wanted[k]);
    }
    return allKnown;
}

int TrackTransposition(const CMidiMeasure& measure)
{
    const CMidiTrack* track = measure.GetTrack();
    const MidiInstrument* instrument = track ? track->GetInstrument() : nullptr;
    return instrument ? instrument->GetTransposition() : 0;
}

} // namespace

void RebuildScoreMeasures(const std::vector<CMidiMeasure*>& measures, CEditTransaction& transaction)
{
    std::vector<RebuildPair> pairs;
    // The columns whose rebuilt measures hold a time they did not have.
    std::vector<CSystem*> columns;
    for (CMidiMeasure* measure : measures)
        if (auto* score = dynamic_cast<CMeasure*>(measure->GetScorePartner()))
            pairs.push_back({measure, score});
    if (pairs.empty())
        return;
    transaction.Begin(0);
    RecordRebuiltChords(pairs.back(), transaction, RebuiltChords::restored, RebuiltChords::untouched);
    {
        // The score must not render into the MIDI measures half-way.
        const CMidiScoreSyncPause pause;
        // Each note takes the voice of the score note it stood behind and
        // lets go of it, so that the old notes can go without their partners.
        std::map<CMidiNote*, KeptStem> kept;
        for (const RebuildPair& pair : pairs)
            for (CMidiTrackEvent* event : pair.midi->GetEvents()) {
                auto* note = dynamic_cast<CMidiNote*>(event);
                if (!note)
                    continue;
                note->SetScoreNotes(nullptr, nullptr);
                if (auto* written = dynamic_cast<CNoteChunk*>(note->GetScorePartner())) {
                    if (CStemChunk* chord = written->GetChord()) {
                        kept[note] = {chord->GetOwnStemHeight(), chord->GetArticulations()};
                        note->SetVoiceIndex(chord->GetVoice());
                    }
                    note->DetachPartner();
                }
                if (note->GetVoice() < 0 || note->GetVoice() > 3)
                    note->SetVoiceIndex(0);
            }
        for (const RebuildPair& pair : pairs) {
            const std::map<std::int32_t, std::int32_t> places = EventPlacesByTime(*pair.score);
            pair.score->DeleteAllEvents(transaction);
            pair.score->DeleteChunksByTag(transaction, CTupletChunkData::kBeginTag, true);
            pair.midi->CollectVoices();
            BuildMeasure(*pair.midi, *pair.score, transaction, 0, TrackTransposition(*pair.midi));
            CSystem* column = pair.score->GetSystem();
            if (!RestoreEventPlaces(*pair.score, places, transaction) && column
                && std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
        }
        // The new chords take the marks in force before their velocities
        // are written against them, so that they sound as the MIDI plays.
        for (const RebuildPair& pair : pairs)
            pair.score->OnDynamicsChanged();
        for (auto& [note, stem] : kept)
            CopyStemProperties(*note, stem, transaction);
        MidiTiePairs ties;
        for (const RebuildPair& pair : pairs)
            CollectTiePairs(*pair.midi, ties);
        CreateTies(transaction, ties);
        // The notes are rendered anew from the rebuilt measures; the other
        // events stay with the items they stand for.
        for (const RebuildPair& pair : pairs) {
            std::vector<CMidiNote*> notes;
            for (CMidiTrackEvent* event : pair.midi->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event))
                    notes.push_back(note);
            for (auto it = notes.rbegin(); it != notes.rend(); ++it)
                pair.midi->RemoveEvent(*it, true);
        }
    }
    MidiScoreSyncEnabled = true;
    for (const RebuildPair& pair : pairs)
        RenderMidiMeasure(*pair.score, *pair.midi);
    if (CMidiTrack* track = pairs.back().midi->GetTrack())
        track->UpdateEndOfTrack(transaction, true);
    // A note at a new time stands at the bare fraction of its time, the
    // first one on the barline and over the signatures before it: its
    // column is spaced as an edit in the score spaces it. The notes have
    // taken their velocities and the MIDI its events; spacing moves only
    // their places. Columns whose times are all known keep their places,
    // and with them the spans that gather their chords by place.
    for (CSystem* column : columns)
        column->RetimeAndLayout(&transaction);
    RecordRebuiltChords(pairs.back(), transaction, RebuiltChords::untouched, RebuiltChords::rebuilt);
    transaction.End();
}

void RebuildTrackMeasures(CMidiTrack& track, CEditTransaction& transaction)
{
    std::vector<CMidiMeasure*> measures;
    for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext())
        measures.push_back(measure);
    RebuildScoreMeasures(measures, transaction);
}

void RebuildPartMeasures(CMidiPart& part, CEditTransaction& transaction)
{
    if (!part.GetScorePart())
        return;
    for (int t = 0; t < part.GetTrackCount(false); ++t)
        if (part.GetTrack(t)->GetStaff())
            RebuildTrackMeasures(*part.GetTrack(t), transaction);
}

void CollectChainMeasures(CMidiNote& note, std::vector<CMidiMeasure*>& measures)
{
    std::sort(measures.begin(), measures.end(), MeasureLess);
    CMidiNote* head = &note;
    std::set<const CMidiNote*> seen{head};
    for (CMidiNote* previous = head->GetTiedFrom() ? head->GetTiedFrom() : head->GetPrevOrnament();
         previous && seen.insert(previous).second;
         previous = previous->GetTiedFrom() ? previous->GetTiedFrom() : previous->GetPrevOrnament())
        head = previous;
    seen.clear();
    for (CMidiNote* member = head; member && seen.insert(member).second;
         member = member->GetTiedTo() ? member->GetTiedTo() : member->GetNextOrnament()) {
        CMidiMeasure* measure = member->GetMeasure();
        if (!measure)
            continue;
        const auto place = std::lower_bound(measures.begin(), measures.end(), measure, MeasureLess);
        if (std::find(measures.begin(), measures.end(), measure) == measures.end())
            measures.insert(place, measure);
    }
}

} // namespace jx
