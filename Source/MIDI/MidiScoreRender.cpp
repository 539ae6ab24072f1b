/*
 * Renders score items into the events of the matching MIDI measure and keeps item and event
 * linked, so that a later pass updates the event instead of adding a second one.
 * RenderMidiMeasureItems goes through a whole score measure, notes which events it rendered and
 * then deletes those whose item no longer stands there; ResyncFromScore renders one event again.
 * Both lead to the same renderers, which take the event passed in, else the item's present
 * partner, else a new one, and seat it at its tick. The renderers change nothing while
 * MidiScoreSyncEnabled is off. Callers go on with the returned event, since the one they passed
 * may have been deleted.
 */
#include "MidiScoreRender.h"

#include "CMidi.h"
#include "CMidiChannelPressure.h"
#include "CMidiInstrumentListRef.h"
#include "CMidiLyricText.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaNumber.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiScoreControlEvent.h"
#include "CMidiSysExEvent.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/ITempoChange.h"
#include "MidiScoreStructure.h"
#include "MidiEventFactory.h"
#include "MidiScoreSync.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <vector>

namespace jx {

namespace {

// Type 5 is the lyric event of the standard MIDI file format; ResyncFromScore uses it to tell
// lyrics from other text events.
constexpr int kLyricMetaType = 5;

// The column converts unsigned amounts only, so a negative one, such as an offset to the left, is
// converted by its size and negated: -120 units give minus the ticks of 120. Cast directly, it
// would wrap to a huge number. Without a column the result is 0.
std::int64_t UnitsToTicks(const CMidiMeasure& measure, std::int64_t units)
{
    const CMidiSystem* column = measure.GetSystem();
    if (!column)
        return 0;
    return units >= 0 ? column->ScoreUnitsToTicks(static_cast<std::uint32_t>(units))
                      : -column->ScoreUnitsToTicks(static_cast<std::uint32_t>(-units));
}

// The staff's instrument of the voice for an item on a staff; null for a
// voice outside 0 to 3 or an item without staff, which keeps what it has.
MidiInstrument* VoiceInstrument(const CMidiMeasure& midiMeasure, CStaff* staff, int voice)
{
    if (!staff || voice < 0 || voice >= CStaff::kVoiceCount)
        return nullptr;
    CMidi* midi = midiMeasure.GetMidi();
    CMidiInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr;
    return list ? list->GetStaffInstrument(*staff, voice) : nullptr;
}

// The event stands in the measure at the offset: added when it is in none,
// moved over from another measure, or put at its new place.
void SeatEvent(CMidiTrackEvent& event, CMidiMeasure& measure, int offset, int writtenOffset)
{
    // Removal with false takes the event out of the old list but keeps it alive, since it is used
    // again just below; the calls with true are for events that go for good.
    CMidiMeasure* const old = event.GetMeasure();
    if (old && old != &measure)
        old->RemoveEvent(&event, false);
    // Compared before SetTimes overwrites the old values. An event whose times did not change is
    // not placed again and so keeps its position among others at the same tick.
    const bool moved = event.GetOffset() != offset || event.GetWrittenOffset() != writtenOffset;
    event.SetTimes(offset, writtenOffset);
    if (event.GetMeasure() != &measure)
        measure.AddEvent(&event);
    else if (moved)
        measure.PlaceEvent(&event, nullptr);
}

MidiId NewEventId(const CMidiMeasure& measure)
{
    CMidi* midi = measure.GetMidi();
    return midi ? midi->NewObjectId() : kNoMidiId;
}

// An event that no longer fits its item leaves the rendition.
void DeleteStale(CMidiTrackEvent& event)
{
    // The link is cut before the event goes, so that the item is not left pointing to it. An event
    // in no measure has no list to be removed from and is deleted directly.
    event.DetachPartner();
    if (CMidiMeasure* measure = event.GetMeasure())
        measure->RemoveEvent(&event, true);
    else
        delete &event;
}

// Null when the item has no event and also when its event is of another class, so a renderer
// treats both cases alike and makes a new one.
template <class Event>
Event* PartnerOf(const CScoreObject& object)
{
    return dynamic_cast<Event*>(object.GetMidiPartner());
}

// A note of either kind by its tag: a note's event asks again on every
// edit, where a dynamic_cast would walk the class tree.
CNoteBaseChunk* AsNoteChunk(CScoreObject* object)
{
    if (auto* note = AsTagged<CNoteChunk>(object))
        return note;
    return AsTagged<CTabulatureNoteChunk>(object);
}

// The event of the score note tied after (forward) or before this one. Null for a tablature note,
// for a note without such a tie, and while the other note has no event yet.
CMidiNote* TieCandidate(CNoteBaseChunk& chunk, bool forward)
{
    auto* note = AsTagged<CNoteChunk>(&chunk);
    CNoteChunk* other = note ? (forward ? note->GetNextTiedNote() : note->GetPrevTiedNote()) : nullptr;
    return other ? PartnerOf<CMidiNote>(*other) : nullptr;
}

// The channel-event rule: the event of the class at the item's time with
// the voice's instrument, linked to the item.
template <class Event>
Event* SeatChannelEvent(CMidiChunk& item, CMidiMeasure& midiMeasure, CMidiTrackEvent* given)
{
    // A passed event of the wrong class counts as none, and the item's own partner is tried next;
    // this way an item rendered twice does not get two events.
    Event* event = dynamic_cast<Event*>(given);
    if (!event)
        event = PartnerOf<Event>(item);
    const MidiChunkData data = item.GetMidiData();
    const int tick = static_cast<int>(UnitsToTicks(midiMeasure, data.time));
    if (!event)
        event = new Event(NewEventId(midiMeasure));
    SeatEvent(*event, midiMeasure, tick, tick);
    if (MidiInstrument* instrument = VoiceInstrument(midiMeasure, item.GetStaff(), data.voice))
        event->SetInstrument(instrument);
    item.SetMidiPartner(event);
    return event;
}

// The meta event of a type, of the class the event factory gives it. The
// end of track and the time signature belong to the track and the column,
// so an item of those types plays as raw data.
CMidiMetaEvent* MakeScoreMetaEvent(MidiId id, int type)
{
    if (type == midiMetaEndOfTrack || type == midiMetaTimeSignature)
        return new CMidiMetaData(id, type);
    CMidiTrackEvent* made = CreateMidiEvent(id, midiMeta, type);
    // When the factory's result is no meta event it is deleted, and a raw event of the type stands
    // in, so the caller gets an event for any type number.
    if (auto* meta = dynamic_cast<CMidiMetaEvent*>(made))
        return meta;
    delete made;
    return new CMidiMetaData(id, type);
}

// Renders the MIDI items that stand for one event each. The channel kinds share SeatChannelEvent
// and then take their values; meta and exclusive events carry no instrument and are found and
// seated here. Controller items have no case here, as RenderControlChanges deals with them.
CMidiTrackEvent* RenderMidiChunk(CMidiChunk& item, CMidiMeasure& midiMeasure, CMidiTrackEvent* given)
{
    const MidiChunkData data = item.GetMidiData();
    switch (item.GetTag()) {
    case CPitchBendChunk::kTag: {
        auto* bend = SeatChannelEvent<CMidiPitchBend>(item, midiMeasure, given);
        bend->SetBend(data.param1);
        return bend;
    }
    case CChanPressureChunk::kTag: {
        auto* pressure = SeatChannelEvent<CMidiChannelPressure>(item, midiMeasure, given);
        pressure->SetPressure(data.param2);
        return pressure;
    }
    case CKeyPressureChunk::kTag: {
        auto* pressure = SeatChannelEvent<CMidiKeyPressure>(item, midiMeasure, given);
        // The key is held to the MIDI range, so 130 becomes 127 and -1 becomes 0.
        pressure->SetKey(std::clamp(data.param1, 0, 127));
        pressure->SetPressure(data.param2);
        return pressure;
    }
    case CProgramChangeChunk::kTag: {
        auto* change = SeatChannelEvent<CMidiProgramChange>(item, midiMeasure, given);
        change->SetProgram(data.param1);
        return change;
    }
    case CMetaEvChunk::kTag: {
        auto* event = dynamic_cast<CMidiMetaEvent*>(given);
        if (!event)
            event = PartnerOf<CMidiMetaEvent>(item);
        // The class of a meta event depends on its type, so a changed type cannot be written onto
        // the old event: that one is deleted and another made. If it was the event passed in, the
        // caller's pointer ends here.
        if (event && event->GetType() != data.type) {
            DeleteStale(*event);
            event = nullptr;
        }
        const int tick = static_cast<int>(UnitsToTicks(midiMeasure, data.time));
        if (!event)
            event = MakeScoreMetaEvent(NewEventId(midiMeasure), data.type);
        // A raw event whose SetData refuses the bytes takes them unchecked through AssignData; an
        // event of another class gets no second attempt.
        if (!event->SetData(data.data))
            if (auto* raw = dynamic_cast<CMidiMetaData*>(event))
                raw->AssignData(data.data);
        SeatEvent(*event, midiMeasure, tick, tick);
        item.SetMidiPartner(event);
        return event;
    }
    case CSysExEvChunk::kTag: {
        auto* event = dynamic_cast<CMidiSysExEvent*>(given);
        if (!event)
            event = PartnerOf<CMidiSysExEvent>(item);
        const int tick = static_cast<int>(UnitsToTicks(midiMeasure, data.time));
        if (!event)
            event = new CMidiSysExEvent(NewEventId(midiMeasure));
        // Status and data type are matched two ways: midiSysEx stays itself, any other type plays
        // as midiSysCommon.
        event->SetStatusValue(data.type == midiSysEx ? midiSysEx : midiSysCommon);
        SeatEvent(*event, midiMeasure, tick, tick);
        event->SetData(data.data);
        item.SetMidiPartner(event);
        return event;
    }
    default:
        return nullptr;
    }
}

// Events of the MIDI measure whose score item now lies elsewhere or is gone
// from the measure are deleted; an item elsewhere makes its event anew
// where it stands.
void DropStrayEvents(CMidiMeasure& midiMeasure, const std::unordered_set<CMidiTrackEvent*>& kept)
{
    // The events are gathered first and removed afterwards, because a removal changes the list
    // being walked.
    std::vector<CMidiTrackEvent*> stray;
    for (CMidiTrackEvent* event : midiMeasure.GetEvents()) {
        // An event with a generator is not judged here: it was made by another event and not
        // directly by an item.
        if (kept.count(event) || event->GetGenerator())
            continue;
        // An event of this class exists only for a controller item, so being absent from the kept
        // set is enough to drop it.
        if (auto* control = dynamic_cast<CMidiScoreControlEvent*>(event)) {
            stray.push_back(control);
            continue;
        }
        // An event without a score partner was entered on the MIDI side and stays.
        const CScoreObject* partner = dynamic_cast<const CScoreObject*>(event->GetScorePartner());
        if (partner)
            stray.push_back(event);
    }
    for (CMidiTrackEvent* event : stray)
        if (event->GetMeasure() == &midiMeasure) {
            event->DetachPartner();
            midiMeasure.RemoveEvent(event, true);
        }
}

// One vertical event can yield a note event for each note of its voices plus one lyric. All of
// them go into the kept set, since an event missing there is deleted at the end of the pass.
void RenderVerticalEvent(CVerticalEventChunk& event, CMidiMeasure& midiMeasure,
                         std::unordered_set<CMidiTrackEvent*>& kept)
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        CDurationChunk* chord = event.GetDurationVoice(slot);
        if (auto* stem = AsTagged<CStemChunk>(chord)) {
            for (const auto& note : stem->GetNotes())
                if (CMidiNote* rendered = RenderMidiNote(*note, midiMeasure, nullptr)) {
                    kept.insert(rendered);
                    // Notes tied on from this one are kept too while they lie in this measure; the
                    // walk stops at the first note in another measure, which that measure's own
                    // pass handles.
                    for (CMidiNote* tied = rendered->GetTiedTo(); tied && tied->GetMeasure() == &midiMeasure;
                         tied = tied->GetTiedTo())
                        kept.insert(tied);
                }
        } else if (auto* tabStem = AsTagged<CTabulatureStemChunk>(chord)) {
            // Tablature notes have no tie candidates, so their events have no chain to follow.
            for (const auto& note : tabStem->GetNotes())
                if (CMidiNote* rendered = RenderMidiNote(*note, midiMeasure, nullptr))
                    kept.insert(rendered);
        }
    }
    if (CMidiTrackEvent* lyric = RenderLyric(event, midiMeasure, nullptr))
        kept.insert(lyric);
}

} // namespace

// ---- Tempo -------------------------------------------------------------------------------------

int QuarterTempo(int beatValue, int dots, int beatsPerMinute)
{
    // 80 beats of a dotted quarter make 80 * 1.5 = 120 quarters a minute. The product is taken in
    // 64 bits and the fraction is dropped.
    return static_cast<int>(std::int64_t{beatsPerMinute} * NoteValueDuration(beatValue, dots) / kTempoQuarterUnits);
}

// The inverse of QuarterTempo, also cut to whole beats, so there and back can lose a little: 100
// quarters are 66 dotted quarters, which are 99 quarters again. A note value without length gives
// 0 instead of a division by zero.
int BeatTempo(int quarterBeatsPerMinute, int beatValue, int dots)
{
    const std::int64_t length = NoteValueDuration(beatValue, dots);
    return length > 0 ? static_cast<int>(std::int64_t{quarterBeatsPerMinute} * kTempoQuarterUnits / length) : 0;
}

// The tempo arrives already counted in quarters, whatever beat the score shows, because that is
// what the event stores; time is in score units from the start of the column.
CMidiTempo* RenderTempoEvent(CMeasureChunk& item, std::int32_t time, int quarterTempo, CMidiMeasure& midiMeasure,
                             CMidiTempo* event)
{
    if (!MidiScoreSyncEnabled)
        return event;
    if (!event)
        event = PartnerOf<CMidiTempo>(item);
    if (!event)
        event = new CMidiTempo(NewEventId(midiMeasure));
    const int tick = static_cast<int>(UnitsToTicks(midiMeasure, time));
    event->SetBPM(quarterTempo);
    SeatEvent(*event, midiMeasure, tick, tick);
    item.SetMidiPartner(event);
    return event;
}

// ---- Lyrics ------------------------------------------------------------------------------------

CString LyricEventText(const CLyricLine& line)
{
    // A lone underscore marks a syllable that is held on, and has no text to sing.
    if (line.m_strText == "_")
        return CString();
    CString text = line.m_strText;
    // The separator is a character code and is appended to the syllable. The two marker values and
    // anything not above zero are no characters and add nothing.
    if (line.m_nSeparator != kLyricWordGoesOn && line.m_nSeparator != kLyricHeld && line.m_nSeparator > 0)
        text += static_cast<char>(line.m_nSeparator);
    return text;
}

CMidiMetaText* RenderLyric(CVerticalEventChunk& event, CMidiMeasure& midiMeasure, CMidiMetaText* lyric)
{
    if (!MidiScoreSyncEnabled)
        return lyric;
    if (!lyric)
        lyric = PartnerOf<CMidiMetaText>(event);
    // Only the first lyric line has an event; CMidiMeasure::CollectLyrics reads the further lines
    // from the score.
    const CLyricLine line = event.GetLyricLineCount() > 0 ? event.GetLyric(0) : CLyricLine();
    // An emptied lyric takes its event with it, including one the caller passed in, and null tells
    // the caller so.
    if (line.m_bEmpty) {
        if (lyric) {
            lyric->DetachPartner();
            if (CMidiMeasure* measure = lyric->GetMeasure())
                measure->RemoveEvent(lyric, true);
            else
                delete lyric;
        }
        return nullptr;
    }
    if (!lyric)
        lyric = new CMidiLyricText(NewEventId(midiMeasure));
    const int tick = static_cast<int>(UnitsToTicks(midiMeasure, event.GetTime()));
    lyric->SetText(LyricEventText(line));
    SeatEvent(*lyric, midiMeasure, tick, tick);
    event.SetMidiPartner(lyric);
    return lyric;
}

// ---- Keys --------------------------------------------------------------------------------------

void SetMidiMeasureKey(CMidiMeasure& midiMeasure, int key, int mode)
{
    CMidiSystem* column = midiMeasure.GetSystem();
    const CMidiTrack* track = midiMeasure.GetTrack();
    if (!column || !track)
        return;
    column->SetKeySignatureEvent(track->GetIndex(), key, mode);
    // A key made after the notes still comes first at its tick, as it does
    // in a measure rendered from the start.
    std::vector<CMidiTrackEvent*> keys;
    // The key events are gathered first, because placing one changes the order of the list being
    // walked.
    for (CMidiTrackEvent* event : midiMeasure.GetEvents())
        if (event->GetStatusValue() == midiMeta && event->GetSubType() == midiMetaKeySignature)
            keys.push_back(event);
    for (CMidiTrackEvent* event : keys)
        midiMeasure.PlaceEvent(event, nullptr);
}

void RenderMeasureKey(CMeasure& measure, CMidiMeasure& midiMeasure)
{
    if (!MidiScoreSyncEnabled)
        return;
    const CKeySignatureChunk* key = measure.GetKeySignature();
    const CMidiSystem* column = midiMeasure.GetSystem();
    const CMidiTrack* track = midiMeasure.GetTrack();
    if (!key || !column || !track)
        return;
    // A key carried on from an earlier measure sounds from that measure's
    // event: a measure without an event of its own has nothing to do (and
    // no walk back to find the key in force).
    const auto* own = dynamic_cast<const CMidiMetaKeySignature*>(
        midiMeasure.FindLastEventBefore(std::numeric_limits<int>::max(), midiMeta, midiMetaKeySignature));
    if (!own && key->GetFirstMeasure() != &measure)
        return;
    // The score knows no mode: a mode set on the MIDI side (minor) stays
    // with the key the rendition already has.
    const CMidiMetaKeySignature* inForce = own ? own : column->GetKeySignature(track->GetIndex());
    // The mode comes from this measure's own key event, else from the key in force on the track,
    // so a minor key moved from three flats to two sharps stays minor. With neither, it is 0,
    // which is major in MIDI files.
    SetMidiMeasureKey(midiMeasure, key->GetKey(), inForce ? inForce->GetMode() : 0);
}

// ---- Controllers -------------------------------------------------------------------------------

namespace {

// Change i of the item onto the event: time, number, value (7 or 14 bits
// by the number), the voice's instrument; the event is attached to the
// item as its change i.
void ApplyControlChange(CMeasureChunk& item, IControlChange& changes, int index, CMidiScoreControlEvent& event,
                        CMidiMeasure& midiMeasure)
{
    changes.AttachEvent(event, index);
    // The number is set before the value, since it decides whether the value has 7 or 14 bits.
    event.SetController(changes.GetControlNumber(index));
    event.SetRawValue(changes.GetControlValue(index));
    if (MidiInstrument* instrument = VoiceInstrument(midiMeasure, item.GetStaff(), changes.GetControlVoice(index)))
        event.SetInstrument(instrument);
    const int tick = static_cast<int>(UnitsToTicks(midiMeasure, changes.GetControlTime(index)));
    SeatEvent(event, midiMeasure, tick, tick);
}

} // namespace

// Called with one of the item's events, it renders just that change; called without, it brings the
// item's whole set of events in line with its changes and returns the first, or null when the item
// has none.
CMidiControlEvent* RenderControlChanges(CMeasureChunk& item, IControlChange& changes, CMidiMeasure& midiMeasure,
                                        CMidiControlEvent* event)
{
    if (!MidiScoreSyncEnabled)
        return event;
    const int count = changes.GetControlCount();
    if (auto* own = dynamic_cast<CMidiScoreControlEvent*>(event)) {
        // An event of another source, or whose index the item no longer has, is returned as it
        // stands.
        const int index = own->GetControlSource() == &changes ? own->GetControlIndex() : -1;
        if (index >= 0 && index < count)
            ApplyControlChange(item, changes, index, *own, midiMeasure);
        return own;
    }
    // The links are copied before any change is applied, because AttachEvent works on the same
    // links.
    std::vector<CMidiScoreControlEvent*> events;
    for (IControlEventLink* link : changes.GetControlEvents())
        if (auto* own = dynamic_cast<CMidiScoreControlEvent*>(link))
            events.push_back(own);
    // Sorted by index, event i takes change i again and so keeps its identity. With events 0 and 1
    // present and three changes, two are reused and one is made.
    std::sort(events.begin(), events.end(), [](const CMidiScoreControlEvent* a, const CMidiScoreControlEvent* b) {
        return a->GetControlIndex() < b->GetControlIndex();
    });
    CMidiScoreControlEvent* first = nullptr;
    for (int index = 0; index < count; ++index) {
        CMidiScoreControlEvent* target = static_cast<std::size_t>(index) < events.size()
                                             ? events[static_cast<std::size_t>(index)]
                                             : new CMidiScoreControlEvent(NewEventId(midiMeasure));
        ApplyControlChange(item, changes, index, *target, midiMeasure);
        if (!first)
            first = target;
    }
    // Events beyond the number of changes go: with one change left and three events, the second
    // and third are deleted. The max keeps a negative count from turning into a huge index.
    for (std::size_t k = static_cast<std::size_t>(std::max(count, 0)); k < events.size(); ++k) {
        CMidiScoreControlEvent* surplus = events[k];
        if (CMidiMeasure* measure = surplus->GetMeasure())
            measure->RemoveEvent(surplus, true);
        else
            delete surplus;
    }
    return first;
}

// ---- Notes -------------------------------------------------------------------------------------

std::int64_t GetMidiSpan(const CDurationChunk& chunk, const CMidiMeasure& midiMeasure, std::int64_t& start)
{
    // The span is cut at the end of the measure: in 3840 ticks, a chord at 3360 lasting 960 gets
    // 480. A chord starting at the end or later is put at the end with length 0.
    const std::int64_t end = midiMeasure.GetLength();
    start = UnitsToTicks(midiMeasure, chunk.GetTime());
    if (start >= end) {
        start = end;
        return 0;
    }
    return std::min(UnitsToTicks(midiMeasure, chunk.GetDuration(false)), end - start);
}

// Whether b begins where a ends. Within one measure the ticks must match exactly; across the bar
// line b must stand at 0 in the very next measure and a must reach the end of its own, as with
// offset 2880 and length 960 in 3840 ticks.
bool AreMidiNotesTied(const CMidiNote& a, const CMidiNote& b)
{
    const CMidiMeasure* measureA = a.GetMeasure();
    const CMidiMeasure* measureB = b.GetMeasure();
    if (!measureA || !measureB)
        return false;
    const int endA = a.GetOffset() + a.GetDuration();
    if (measureA == measureB)
        return b.GetOffset() == endA;
    return measureA->GetNext() == measureB && b.GetOffset() == 0 && endA >= measureA->GetLength();
}

// Works out the note's sounding and written times, writes them with pitch, velocity and voice onto
// the event, and then settles its ties on both sides. A note without a chord, or a measure without
// a column, leaves the event passed in unchanged.
CMidiNote* RenderMidiNote(CNoteBaseChunk& chunk, CMidiMeasure& midiMeasure, CMidiNote* note)
{
    if (!MidiScoreSyncEnabled)
        return note;
    const CDurationChunk* chord = chunk.GetStem();
    if (!chord || !midiMeasure.GetSystem())
        return note;
    if (!note)
        note = PartnerOf<CMidiNote>(chunk);

    const int key = std::clamp(chunk.GetMidiKey(true), 0, 127);
    const int velocity = std::clamp(chunk.GetSoundingVelocity(), 0, 127);
    const std::int64_t measureLength = midiMeasure.GetLength();
    std::int64_t start = UnitsToTicks(midiMeasure, chord->GetTime());
    std::int64_t length = UnitsToTicks(midiMeasure, chord->GetDuration(false));
    // A note may not sound past its measure. In 3840 ticks, a start of 3600 with length 960 is cut
    // to 240; a start of 4000 would leave -160 and becomes start 3840 with length 0.
    if (start + length > measureLength) {
        length = measureLength - start;
        if (length < 1) {
            start = measureLength;
            length = std::max<std::int64_t>(length, 0);
        }
    }
    const CVerticalEventChunk* event = chord->GetVerticalEvent();
    // The shift is how far the vertical event and the chord are moved from their written place,
    // and it may be negative. With start 980, length 480 and shift 20, the written start is 960
    // and the written length 500, so both end at 1460.
    const std::int64_t shift =
        UnitsToTicks(midiMeasure, std::int64_t{event ? event->GetTimeOffset() : 0} + chord->GetTimeOffset());
    std::int64_t writtenStart = start - shift;
    std::int64_t writtenLength = shift + length;
    if (start + length > measureLength) {
        writtenLength = measureLength - writtenStart;
        if (writtenLength < 1) {
            writtenStart = measureLength;
            writtenLength = std::max<std::int64_t>(writtenLength, 0);
        }
    }

    // An event already there is changed in place and keeps its id and partner; SeatEvent moves it
    // over if it lies in another measure.
    if (note) {
        note->SetPitch(key);
        note->SetVelocities(velocity, velocity, false);
        note->SetReleaseVelocities(velocity, velocity, false);
        note->SetDurations(static_cast<int>(length), static_cast<int>(writtenLength));
        SeatEvent(*note, midiMeasure, static_cast<int>(start), static_cast<int>(writtenStart));
    } else {
        // The written times are filled in before AddEvent, so the note enters the list complete.
        note = new CMidiNote(NewEventId(midiMeasure), key, velocity, static_cast<int>(start), static_cast<int>(length));
        note->SetWrittenTime(static_cast<int>(writtenStart));
        note->SetWrittenDuration(static_cast<int>(writtenLength));
        midiMeasure.AddEvent(note);
    }
    const int voice = chord->GetVoice();
    if (CMeasure* measure = chord->GetMeasure())
        if (MidiInstrument* instrument = VoiceInstrument(midiMeasure, measure->GetStaff(), voice))
            note->SetInstrument(instrument);
    chunk.SetMidiPartner(note);
    note->SetVoiceIndex(voice);
    // A note of the score sounds only with a length: its end follows the
    // length it has now, however it was made.
    note->UpdateEndEvent();

    // Forward: notes a group added after this one in its chain go.
    note->DeleteGeneratedTiedNotes();
    CMidiNote* next = TieCandidate(chunk, true);
    // A tie in the score becomes one in the rendition only when both events have the same pitch
    // and meet in time. If the next note has no event yet, the link is made from the other side
    // when that note is rendered.
    if (next && (next->GetPitch() != note->GetPitch() || !AreMidiNotesTied(*note, *next)))
        next = nullptr;
    note->SetTiedTo(next);
    note->SetNextOrnament(nullptr);

    CMidiNote* previous = TieCandidate(chunk, false);
    // The same test towards the note before, with the roles swapped. An outdated tie is cleared
    // here too, as previous is then null.
    if (previous && (previous->GetPitch() != note->GetPitch() || !AreMidiNotesTied(*previous, *note)))
        previous = nullptr;
    note->SetTiedFrom(previous);
    note->SetPrevOrnament(nullptr);
    return note;
}

// Both notes need events before they can be tied, so a missing one is rendered first. That takes a
// chord in a measure with a MIDI partner; failing this, no tie is made.
void LinkMidiTie(CNoteBaseChunk& first, CNoteBaseChunk& second)
{
    if (!MidiScoreSyncEnabled)
        return;
    auto renderIfMissing = [](CNoteBaseChunk& chunk) {
        if (PartnerOf<CMidiNote>(chunk))
            return;
        CMeasure* measure = chunk.GetStem() ? chunk.GetStem()->GetMeasure() : nullptr;
        if (auto* midiMeasure = measure ? PartnerOf<CMidiMeasure>(*measure) : nullptr)
            RenderMidiNote(chunk, *midiMeasure, nullptr);
    };
    renderIfMissing(first);
    renderIfMissing(second);
    CMidiNote* a = PartnerOf<CMidiNote>(first);
    CMidiNote* b = PartnerOf<CMidiNote>(second);
    if (a && b && a->GetPitch() == b->GetPitch() && AreMidiNotesTied(*a, *b))
        a->SetTiedTo(b);
}

// The tie is cut at its later end: chunk is the note tied to, not the one the tie starts from.
void UnlinkMidiTie(CNoteBaseChunk& chunk)
{
    if (CMidiNote* note = PartnerOf<CMidiNote>(chunk))
        note->SetTiedFrom(nullptr);
}

// ---- Items and measures ------------------------------------------------------------------------------

CMidiTrackEvent* RenderMidiItem(CMeasureChunk& item, CMidiMeasure& midiMeasure, CMidiTrackEvent* event)
{
    if (!MidiScoreSyncEnabled)
        return event;
    // This test comes before the one for CMidiChunk, because a controller item can be a MIDI chunk
    // as well and RenderMidiChunk has no case for its tag.
    if (auto* changes = dynamic_cast<IControlChange*>(&item))
        return RenderControlChanges(item, *changes, midiMeasure, dynamic_cast<CMidiControlEvent*>(event));
    if (auto* midiItem = dynamic_cast<CMidiChunk*>(&item))
        return RenderMidiChunk(*midiItem, midiMeasure, event);
    if (auto* tempo = dynamic_cast<ITempoChange*>(&item))
        return RenderTempoEvent(item, tempo->GetTempoTime(), tempo->GetQuarterTempo(), midiMeasure,
                                dynamic_cast<CMidiTempo*>(event));
    // Only the lyric of a vertical event is rendered on this path; its notes go through
    // RenderVerticalEvent or one by one through RenderMidiNote.
    if (auto* vertical = AsTagged<CVerticalEventChunk>(&item))
        return RenderLyric(*vertical, midiMeasure, dynamic_cast<CMidiMetaText*>(event));
    return nullptr;
}

void RenderMidiMeasureItems(CMeasure& measure, CMidiMeasure& midiMeasure)
{
    if (!MidiScoreSyncEnabled)
        return;
    // Meter and key come before the items: notes are cut at the measure's length, and a key stands
    // before the notes at its tick.
    UpdateMidiMeter(measure, midiMeasure);
    RenderMeasureKey(measure, midiMeasure);
    midiMeasure.SetRepeatPreviousFlag(measure.IsRepeatLast());
    std::unordered_set<CMidiTrackEvent*> kept;
    for (std::size_t k = 0; k < measure.GetChunkCount(); ++k) {
        CMeasureChunk* item = measure.GetChunk(k);
        if (auto* vertical = AsTagged<CVerticalEventChunk>(item)) {
            RenderVerticalEvent(*vertical, midiMeasure, kept);
            continue;
        }
        if (auto* changes = dynamic_cast<IControlChange*>(item)) {
            RenderControlChanges(*item, *changes, midiMeasure, nullptr);
            // RenderControlChanges returns only the first event, so all the item's links are
            // entered here; otherwise DropStrayEvents would delete the second change and those
            // after it.
            for (IControlEventLink* link : changes->GetControlEvents())
                kept.insert(dynamic_cast<CMidiScoreControlEvent*>(link));
            continue;
        }
        if (CMidiTrackEvent* rendered = RenderMidiItem(*item, midiMeasure, nullptr))
            kept.insert(rendered);
    }
    // This must come last, when the kept set is complete: an event whose item had not been
    // rendered yet would be taken for a stray.
    DropStrayEvents(midiMeasure, kept);
}

bool RenderMidiMeasure(CMeasure& measure, CMidiMeasure& midiMeasure)
{
    if (!MidiScoreSyncEnabled)
        return true;
    // The items are all rendered before the measure is invalidated and the part updates are
    // flushed, so this happens once for the measure and not for each event. Callers of
    // RenderMidiMeasureItems alone do this themselves if they need it.
    RenderMidiMeasureItems(measure, midiMeasure);
    midiMeasure.Invalidate(false);
    midiMeasure.FlushPartUpdates(true);
    return true;
}

// ---- One event again -------------------------------------------------------------------------------

CMidiTrackEvent* ResyncFromScore(CMidiTrackEvent& event)
{
    // The result may be the same event, another one that replaced it, or null when the lyric
    // behind it has become empty, so the caller must not go on using its own pointer.
    if (!MidiScoreSyncEnabled)
        return &event;
    CMidiMeasure* measure = event.GetMeasure();
    if (!measure)
        return &event;
    if (auto* control = dynamic_cast<CMidiScoreControlEvent*>(&event)) {
        auto* item = dynamic_cast<CMeasureChunk*>(control->GetControlSource());
        // The event itself is passed along, so only its own change is rendered and the item's
        // other events stay untouched.
        return item ? RenderControlChanges(*item, *control->GetControlSource(), *measure, control) : &event;
    }
    auto* partner = dynamic_cast<CScoreObject*>(event.GetScorePartner());
    if (!partner)
        return &event;
    switch (event.GetStatusValue()) {
    case midiNoteOn:
        if (CNoteBaseChunk* chunk = AsNoteChunk(partner))
            return RenderMidiNote(*chunk, *measure, static_cast<CMidiNote*>(&event));
        return &event;
    case midiProgramChange:
        // A program change that follows its instrument is left alone, so that the item's number is
        // not written over it.
        if (static_cast<CMidiProgramChange&>(event).FollowsInstrument())
            return &event;
        [[fallthrough]];
    case midiKeyPressure:
    case midiChannelPressure:
    case midiPitchBend:
    case midiSysEx:
    case midiSysCommon:
        if (auto* item = dynamic_cast<CMidiChunk*>(partner))
            return RenderMidiChunk(*item, *measure, &event);
        return &event;
    case midiMeta:
        // An item that holds raw MIDI data is tried first, whatever the meta type; tempo and lyric
        // events come from items of their own and are handled after it.
        if (auto* item = dynamic_cast<CMidiChunk*>(partner))
            return RenderMidiChunk(*item, *measure, &event);
        if (auto* tempo = dynamic_cast<CMidiTempo*>(&event)) {
            auto* item = dynamic_cast<CMeasureChunk*>(partner);
            auto* change = dynamic_cast<ITempoChange*>(partner);
            return item && change ? RenderTempoEvent(*item, change->GetTempoTime(), change->GetQuarterTempo(),
                                                     *measure, tempo)
                                  : &event;
        }
        if (auto* text = dynamic_cast<CMidiMetaText*>(&event); text && text->GetType() == kLyricMetaType) {
            auto* vertical = AsTagged<CVerticalEventChunk>(partner);
            return vertical ? RenderLyric(*vertical, *measure, text) : &event;
        }
        return &event;
    default:
        return nullptr;
    }
}

} // namespace jx
