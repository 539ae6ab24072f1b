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
#include "Items/CTupletChunkData.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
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
    for (CMidiMeasure* measure : measures)
        if (auto* score = dynamic_cast<CMeasure*>(measure->GetScorePartner()))
            pairs.push_back({measure, score});
    if (pairs.empty())
        return;
    transaction.Begin(0);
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
            pair.score->DeleteAllEvents(transaction);
            pair.score->DeleteChunksByTag(transaction, CTupletChunkData::kBeginTag, true);
            pair.midi->CollectVoices();
            BuildMeasure(*pair.midi, *pair.score, transaction, 0, TrackTransposition(*pair.midi));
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
    if (CStaff* staff = pairs.back().score->GetStaff())
        staff->UpdateLongChunks();
    // The notes stand at the bare fractions of their times, the first one on
    // the barline and over the signatures before it: each column they are in
    // is spaced as an edit in the score spaces it. The notes have taken their
    // velocities and the MIDI its events; spacing moves only their places.
    std::vector<CSystem*> columns;
    for (const RebuildPair& pair : pairs)
        if (CSystem* column = pair.score->GetSystem();
            column && std::find(columns.begin(), columns.end(), column) == columns.end())
            columns.push_back(column);
    for (CSystem* column : columns)
        column->RetimeAndLayout(&transaction);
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
