// The paste of the MIDI clipboard: the map from clipboard tracks to target
// tracks, the target made ready (extended, repeated columns split, the span
// cleared or made room for), the instruments mapped, and the events copied
// in once per repetition.
#include "CMidiEditService.h"

#include "CMidi.h"
#include "CMidiEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "COpMidiInstrument.h"
#include "IMidiEditOperations.h"
#include "MidiEditServiceEvents.h"
#include "Operations/CEditTransaction.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>
#include <climits>
#include <set>

namespace jx {

namespace {

// The chain's first note stands for it; e its start, f its end.
struct EventSpan {
    // The event as met in its measure, possibly a later link of its chain.
    CMidiTrackEvent* event;
    // Null for anything but a note; the callers branch on it.
    CMidiNote* chain;
    // Both times are absolute ticks, not offsets in a column.
    std::int64_t e;
    std::int64_t f;
};

// Any link of a tie chain gives the span of the whole chain: with the first note at 1440 and a
// tied length of 960, each link yields 1440 to 2400. Other events have no extent, so e equals f.
EventSpan SpanOf(CMidiTrackEvent* event)
{
    if (auto* note = dynamic_cast<CMidiNote*>(event)) {
        CMidiNote* first = note->GetFirstTied();
        const std::int64_t e = first->GetTime();
        return {event, first, e, e + first->GetTiedLength(0)};
    }
    const std::int64_t e = event->GetTime();
    return {event, nullptr, e, e};
}

// Program changes and ends of track stay where they are in a clear or a
// shift.
bool IsFixed(const CMidiTrackEvent& event)
{
    return dynamic_cast<const CMidiProgramChange*>(&event) || dynamic_cast<const CMidiMetaEOT*>(&event);
}

// Returns a copy of the pointers, so that the callers can delete, move and insert events while
// they iterate. Note-offs are left out because a note's end follows from the length changes made
// to the note.
std::vector<CMidiTrackEvent*> EventsWithoutEnds(const CMidiMeasure& measure)
{
    std::vector<CMidiTrackEvent*> events;
    for (CMidiTrackEvent* event : measure.GetEvents())
        if (event->GetStatusValue() != midiNoteOff)
            events.push_back(event);
    return events;
}

// The end is exclusive: a column at 1920 of length 1920 ends at 3840, and an event at 3840 belongs
// to the next one. A measure without a column gives 0, so PasteOnce steps over it.
std::int64_t ColumnEnd(const CMidiMeasure& measure)
{
    return measure.GetSystem() ? measure.GetSystem()->GetStart() + measure.GetLength() : 0;
}

std::int64_t ColumnStart(const CMidiMeasure& measure)
{
    return measure.GetSystem() ? measure.GetSystem()->GetStart() : 0;
}

} // namespace

// Clipboard track 0 goes to the target's first track; the others go to consecutive tracks from
// firstTrack, or to new ones behind the last when createTracks is set, which makes firstTrack
// irrelevant. Clipboard tracks 1 to 3 pasted at track 2 of a three-track part map only track 1;
// the other two find no target and stay out of the map.
bool CMidiEditService::BuildTrackMap(CMidiPart& target, int firstTrack, bool allIntoOne, bool createTracks)
{
    m_trackMap.clear();
    CMidiPart& clip = *m_pClipboard->GetPart(0);
    // The count before any track is added; with createTracks, next starts here and so each pass
    // adds a track.
    const int count = target.GetTrackCount(false);
    int next = createTracks ? count : std::max(firstTrack, 0);
    for (int k = 1; k < clip.GetTrackCount(false); ++k) {
        if (next >= count) {
            if (!createTracks)
                break;
            if (!CMidiTrack::AddMidiTrack(*m_pStep, target, next, CString()))
                return false;
        }
        m_trackMap[clip.GetTrack(k)] = target.GetTrack(next);
        if (!allIntoOne)
            ++next;
    }
    m_trackMap[clip.GetFirstTrack()] = target.GetFirstTrack();
    return true;
}

// Needs m_trackMap from BuildTrackMap. The order matters: the part is extended first, then split,
// then cleared or shifted, and the touched measures are gathered last, so that columns created on
// the way are among them.
bool CMidiEditService::PrepareTarget(CMidiPart& target, std::int64_t position, std::int64_t span, int mode)
{
    // The notes' tails must find their columns too: a tie chain growing
    // past the part's end would append columns outside the step.
    const std::int64_t tail = std::max<std::int64_t>(m_nClipboardExtent - m_nClipboardLength - 1, 0);
    // With a clipboard length of 1920 and an extent of 2400, the tail is 479; one replacing paste
    // at 3840 then needs a column at 3840 + 1920 + 479 = 6239.
    const std::int64_t reach = (mode == midiPasteMakeRoom ? target.GetEndTime() + span : position + span) + tail;
    if (reach > INT_MAX || !target.GetOrAddSystemAt(*m_pStep, reach, 0) || target.GetEndTime() <= reach)
        return false;
    // A clipboard without length has no span to split.
    if (span > 0 && !target.SplitSystemsForRange(*m_pStep, position, span))
        return false;
    if (mode == midiPasteReplace) {
        // Several clipboard tracks can share one target track, which must be cleared only once.
        std::set<CMidiTrack*> cleared;
        for (const auto& [clipTrack, targetTrack] : m_trackMap)
            if (targetTrack && targetTrack->IsEditable() && cleared.insert(targetTrack).second)
                ClearSpan(*targetTrack, position, span);
    } else if (mode == midiPasteMakeRoom) {
        // Room is made in the editable tracks of the whole part, not just the mapped ones, so that
        // they stay in step with each other.
        for (int t = 0; t < target.GetTrackCount(false); ++t)
            if (target.GetTrack(t)->IsEditable())
                MakeRoom(*target.GetTrack(t), position, span);
    }
    // Moved events reach up to a span further in make-room mode.
    const std::int64_t to = position + span + tail + (mode == midiPasteMakeRoom ? span : 0);
    CollectTouched(target, position, to, mode == midiPasteMakeRoom);
    return true;
}

// Rebuilds m_touched from scratch. A column starting exactly at the end tick still counts.
void CMidiEditService::CollectTouched(CMidiPart& target, std::int64_t from, std::int64_t to, bool allTracks)
{
    m_touched.clear();
    // The set drops duplicates when several clipboard tracks share a target.
    std::set<CMidiTrack*> tracks;
    if (allTracks) {
        for (int t = 0; t < target.GetTrackCount(false); ++t)
            tracks.insert(target.GetTrack(t));
    } else {
        for (const auto& [clipTrack, targetTrack] : m_trackMap)
            if (targetTrack)
                tracks.insert(targetTrack);
    }
    for (CMidiTrack* track : tracks)
        for (CMidiMeasure* m = track->FindMeasure(from, 0); m && ColumnStart(*m) <= to; m = m->GetNext())
            m_touched.push_back(m);
    SortTouched();
}

// Puts a copy of the model at the tick as a note of its own, with a new id and the given length.
// It goes in with no length, and the length change then builds whatever ties it needs across
// columns.
void CMidiEditService::SplitOffNote(CMidiTrack& track, const CMidiNote& model, std::int64_t tick,
                                    std::int64_t length)
{
    CMidiMeasure* measure = track.FindMeasure(tick, 0);
    CMidi* midi = track.GetPart() ? track.GetPart()->GetMidi() : nullptr;
    if (!measure || !midi)
        return;
    auto* note = dynamic_cast<CMidiNote*>(model.Clone());
    const int offset = static_cast<int>(tick - ColumnStart(*measure));
    note->SetId(midi->NewObjectId());
    note->SetTimes(offset, offset);
    note->SetDurations(0, 0);
    note->Deselect();
    GetMidiEditOperations().InsertEvent(*m_pNotes, *measure, note);
    // The lookup by id works on the note the measure holds now, not on the pointer handed to the
    // insert.
    if (CMidiTrackEvent* placed = measure->FindEventById(note->GetId()))
        GetMidiEditOperations().ChangeNoteLength(*m_pNotes, dynamic_cast<CMidiNote&>(*placed),
                                                 static_cast<int>(length));
}

// Clears b ticks from a. A note reaching over a border keeps the part outside. With a = 480 and b
// = 960, a note from 240 to 1920 becomes 240 to 480 plus a new note from 1440 to 1920; one from
// 960 to 1920 becomes 1440 to 1920; one from 720 to 1200 is deleted.
void CMidiEditService::ClearSpan(CMidiTrack& track, std::int64_t a, std::int64_t b)
{
    const std::int64_t g = a + b;
    std::set<CMidiNote*> handled;
    for (CMidiMeasure* m = track.FindMeasure(a, 0); m; m = m->GetNext()) {
        // The measure found at the start is visited even when the span is empty.
        if (m != track.FindMeasure(a, 0) && ColumnStart(*m) >= g)
            break;
        for (CMidiTrackEvent* event : EventsWithoutEnds(*m)) {
            if (IsFixed(*event))
                continue;
            auto* note = dynamic_cast<CMidiNote*>(event);
            // A link tied from the same measure is passed over, but one tied from an earlier
            // measure is not: through it a chain that began before the span is found.
            if (note && note->GetTiedFrom() && note->GetTiedFrom()->GetMeasure() == m)
                continue;
            const EventSpan s = SpanOf(event);
            // A note that only touches a border gets through, and the length changes below give it
            // the values it already has. The same holds for a note just split off at the end,
            // should the walk meet it.
            if (s.f < a || g < s.e)
                continue;
            if (event->GetGenerator()) {
                // Generated events are taken from the measure directly, without a transaction.
                m->RemoveEvent(event, true);
                continue;
            }
            if (!s.chain) {
                GetMidiEditOperations().DeleteEvent(*m_pStep, *event);
                continue;
            }
            // A chain crossing several measures turns up once in each, yet must be cut only once.
            if (!handled.insert(s.chain).second)
                continue;
            if (s.e < a) {
                if (s.f > g)
                    SplitOffNote(track, *s.chain, g, s.f - g);
                GetMidiEditOperations().ChangeNoteLength(*m_pNotes, *s.chain, static_cast<int>(a - s.e));
            } else if (s.f > g) {
                GetMidiEditOperations().ChangeNoteTimeLength(*m_pNotes, *s.chain, g, static_cast<int>(s.f - g));
            } else {
                DeleteNoteChain(*m_pNotes, *s.chain);
            }
        }
    }
}

// Shifts by b ticks what starts at or after a in the measures it walks. A note sounding across a
// is divided: with a = 480 and b = 960, a note from 240 to 720 keeps 240 to 480, and its remaining
// 240 ticks become a new note at 1440.
void CMidiEditService::MakeRoom(CMidiTrack& track, std::int64_t a, std::int64_t b)
{
    CMidiMeasure* firstMeasure = track.FindMeasure(a, 0);
    std::set<CMidiNote*> handled;
    // The walk runs backwards, because moved events land in the current measure, whose list is
    // already copied, or in a later one already visited. Going forwards would meet them again and
    // shift them twice.
    for (CMidiMeasure* m = track.FindMeasure(a + b, 0); m; m = m == firstMeasure ? nullptr : m->GetPrev()) {
        for (CMidiTrackEvent* event : EventsWithoutEnds(*m)) {
            if (IsFixed(*event))
                continue;
            const EventSpan s = SpanOf(event);
            // A note that began earlier and ends exactly at a passes this test but matches neither
            // branch below, so it stays.
            if (s.f < a)
                continue;
            if (event->GetGenerator()) {
                m->RemoveEvent(event, true);
                continue;
            }
            if (!s.chain) {
                GetMidiEditOperations().ChangeEventTime(*m_pStep, *event, s.e + b);
                continue;
            }
            if (!handled.insert(s.chain).second)
                continue;
            if (s.e >= a) {
                GetMidiEditOperations().ChangeNoteTimeLength(*m_pNotes, *s.chain, s.e + b,
                                                             static_cast<int>(s.f - s.e));
            } else if (s.f > a) {
                SplitOffNote(track, *s.chain, a + b, s.f - a);
                GetMidiEditOperations().ChangeNoteLength(*m_pNotes, *s.chain, static_cast<int>(a - s.e));
            }
        }
        // Without a measure at a there is nothing to stop the backward walk, so only one measure
        // is handled.
        if (!firstMeasure)
            break;
    }
}

// Fills m_instrumentMap for PasteEvent and therefore runs after BuildTrackMap. An instrument that
// ends up without an entry leaves its pasted events with no instrument.
void CMidiEditService::MapInstruments(CMidi& target)
{
    m_instrumentMap.clear();
    CMidiInstrumentList* clipList = m_pClipboard->GetInstrumentList();
    CMidiInstrumentList* targetList = target.GetInstrumentList();
    if (!clipList || !targetList)
        return;
    CMidiPart& clip = *m_pClipboard->GetPart(0);
    for (std::size_t k = 0; k < clipList->GetCount(); ++k) {
        TListedInstrument& instrument = clipList->GetAt(k);
        if (instrument.eventUses <= 0)
            continue;
        // In a target with a score the staff decides: the first clipboard track using the
        // instrument leads to its target track, and the instrument comes from that track's staff
        // and the same voice, with negative voices taken as 0.
        if (target.GetScore()) {
            for (int t = 0; t < clip.GetTrackCount(false); ++t) {
                CMidiTrack* clipTrack = clip.GetTrack(t);
                if (clipTrack->GetInstrumentUseCount(&instrument) <= 0)
                    continue;
                // An unmapped clipboard track yields null here, and the lookup leaves a null entry
                // in m_trackMap.
                CMidiTrack* targetTrack = m_trackMap[clipTrack];
                if (CStaff* staff = targetTrack ? targetTrack->GetStaff() : nullptr)
                    m_instrumentMap[&instrument] =
                        targetList->GetStaffInstrument(*staff, std::max(static_cast<int>(instrument.voice), 0));
                break;
            }
            continue;
        }
        // Without a score, an instrument already on the same channel is reused before a new one is
        // added.
        if (TListedInstrument* same = targetList->FindFirstOnChannel(instrument.GetChannel())) {
            m_instrumentMap[&instrument] = same;
            continue;
        }
        CScoreDocumentCore* document = m_pStep->GetDocument();
        if (!document)
            continue;
        const ScoreId id = m_pStep->NextId();
        TListedInstrument values;
        values.CopyValues(instrument);
        values.id = id;
        m_pStep->Begin(kIdsMidiNewInstrument);
        m_pStep->Execute(std::make_unique<COpMidiInstrumentIns>(*document, values));
        m_pStep->End();
        // The operation was given a copy of the values, so the list's own entry has to be looked
        // up by its id.
        m_instrumentMap[&instrument] = targetList->FindById(id);
    }
}

// The offset counts from the start of the measure's column. The clone gets a new id, since the
// same clipboard event is pasted once per repetition.
void CMidiEditService::PasteEvent(CMidiMeasure& measure, int offset, const CMidiTrackEvent& event)
{
    CMidi* midi = measure.GetMidi();
    CMidiTrackEvent* clone = event.Clone();
    if (!clone || !midi)
        return;
    clone->SetId(midi->NewObjectId());
    clone->SetTimes(offset, offset);
    MapEventInstrument(*clone, m_instrumentMap, false);
    auto* note = dynamic_cast<CMidiNote*>(clone);
    if (!note) {
        GetMidiEditOperations().InsertEvent(*m_pStep, measure, clone);
        return;
    }
    // A note that ends in its measure goes in with its length; a longer one
    // gets its tie chain from the length change, inside the step.
    const int length = ChainLength(dynamic_cast<const CMidiNote&>(event));
    // At offset 1440 in a measure of 1920, a length of 480 just fits, while 960 would end at 2400
    // and needs ties into the next measure.
    const bool fits = length > 0 && offset + std::int64_t{length} <= measure.GetLength();
    note->SetDurations(fits ? length : 0, fits ? length : 0);
    const MidiId id = note->GetId();
    GetMidiEditOperations().InsertEvent(*m_pNotes, measure, note);
    if (fits)
        return;
    if (auto* placed = dynamic_cast<CMidiNote*>(measure.FindEventById(id)))
        GetMidiEditOperations().ChangeNoteLength(*m_pNotes, *placed, length);
}

// Pastes one repetition at tick a. Tracks that are unmapped, not editable or in another part are
// skipped.
void CMidiEditService::PasteOnce(CMidiPart& target, std::int64_t a)
{
    CMidiPart& clip = *m_pClipboard->GetPart(0);
    for (int t = 0; t < clip.GetTrackCount(false); ++t) {
        CMidiTrack* targetTrack = m_trackMap[clip.GetTrack(t)];
        if (!targetTrack || !targetTrack->IsEditable() || targetTrack->GetPart() != &target)
            continue;
        CMidiMeasure* measure = targetTrack->FindMeasure(a, 0);
        // The target measure only moves forward, across clipboard measures too, which relies on
        // the clipboard events coming in time order.
        for (CMidiMeasure* clipMeasure = clip.GetTrack(t)->GetFirstMeasure(); clipMeasure && measure;
             clipMeasure = clipMeasure->GetNext()) {
            for (CMidiTrackEvent* event : clipMeasure->GetEvents()) {
                if (IsNeverCopied(*event))
                    continue;
                const auto* meta = dynamic_cast<const CMidiMetaEvent*>(event);
                // Time signatures are not pasted; the target keeps its own columns.
                if (meta && meta->GetSubType() == midiMetaTimeSignature)
                    continue;
                // With the clipboard starting at 960, an event at 1200 pasted at 3840 lands at
                // 4080, which is offset 240 in a column starting at 3840.
                const std::int64_t g = event->GetTime() + a - m_nClipboardStart;
                if (g < 0)
                    continue;
                while (measure && g >= ColumnEnd(*measure))
                    measure = measure->GetNext();
                if (!measure)
                    break;
                if (dynamic_cast<const CMidiProgramChange*>(event) && measure->GetScorePartner())
                    continue;
                PasteEvent(*measure, static_cast<int>(g - ColumnStart(*measure)), *event);
            }
        }
    }
}

// Everything between BeginOperation and EndOperation is one operation, and any failure in
// preparing it ends it with false. The track map has to exist before the target is prepared, and
// both before instruments and events follow.
bool CMidiEditService::Paste(CMidiPart& target, unsigned repetitions, int position, int firstTrack, int mode,
                             bool allIntoOne, bool createTracks)
{
    if (IsEmpty() || repetitions == 0 || position < 0 || !target.GetMidi())
        return false;
    m_touched.clear();
    if (!BeginOperation(target, kIdsMidiPaste))
        return false;
    // Repetitions times the length can pass any int: the span is formed in
    // 64 bits and a paste ending past the largest tick fails.
    const std::int64_t span = static_cast<std::int64_t>(repetitions) * m_nClipboardLength;
    // Three million repetitions of 1920 ticks make 5,760,000,000, beyond INT_MAX, and stop here
    // before any track is added.
    if (static_cast<std::int64_t>(position) + span + m_nClipboardExtent > INT_MAX ||
        !BuildTrackMap(target, firstTrack, allIntoOne, createTracks) ||
        !PrepareTarget(target, position, span, mode)) {
        m_touched.clear();
        EndOperation(false);
        return false;
    }
    MapInstruments(*target.GetMidi());
    // Repetitions follow each other by the clipboard length, not its extent, so notes sounding
    // past the length overlap the next repetition.
    for (unsigned r = 0; r < repetitions; ++r)
        PasteOnce(target, position + static_cast<std::int64_t>(m_nClipboardLength) * r);
    EndOperation(true);
    return true;
}

} // namespace jx
