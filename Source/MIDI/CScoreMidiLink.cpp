/*
 * Keeps the MIDI document in step with edits of the score. Score objects point to their MIDI
 * partners; an edit finds the partner, or for measures creates it together with a missing part,
 * track or column, then renders into it and flushes the part's updates. RenderMeasure is the
 * central path, and its m_bRendering flag keeps nested calls from rendering or flushing again.
 * While respells are on hold, measures are only collected, and the last ReleaseRespells renders
 * them. Partners are removed through RemovePartner, which also drops held entries for what leaves
 * the score.
 */
#include "CScoreMidiLink.h"

#include "CBeatGroupTable.h"
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiScoreControlEvent.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Items/CDurationChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CMeasureChunk.h"
#include "Items/CNoteBaseChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IControlChange.h"
#include "MidiScoreRender.h"
#include "MidiScoreStructure.h"
#include "MidiScoreSync.h"
#include "Playback/MidiNotePreview.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace jx {

namespace {

// Gives null both when the object has no partner and when the partner is of another type, so
// callers need only one test.
template <class Midi>
Midi* LinkPartner(const CScoreObject& object)
{
    return dynamic_cast<Midi*>(object.GetMidiPartner());
}

// The score measure an item stands in (a note through its chord). Notes and
// chords, asked for every member of a span, are known without a cast.
CMeasure* MeasureOfItem(CScoreObject& item)
{
    if (auto* measure = AsTagged<CMeasure>(&item))
        return measure;
    if (CDurationChunk* chord = AsDurationChunk(&item))
        return chord->GetMeasure();
    // A note that is not in a chord yet has no measure; the null travels up through
    // ItemMeasurePartner, and the callers then do nothing.
    if (auto* note = AsTagged<CNoteChunk>(&item))
        return note->GetStem() ? note->GetStem()->GetMeasure() : nullptr;
    if (auto* chunk = dynamic_cast<CMeasureChunk*>(&item))
        return chunk->GetMeasure();
    if (auto* note = dynamic_cast<CNoteBaseChunk*>(&item))
        return note->GetStem() ? note->GetStem()->GetMeasure() : nullptr;
    return nullptr;
}

// An event leaves its measure for good, with the notes a group added after
// it in its tie chain.
void DeleteRenderedEvent(CMidiTrackEvent& event)
{
    // The generated notes go first, while the event that leads to their chain still exists.
    if (auto* note = dynamic_cast<CMidiNote*>(&event))
        note->DeleteGeneratedTiedNotes();
    // An event that stands in no measure has no container to remove it from, so it is deleted
    // directly.
    if (CMidiMeasure* measure = event.GetMeasure())
        measure->RemoveEvent(&event, true);
    else
        delete &event;
}

// Whether the measure still stands in its staff, in a part of a score: a
// held respell of one that left is dropped.
bool StandsInStaff(const CMeasure& measure)
{
    // Having a staff pointer is not enough: the staff's slot at the measure's index must hold this
    // very measure, not one that replaced it.
    const CStaff* staff = measure.GetStaff();
    const int index = staff ? measure.GetSystemIndex() : -1;
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return index >= 0 && staff->GetMeasure(static_cast<std::size_t>(index)) == &measure && part && part->GetScore();
}

// Whether every note of the measure has its MIDI note, sounding the key the
// note sounds now.
bool SoundsAsRendered(const CMeasure& measure)
{
    const auto rendered = [](const CNoteBaseChunk& note) {
        const auto* midiNote = dynamic_cast<const CMidiNote*>(note.GetMidiPartner());
        // The score key is limited to the MIDI range before the comparison, so a key of 130
        // matches a MIDI pitch of 127. A note without a MIDI note counts as not rendered.
        return midiNote && midiNote->GetPitch() == std::clamp(note.GetMidiKey(true), 0, 127);
    };
    for (std::size_t k = 0; k < measure.GetChunkCount(); ++k) {
        const auto* event = AsTagged<CVerticalEventChunk>(measure.GetChunk(k));
        // A chunk that is not a vertical event leaves the pointer null, and the loop condition
        // then skips it without a pass.
        for (int slot = 0; event && slot < kEventVoiceSlots; ++slot) {
            const CDurationChunk* chord = event->GetDurationVoice(slot);
            if (const auto* stem = AsTagged<CStemChunk>(chord)) {
                for (const auto& note : stem->GetNotes())
                    if (!rendered(*note))
                        return false;
            } else if (const auto* tab = AsTagged<CTabulatureStemChunk>(chord)) {
                for (const auto& note : tab->GetNotes())
                    if (!rendered(*note))
                        return false;
            }
        }
    }
    // Only pitches are compared, not times or lengths. A measure without notes also ends here, so
    // it counts as rendered.
    return true;
}

} // namespace

// ---- Measures ----------------------------------------------------------------------------------

CMidiMeasure* CScoreMidiLink::EnsureMeasurePartner(CMeasure& measure)
{
    // An existing partner is returned at once, without the checks below; they only guard the
    // creation of a new one.
    if (auto* existing = LinkPartner<CMidiMeasure>(measure))
        return existing;
    CStaff* staff = measure.GetStaff();
    CSystem* system = measure.GetSystem();
    CPart* part = staff ? staff->GetPart() : nullptr;
    // Partners are made only for a regular staff whose part belongs to the score of this MIDI
    // document; a measure outside it gets null.
    if (!staff || !system || !part || !staff->IsRegular() || !m_midi.GetScore() ||
        part->GetScore() != m_midi.GetScore())
        return nullptr;
    CMidiPart* midiPart = LinkPartner<CMidiPart>(*part);
    // Creating the part or the track is expected to make the measures' partners as well, so the
    // partner is looked up again afterwards instead of being created here.
    if (!midiPart) {
        CreateMidiPart(*part, m_midi);
        return LinkPartner<CMidiMeasure>(measure);
    }
    if (!LinkPartner<CMidiTrack>(*staff)) {
        CreateMidiTrack(*staff, *midiPart);
        return LinkPartner<CMidiMeasure>(measure);
    }
    // Part and track exist at this point, so only the column and the measure can be lacking. The
    // column comes first, because the measure is created in it.
    CMidiSystem* column = CreateMidiSystem(*system, *midiPart);
    return column ? CreateMidiMeasure(measure, *column) : nullptr;
}

// Rebuilds the measure's MIDI content from the score: its items first, then its groups, then one
// flush of the part. Does nothing while synchronising is switched off or when the measure can have
// no partner.
void CScoreMidiLink::RenderMeasure(CMeasure& measure)
{
    if (!MidiScoreSyncEnabled)
        return;
    CMidiMeasure* midiMeasure = EnsureMeasurePartner(measure);
    if (!midiMeasure)
        return;
    // A call that arrives during another render only marks its measure as invalid, so that
    // rendering does not recurse.
    if (m_bRendering) {
        midiMeasure->Invalidate(false);
        return;
    }
    m_bRendering = true;
    RenderMidiMeasureItems(measure, *midiMeasure);
    m_groups.Prune();
    SyncMeasureGroups(measure, true);
    midiMeasure->Invalidate(false);
    midiMeasure->FlushPartUpdates(true);
    // Cleared only after the flush, so calls that the flush itself sets off are still treated as
    // nested.
    m_bRendering = false;
}

// Can create the measure's partner, and with it a part or track, as a side effect; null for an
// item that stands in no measure.
CMidiMeasure* CScoreMidiLink::ItemMeasurePartner(CScoreObject& item)
{
    CMeasure* measure = MeasureOfItem(item);
    return measure ? EnsureMeasurePartner(*measure) : nullptr;
}

void CScoreMidiLink::FlushPart(CMidiMeasure& measure)
{
    // During a render the flush is left to RenderMeasure, which does it once at its end instead of
    // once per changed note.
    if (m_bRendering)
        return;
    measure.Invalidate(false);
    measure.FlushPartUpdates(true);
}

void CScoreMidiLink::HoldRender(CMeasure& measure, bool render)
{
    // The map holds the kind of work for each measure, the vector the order of first requests. A
    // full render outweighs a respell: respell then render gives render, and a later respell does
    // not weaken it.
    const auto [at, added] = m_heldRenders.emplace(&measure, render);
    if (added)
        m_heldRespells.push_back(&measure);
    else
        at->second = at->second || render;
}

// Asks for a full render, at once or, under a hold, when the last hold is released. Objects other
// than measures are ignored.
void CScoreMidiLink::InvalidateMeasure(CScoreObject& measure)
{
    auto* scoreMeasure = AsTagged<CMeasure>(&measure);
    if (!scoreMeasure)
        return;
    if (m_nRespellHolds > 0)
        HoldRender(*scoreMeasure, true);
    else
        RenderMeasure(*scoreMeasure);
}

void CScoreMidiLink::RespellMeasure(CScoreObject& measure)
{
    auto* scoreMeasure = AsTagged<CMeasure>(&measure);
    if (!scoreMeasure)
        return;
    if (m_nRespellHolds > 0) {
        HoldRender(*scoreMeasure, false);
        return;
    }
    // A respelling that keeps the sound needs no render: C sharp written as D flat is key 61 both
    // times. With synchronising off, the first test skips the comparison and RenderMeasure returns
    // at once.
    if (!MidiScoreSyncEnabled || !LinkPartner<CMidiMeasure>(measure) || !SoundsAsRendered(*scoreMeasure))
        RenderMeasure(*scoreMeasure);
}

void CScoreMidiLink::ReleaseRespells()
{
    // Holds nest: with two open, the first release lowers the count to 1 and returns, and the
    // second reaches 0 and goes on. A release without a hold is ignored.
    if (m_nRespellHolds == 0 || --m_nRespellHolds > 0)
        return;
    // The list is moved out before the walk, so a measure held anew while rendering cannot change
    // the vector being iterated.
    const std::vector<CMeasure*> held = std::move(m_heldRespells);
    m_heldRespells.clear();
    for (CMeasure* measure : held) {
        // Passed over when it left the score, or already rendered again
        // from this list.
        const auto at = m_heldRenders.find(measure);
        if (at == m_heldRenders.end())
            continue;
        const bool render = at->second;
        // Erased before rendering, so that a measure listed twice is handled once. That happens
        // when a held measure is forgotten and then held again, because forgetting leaves its old
        // place in the vector.
        m_heldRenders.erase(at);
        if (!StandsInStaff(*measure))
            continue;
        if (render)
            RenderMeasure(*measure);
        else
            RespellMeasure(*measure);
    }
    m_heldRenders.clear();
}

// Must run while the object's measures still exist, since their staff and system are asked for
// below. Only the map is cleaned; a pointer left in the vector does no harm, because
// ReleaseRespells looks it up in the map before using it.
void CScoreMidiLink::ForgetHeldRespells(const CScoreObject& object)
{
    if (m_heldRenders.empty())
        return;
    if (const auto* measure = dynamic_cast<const CMeasure*>(&object)) {
        m_heldRenders.erase(measure);
        return;
    }
    // A staff, system or part that leaves takes its measures with it.
    if (!dynamic_cast<const CStaff*>(&object) && !dynamic_cast<const CSystem*>(&object) &&
        !dynamic_cast<const CPart*>(&object))
        return;
    for (auto at = m_heldRenders.begin(); at != m_heldRenders.end();) {
        const CMeasure* measure = at->first;
        const bool inside = measure->GetStaff() == &object || measure->GetSystem() == &object ||
                            (measure->GetStaff() && measure->GetStaff()->GetPart() == &object);
        // Erasing invalidates the iterator, so the walk goes on from the one that erase returns.
        at = inside ? m_heldRenders.erase(at) : std::next(at);
    }
}

// Takes what the object has in the MIDI document away, in order: held renders, control events, a
// span's group, and last its partner, whose type decides how it is removed. An object with a span
// group is finished after the group.
void CScoreMidiLink::RemovePartner(CScoreObject& object)
{
    ForgetHeldRespells(object);
    if (auto* changes = dynamic_cast<IControlChange*>(&object)) {
        // Collected first and deleted afterwards, so that a deletion cannot disturb the walk over
        // the links.
        std::vector<CMidiScoreControlEvent*> events;
        for (IControlEventLink* link : changes->GetControlEvents())
            if (auto* own = dynamic_cast<CMidiScoreControlEvent*>(link))
                events.push_back(own);
        for (CMidiScoreControlEvent* event : events)
            DeleteRenderedEvent(*event);
    }
    if (m_groups.RemoveSpanGroup(object)) {
        // A group can reach over several measures, so all parts are flushed, not just one
        // measure's; during a render the flush is left out.
        if (!m_bRendering)
            m_midi.FlushAllParts(true);
        return;
    }
    CMidiSyncObject* partner = object.GetMidiPartner();
    if (!partner)
        return;
    // Detached before the deletion, so that the score object is not left pointing at a deleted
    // partner.
    object.DetachPartner();
    if (auto* event = dynamic_cast<CMidiTrackEvent*>(partner)) {
        // The measure must be read now, because the event is gone when the flush needs it.
        CMidiMeasure* measure = event->GetMeasure();
        DeleteRenderedEvent(*event);
        if (measure)
            FlushPart(*measure);
    } else if (auto* measure = dynamic_cast<CMidiMeasure*>(partner)) {
        // The column keeps a measure for the track until the column goes.
        measure->DeleteAllEvents(true);
    } else if (auto* column = dynamic_cast<CMidiSystem*>(partner)) {
        // The part gives the column up without freeing it, hence the delete; for tracks and parts
        // the removing container does the whole work.
        if (CMidiPart* part = column->GetPart()) {
            part->RemoveSystem(column, true);
            delete column;
        }
    } else if (auto* track = dynamic_cast<CMidiTrack*>(partner)) {
        if (CMidiPart* part = track->GetPart())
            part->RemoveTrack(track, true);
    } else if (auto* part = dynamic_cast<CMidiPart*>(partner)) {
        m_midi.RemovePart(part, true);
    }
}

// ---- Meter, key and columns --------------------------------------------------------------------------

void CScoreMidiLink::SyncMeter(CScoreObject& system, int numerator, int denominator)
{
    auto* scoreSystem = dynamic_cast<CSystem*>(&system);
    CMidiSystem* column = LinkPartner<CMidiSystem>(system);
    if (!scoreSystem || !column || !MidiScoreSyncEnabled)
        return;
    // A denominator of zero or less is replaced by the numerator: 4 over 0 is set as 4 over 4.
    const int below = denominator > 0 ? denominator : numerator;
    column->SetMeter(numerator, below, MidiClocksPerClick(numerator, below), 8);
    UpdateMidiMeter(*scoreSystem, *column);
    // The measures are walked until the first index that gives none, and each is rendered again,
    // because its content depends on the column's new meter.
    for (std::size_t k = 0;; ++k) {
        CMeasure* measure = scoreSystem->GetMeasure(k);
        if (!measure)
            break;
        RenderMeasure(*measure);
    }
    // The columns after it may have moved with it.
    if (CMidiPart* part = column->GetPart())
        for (int t = 0; t < part->GetTrackCount(false); ++t)
            part->GetTrack(t)->PlaceEndOfTrack();
}

void CScoreMidiLink::SetMeasureKey(CScoreObject& measure, int key, int mode)
{
    auto* scoreMeasure = dynamic_cast<CMeasure*>(&measure);
    // The partner is created when missing; a wrong object type, disabled synchronising and a
    // refused partner all end in the same null test.
    CMidiMeasure* midiMeasure = scoreMeasure && MidiScoreSyncEnabled ? EnsureMeasurePartner(*scoreMeasure) : nullptr;
    if (!midiMeasure)
        return;
    // The measure's own key renders as a render does: a key carried on from
    // an earlier measure needs no event, and a mode the rendition has stays.
    const CKeySignatureChunk* own = scoreMeasure->GetKeySignature();
    if (own && own->GetKey() == key)
        RenderMeasureKey(*scoreMeasure, *midiMeasure);
    else
        SetMidiMeasureKey(*midiMeasure, key, mode);
}

void CScoreMidiLink::ClearMeasureKey(CScoreObject& measure)
{
    auto* midiMeasure = LinkPartner<CMidiMeasure>(measure);
    if (!midiMeasure || !MidiScoreSyncEnabled)
        return;
    // The key events are gathered before the removal, because RemoveEvent changes the very list
    // this loop walks.
    std::vector<CMidiTrackEvent*> keys;
    for (CMidiTrackEvent* event : midiMeasure->GetEvents())
        if (event->GetStatusValue() == midiMeta && event->GetSubType() == midiMetaKeySignature)
            keys.push_back(event);
    for (CMidiTrackEvent* event : keys)
        midiMeasure->RemoveEvent(event, true);
}

void CScoreMidiLink::SetSystemMeasureCount(CScoreObject& system, int count)
{
    // Works only on a column that exists already; unlike for measures, none is created here.
    if (CMidiSystem* column = LinkPartner<CMidiSystem>(system); column && MidiScoreSyncEnabled) {
        column->SetMeasureCount(count);
        column->InvalidateAll();
    }
}

void CScoreMidiLink::TakeOverSystem(CScoreObject& target, CScoreObject& source)
{
    auto* targetSystem = dynamic_cast<CSystem*>(&target);
    CMidiSystem* column = LinkPartner<CMidiSystem>(target);
    // The target's own column has precedence; only when it has none does it take over the
    // source's.
    if (!column)
        column = LinkPartner<CMidiSystem>(source);
    if (!targetSystem || !column || !MidiScoreSyncEnabled)
        return;
    target.SetMidiPartner(column);
    UpdateMidiMeter(*targetSystem, *column);
    column->InvalidateAll();
}

int CScoreMidiLink::GetMidiSystemLength(CMidiSyncObject& midiSystem)
{
    auto* column = dynamic_cast<CMidiSystem*>(&midiSystem);
    // The column's length is converted from ticks to score units and cut to a whole number; a
    // partner that is not a column gives 0.
    return column ? static_cast<int>(column->TicksToScoreUnits(column->GetMeasureLength())) : 0;
}

void CScoreMidiLink::SetSystemMeterFlag(CScoreObject& system, bool byMeter)
{
    if (CMidiSystem* column = LinkPartner<CMidiSystem>(system); column && MidiScoreSyncEnabled)
        column->SetLengthFromMeter(byMeter);
}

void CScoreMidiLink::SetMeasureRepeat(CScoreObject& measure, bool repeat)
{
    if (auto* midiMeasure = LinkPartner<CMidiMeasure>(measure); midiMeasure && MidiScoreSyncEnabled) {
        midiMeasure->SetRepeatPreviousFlag(repeat);
        FlushPart(*midiMeasure);
    }
}

void CScoreMidiLink::ClearMeasure(CScoreObject& measure, CEditTransaction& transaction)
{
    // The clearing is recorded in the caller's transaction. It does not depend on the
    // synchronising switch, and a measure without a partner is left alone.
    if (auto* midiMeasure = LinkPartner<CMidiMeasure>(measure))
        midiMeasure->Clear(transaction);
}

void CScoreMidiLink::ExchangeMeasures(CScoreObject& first, CScoreObject& second)
{
    auto* a = dynamic_cast<CMeasure*>(&first);
    auto* b = dynamic_cast<CMeasure*>(&second);
    if (!a || !b)
        return;
    // Both partners are read before either is set; otherwise the second measure would get its own
    // partner back.
    CMidiMeasure* midiA = LinkPartner<CMidiMeasure>(first);
    CMidiMeasure* midiB = LinkPartner<CMidiMeasure>(second);
    // Each takes the MIDI measure of the place it moved to.
    a->SetMidiPartner(midiB);
    b->SetMidiPartner(midiA);
    // The id follows the score measure that the MIDI measure now belongs to, so partner and id
    // change together.
    if (midiB)
        midiB->SetId(a->GetObjectId());
    if (midiA)
        midiA->SetId(b->GetObjectId());
    // The events still describe the exchanged content, so both are rendered. A measure that
    // received no partner can get a new one here.
    RenderMeasure(*a);
    RenderMeasure(*b);
}

// ---- Notes -------------------------------------------------------------------------------------

void CScoreMidiLink::AddNotePartner(CScoreObject& note)
{
    auto* chunk = dynamic_cast<CNoteBaseChunk*>(&note);
    CMidiMeasure* midiMeasure = chunk && MidiScoreSyncEnabled ? ItemMeasurePartner(note) : nullptr;
    if (!midiMeasure)
        return;
    // The null says that there is no MIDI note to reuse, so the score note gets a new one.
    RenderMidiNote(*chunk, *midiMeasure, nullptr);
    FlushPart(*midiMeasure);
}

void CScoreMidiLink::RefreshNotePartner(CScoreObject& note)
{
    auto* chunk = dynamic_cast<CNoteBaseChunk*>(&note);
    CMidiMeasure* midiMeasure = chunk && MidiScoreSyncEnabled ? ItemMeasurePartner(note) : nullptr;
    if (!midiMeasure)
        return;
    // Hands over the present MIDI note for reuse; when there is none, this comes to the same as
    // AddNotePartner.
    RenderMidiNote(*chunk, *midiMeasure, LinkPartner<CMidiNote>(note));
    FlushPart(*midiMeasure);
}

void CScoreMidiLink::PlayNotePreview(CScoreObject& note)
{
    // The preview lasts half the note's duration: 960 plays as 480. A note without a MIDI note
    // stays silent.
    if (const auto* partner = LinkPartner<CMidiNote>(note))
        PlayPreviewNote(partner->GetPitch(), partner->GetDuration() / 2, partner->GetInstrument(), false, &m_midi);
}

// Returns the id of the instrument it marked, which UnmarkInstrument takes to undo the marking, or
// kNoScoreId when it changed nothing.
int CScoreMidiLink::MarkNoteInstrument(CScoreObject& note)
{
    CMidiInstrumentList* list = m_midi.GetInstrumentList();
    if (!m_midi.GetVstDeviceFlag() || !list)
        return kNoScoreId;
    const CMidiMeasure* measure = ItemMeasurePartner(note);
    const CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
    if (!track)
        return kNoScoreId;
    // The plug-in device keeps a fixed instrument's port and channel, so the
    // new note sounds where its track's notes already do.
    for (std::size_t i = 0; i < list->GetCount(); ++i) {
        TListedInstrument& instrument = list->GetAt(i);
        // Instruments that carry the flag already are passed over, so the returned id stands for a
        // flag set here and undoing it takes no earlier one away. The first match ends the search.
        if (!instrument.vst && track->GetNoteUseCount(&instrument) > 0) {
            instrument.SetVstFlag(true);
            return static_cast<int>(instrument.id);
        }
    }
    return kNoScoreId;
}

void CScoreMidiLink::UnmarkInstrument(int instrument)
{
    // Found again by id, so an instrument that has left the list since, or kNoScoreId, is simply
    // not found.
    if (CMidiInstrumentList* list = m_midi.GetInstrumentList())
        if (TListedInstrument* marked = list->FindById(static_cast<ScoreId>(instrument)))
            marked->SetVstFlag(false);
}

void CScoreMidiLink::LinkTiedNotes(CScoreObject& start, CScoreObject& end, bool tied)
{
    auto* first = dynamic_cast<CNoteBaseChunk*>(&start);
    auto* second = dynamic_cast<CNoteBaseChunk*>(&end);
    if (!first || !second || !MidiScoreSyncEnabled)
        return;
    if (tied) {
        LinkMidiTie(*first, *second);
    } else {
        UnlinkMidiTie(*second);
        // The first note's link is cleared only if it still leads to the second one's MIDI note; a
        // tie made to another note in the meantime stays.
        if (auto* note = LinkPartner<CMidiNote>(start); note && note->GetTiedTo() == LinkPartner<CMidiNote>(end))
            note->SetTiedTo(nullptr);
    }
}

bool CScoreMidiLink::GetNotePartnerKey(CScoreObject& note, int& key)
{
    const auto* partner = LinkPartner<CMidiNote>(note);
    // The caller's key stays untouched when the note has no partner, so the result must be tested
    // before the key is used.
    if (!partner)
        return false;
    key = partner->GetPitch();
    return true;
}

int CScoreMidiLink::GetBeamGroupBeats(int numerator, int denominator)
{
    return CBeatGroupTable::Get(numerator, denominator);
}

// ---- Tempo, controllers and MIDI items ---------------------------------------------------------------

void CScoreMidiLink::SyncTempoEvent(CScoreObject& item, int time, int quarterTempo)
{
    auto* chunk = dynamic_cast<CMeasureChunk*>(&item);
    CMidiMeasure* midiMeasure = chunk && MidiScoreSyncEnabled ? ItemMeasurePartner(item) : nullptr;
    if (!midiMeasure)
        return;
    // The present tempo event, if there is one, is passed along so that it can be updated in place
    // of adding a second.
    RenderTempoEvent(*chunk, time, quarterTempo, *midiMeasure, LinkPartner<CMidiTempo>(item));
    FlushPart(*midiMeasure);
}

void CScoreMidiLink::SyncMidiEvent(CScoreObject& chunk)
{
    auto* item = dynamic_cast<CMeasureChunk*>(&chunk);
    CMidiMeasure* midiMeasure = item && MidiScoreSyncEnabled ? ItemMeasurePartner(chunk) : nullptr;
    if (!midiMeasure)
        return;
    RenderMidiItem(*item, *midiMeasure, LinkPartner<CMidiTrackEvent>(chunk));
    FlushPart(*midiMeasure);
}

void CScoreMidiLink::SyncControlChanges(CScoreObject& item, IControlChange& changes)
{
    auto* chunk = dynamic_cast<CMeasureChunk*>(&item);
    CMidiMeasure* midiMeasure = chunk && MidiScoreSyncEnabled ? ItemMeasurePartner(item) : nullptr;
    if (!midiMeasure)
        return;
    // No partner is passed, because control events hang on the item's own list of links, the one
    // RemovePartner reads, and one item can have several.
    RenderControlChanges(*chunk, changes, *midiMeasure, nullptr);
    FlushPart(*midiMeasure);
}

void CScoreMidiLink::DeleteProgramChange(CScoreObject& item, CEditTransaction& transaction)
{
    if (auto* event = LinkPartner<CMidiTrackEvent>(item))
        event->Delete(transaction);
}

void CScoreMidiLink::SetInitialTempo(int quarterTempo)
{
    // Converts quarters per minute to microseconds per quarter: 120 gives 500000, and 130 gives
    // 461538 with the fraction cut off. Zero or a negative tempo is passed on as 0, which also
    // avoids a division by zero.
    m_midi.SetDefaultTempo(quarterTempo > 0 ? 60000000 / quarterTempo : 0);
}

void CScoreMidiLink::FlushTrackUpdates(CScoreObject& staff)
{
    // Only sends out updates that are already pending; nothing is rendered, and a staff without a
    // track is ignored.
    if (auto* track = LinkPartner<CMidiTrack>(staff))
        track->FlushPartUpdates(true);
}

void CScoreMidiLink::FlushMeasureUpdates(CScoreObject& measure)
{
    if (auto* midiMeasure = LinkPartner<CMidiMeasure>(measure))
        midiMeasure->FlushPartUpdates(true);
}

void CScoreMidiLink::RebuildDrumTrack(CScoreObject& part)
{
    // Called for its effect on the part; the returned track is not needed here.
    if (auto* midiPart = LinkPartner<CMidiPart>(part))
        midiPart->GetOrCreateDrumTrack();
}

} // namespace jx
