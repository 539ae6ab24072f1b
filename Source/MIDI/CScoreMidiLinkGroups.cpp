// The score link's performance groups: every mark of the score that changes
// how its notes play (articulations, fermatas, slurs, hairpins, tempo lines,
// trills, glissandi, two-chord tremolos, arpeggios) is played through a note
// group that the link makes, keeps in step with the mark and lets go with it.
#include "CScoreMidiLink.h"

#include "CMidi.h"
#include "CMidiAccelerando.h"
#include "CMidiAltTremolo.h"
#include "CMidiArpeggio.h"
#include "CMidiCrescendo.h"
#include "CMidiFermata.h"
#include "CMidiGlissando.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSlur.h"
#include "CMidiTrill.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CDurationChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "MidiScoreSync.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

// Program option: chords send their velocity as a modulation controller.
constexpr UINT kOptionVelocityAsModulation = 1825;

// Without an options object the answer is false, so chords get no modulation group.
bool VelocityAsModulation()
{
    const IPropertiesOwner* options = *GetSettingsApp();
    return options != nullptr && options->GetBool(kOptionVelocityAsModulation) != FALSE;
}

// The notes of the chords of a vertical event, every voice.
void CollectEventNotes(const CScoreObject& item, std::vector<CScoreObject*>& notes)
{
    const auto* event = AsTagged<CVerticalEventChunk>(&item);
    if (!event)
        return;
    // Slots that hold no stem chunk add nothing, so an event without chords leaves the list as it
    // came.
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (auto* chord = AsTagged<CStemChunk>(event->GetVoice(slot)))
            for (const auto& note : chord->GetNotes())
                notes.push_back(note.get());
}

} // namespace

// The group's measures are invalidated first, then the parts are flushed so that they render.
// While m_bRendering is set the flush is left out, because SyncAllGroups does a single one for all
// groups at its end.
void CScoreMidiLink::PlayGroup(CMidiNoteGroup& group)
{
    InvalidateGroupMeasures(group);
    if (!m_bRendering)
        m_midi.FlushAllParts(true);
}

// Brings the group's membership in step but does not play it. The caller sets its own values on
// the returned group and then calls PlayGroup; a null result means there is nothing left to set or
// play.
template <class Group>
Group* CScoreMidiLink::SyncSpanGroup(CScoreObject& item, const std::vector<CScoreObject*>& notes)
{
    if (notes.empty() || !MidiScoreSyncEnabled) {
        // The flush is needed only when a group really went, since its former notes must then play
        // as written. An item that never had a group costs no render.
        if (m_groups.RemoveSpanGroup(item) && !m_bRendering)
            m_midi.FlushAllParts(true);
        return nullptr;
    }
    // The notes' measures must have their partners before the notes do.
    for (CScoreObject* note : notes)
        if (note && !note->GetMidiPartner())
            ItemMeasurePartner(*note);
    Group& group = m_groups.SpanGroup<Group>(item);
    // Members that leave are played as written again.
    InvalidateGroupMeasures(group);
    // The new list goes in only after the invalidation above: once it is set, a note that left can
    // no longer be reached through the group. The members that joined are covered by the
    // invalidation in PlayGroup.
    SetGroupNotes(group, notes);
    return &group;
}

// ---- Spans ---------------------------------------------------------------------------------------

void CScoreMidiLink::SyncSlur(CScoreObject& slur, const std::vector<CScoreObject*>& notes, int extendPercent)
{
    // The low seven bits carry the percentage, so 50 is passed as 50, while the separate value
    // 0x80 stands for 0 or less. The mask keeps percentages up to 127 unchanged.
    if (CMidiSlur* group = SyncSpanGroup<CMidiSlur>(slur, notes)) {
        // 0 plays the notes as long as written (still kept within the slur).
        group->SetSlurByte(extendPercent > 0 ? extendPercent & 0x7F : 0x80);
        // The byte must be set before this call, which may flush the parts at once and so render
        // with whatever the group then holds. The other spans keep the same order.
        PlayGroup(*group);
    }
}

void CScoreMidiLink::SyncTrill(CScoreObject& trill, int value, int accidental,
                               const std::vector<CScoreObject*>& notes)
{
    if (CMidiTrill* group = SyncSpanGroup<CMidiTrill>(trill, notes)) {
        group->SetSpeed(value);
        int upper = 2;
        int lower = -2;
        // The first note alone decides the interval. It exists here, because an empty list would
        // have given no group. When no neighbour is found the group keeps the interval it already
        // had.
        if (NeighbourIntervals(*notes.front(), accidental, upper, lower))
            group->SetUpperInterval(upper);
        PlayGroup(*group);
    }
}

void CScoreMidiLink::SyncDynamicLine(CScoreObject& line, const std::vector<CScoreObject*>& notes,
                                     int beginVelocity, int endVelocity)
{
    if (CMidiCrescendo* group = SyncSpanGroup<CMidiCrescendo>(line, notes)) {
        group->SetVelocities(beginVelocity, endVelocity);
        PlayGroup(*group);
    }
}

void CScoreMidiLink::SyncTempoLine(CScoreObject& line, const std::vector<CScoreObject*>& events,
                                   int beginPercent, int endPercent)
{
    // A tempo line knows its vertical events, not their notes, so the notes of all voices are
    // gathered first. Events without any chord give an empty list, which removes the group.
    std::vector<CScoreObject*> notes;
    for (CScoreObject* event : events)
        if (event)
            CollectEventNotes(*event, notes);
    if (CMidiAccelerando* group = SyncSpanGroup<CMidiAccelerando>(line, notes)) {
        group->SetPercents(beginPercent, endPercent);
        PlayGroup(*group);
    }
}

void CScoreMidiLink::SyncGlissando(CScoreObject& item, const std::vector<CScoreObject*>& notes)
{
    if (CMidiGlissando* group = SyncSpanGroup<CMidiGlissando>(item, notes))
        PlayGroup(*group);
}

void CScoreMidiLink::SyncTremolo(CScoreObject& item, const std::vector<CScoreObject*>& notes, int strokes)
{
    if (CMidiAltTremolo* group = SyncSpanGroup<CMidiAltTremolo>(item, notes)) {
        group->SetStrokes(strokes);
        PlayGroup(*group);
    }
}

void CScoreMidiLink::SyncArpeggio(CScoreObject& chunk, const std::vector<CScoreObject*>& notes, int playback)
{
    CMidiArpeggio* group = SyncSpanGroup<CMidiArpeggio>(chunk, notes);
    auto* sign = dynamic_cast<CArpeggioChunk*>(&chunk);
    if (!group || !sign)
        return;
    group->SetSpread(playback);
    // Signs joined across staves roll as one chain from the topmost.
    if (sign->GetUpper())
        if (auto* upper = dynamic_cast<CMidiArpeggio*>(sign->GetUpper()->GetMidiPartner()))
            upper->SetNextInChain(group);
    // Both directions are linked because the signs are synced one at a time. If the upper sign
    // comes first, its lower neighbour may have no group yet and the link is null; the lower
    // sign's own sync then sets it through the upper group above.
    group->SetNextInChain(sign->GetLower() ? dynamic_cast<CMidiArpeggio*>(sign->GetLower()->GetMidiPartner())
                                           : nullptr);
    PlayGroup(*group);
}

// ---- Chords and rests ------------------------------------------------------------------------------

void CScoreMidiLink::RemoveArticulationGroups(CScoreObject& chord)
{
    CMidiChordGroups* holder = m_groups.ChordGroups(chord, false);
    if (!holder)
        return;
    // The measures are invalidated while the groups still exist. Nothing is flushed here or in
    // AddArticulationGroup, so several groups can be taken off and put on in a row without a
    // render for each.
    holder->InvalidateMeasures();
    holder->ClearArticulations();
    // The holder also carries the chord's fermata and modulation groups, so it goes only when none
    // of these is left.
    if (holder->IsEmpty())
        m_groups.DropChordGroups(*holder);
}

void CScoreMidiLink::AddArticulationGroup(CScoreObject& chord, const MidiArticulationGroup& group)
{
    // The partner test comes last because it can make a part, track, column and measure. With sync
    // off, or for an item that is no chord, nothing is made.
    if (!MidiScoreSyncEnabled || !AsTagged<CStemChunk>(&chord) || !ItemMeasurePartner(chord))
        return;
    if (CMidiChordGroups* holder = m_groups.ChordGroups(chord, true))
        holder->AddArticulation(group);
}

void CScoreMidiLink::ApplyFermata(CScoreObject& chunk, int /*hold*/)
{
    // The fermata reads its hold from the chunk each time it plays.
    if (!MidiScoreSyncEnabled || !ItemMeasurePartner(chunk))
        return;
    // Chords and rests are both accepted. A changed hold needs no value passed on, only this new
    // render, for which EnsureFermata returns the group to play.
    if (CMidiChordGroups* holder = m_groups.ChordGroups(chunk, true))
        PlayGroup(holder->EnsureFermata());
}

void CScoreMidiLink::RemoveFermata(CScoreObject& chunk)
{
    CMidiChordGroups* holder = m_groups.ChordGroups(chunk, false);
    if (!holder || !holder->GetFermata())
        return;
    // This must come before RemoveFermata, after which the group can no longer name the measures
    // it changed.
    InvalidateGroupMeasures(*holder->GetFermata());
    holder->RemoveFermata();
    if (holder->IsEmpty())
        m_groups.DropChordGroups(*holder);
    if (!m_bRendering)
        m_midi.FlushAllParts(true);
}

// ---- Measures and the attach ---------------------------------------------------------------------------

void CScoreMidiLink::SyncMeasureGroups(CMeasure& measure, bool withSpans)
{
    const bool velocityAsModulation = VelocityAsModulation();
    for (std::size_t k = 0; k < measure.GetChunkCount(); ++k) {
        auto* event = AsTagged<CVerticalEventChunk>(measure.GetChunk(k));
        if (!event)
            continue;
        for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
            CDurationChunk* chunk = event->GetDurationVoice(slot);
            if (!chunk)
                continue;
            std::vector<MidiArticulationGroup> kinds;
            auto* chord = AsTagged<CStemChunk>(chunk);
            if (chord)
                kinds = chord->GetArticulations().GetMidiArticulationGroups();
            const bool modulation = chord != nullptr && velocityAsModulation;
            // A holder is made only when some mark calls for one. One that already exists comes
            // back even if the chunk has no marks left, so that the steps below can clear its old
            // groups.
            CMidiChordGroups* holder =
                m_groups.ChordGroups(*chunk, !kinds.empty() || chunk->GetFermata() != 0 || modulation);
            if (!holder)
                continue;
            // Equal lists leave the articulation groups untouched; any difference rebuilds all of
            // them in the order of the new list.
            if (holder->GetKinds() != kinds) {
                holder->ClearArticulations();
                for (const MidiArticulationGroup& kind : kinds)
                    holder->AddArticulation(kind);
            }
            if (chunk->GetFermata() != 0)
                holder->EnsureFermata();
            else
                holder->RemoveFermata();
            if (modulation)
                holder->EnsureVelocityAsMod();
            else
                holder->RemoveVelocityAsMod();
            // The members are refreshed even when no mark changed, because the chunk's notes may
            // have been rendered anew since the groups were filled.
            holder->RefreshMembers();
            if (holder->IsEmpty())
                m_groups.DropChordGroups(*holder);
            else
                holder->InvalidateMeasures();
        }
        // The sign belongs to the whole event and not to one voice, so it is synced once, after
        // the voices.
        if (CArpeggioChunk* arpeggio = event->GetArpeggio())
            arpeggio->RefreshMidi();
    }
    // SyncAllGroups passes false and syncs each staff's spans itself; otherwise a long span would
    // be synced again for every measure it crosses.
    if (!withSpans)
        return;
    // Notes rendered anew (a chord brought back by undo) join the spans
    // over the measure again.
    CStaff* staff = measure.GetStaff();
    const int index = measure.GetSystem() ? measure.GetSystem()->GetIndex() : -1;
    if (!staff || index < 0)
        return;
    // A marker without a measure or system gives -1. A span from system 3 to system 5 is therefore
    // synced for the measures 3, 4 and 5, and one whose end marker has no place is passed over.
    const auto systemIndex = [](const CLongChunkEnd* marker) {
        const CMeasure* at = marker ? marker->GetMeasure() : nullptr;
        return at && at->GetSystem() ? at->GetSystem()->GetIndex() : -1;
    };
    // The loop walks its own copy, so it stays valid if a sync changes the staff's list.
    const std::list<CLongChunkData*> spans = staff->GetLongChunkData();
    for (CLongChunkData* span : spans)
        if (systemIndex(span->GetBeginMarker()) <= index &&
            index <= systemIndex(span->GetEndMarker()))
            span->SyncMidi();
}

void CScoreMidiLink::SyncAllGroups()
{
    CScore* score = m_midi.GetScore();
    if (!score || !MidiScoreSyncEnabled)
        return;
    // From here on PlayGroup and the removal of span groups leave out their flush. The flag has to
    // be cleared again below, or later edits would never be flushed by them.
    m_bRendering = true;
    m_groups.Prune();
    for (std::size_t p = 0; p < score->GetPartCount(); ++p) {
        CSystemManager* manager = score->GetPart(p)->GetSystemManager();
        for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s) {
            CStaff* staff = manager->GetStaff(static_cast<int>(s));
            // Staves without a MIDI partner are left out with their spans, and so are single
            // measures without one below.
            if (!staff || !staff->GetMidiPartner())
                continue;
            for (std::size_t k = 0; k < staff->GetMeasureCount(); ++k)
                if (CMeasure* measure = staff->GetMeasure(k); measure && measure->GetMidiPartner())
                    SyncMeasureGroups(*measure, false);
            // The spans follow once all measures of the staff have their chord groups in step.
            const std::list<CLongChunkData*> spans = staff->GetLongChunkData();
            for (CLongChunkData* span : spans)
                span->SyncMidi();
        }
    }
    m_bRendering = false;
    m_midi.FlushAllParts(true);
}

} // namespace jx
