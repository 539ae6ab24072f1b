/*
 * Keeps a pair of tempo events in step with the score chunk that carries the fermata. SetChunk
 * binds the chunk and refreshes measures and members; Render then works out the span, the slowed
 * tempo and the tempo to return to, and hands both events to Place, or removes them when the
 * fermata cannot play. The events are created here but sit in a measure, so OnAddedEventDestroyed
 * clears the matching pointer when one is destroyed from elsewhere. During the group's own
 * removals m_bRemoving switches that reaction off.
 */
#include "CMidiFermata.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiSystem.h"
#include "CMidiTempoInForce.h"
#include "CMidiTrack.h"
#include "Items/CDurationChunk.h"
#include "Items/CNoteBaseChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "MidiScoreRender.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

namespace {

CMidiMeasure* TempoMeasureOf(const CMidiMeasure& measure)
{
    const CMidiSystem* column = measure.GetSystem();
    return column ? column->GetFirstMeasure() : nullptr;
}

// The tempo a fermata slows from: other fermatas' events do not count.
std::int32_t TempoBeforeFermatas(const CMidiTrack& track, std::int64_t tick)
{
    // The filter matches this fermata's own events too. Otherwise a second rendering at 50 percent
    // would slow 120 to 60 and then 60 to 30.
    return TempoInForce(track, tick, [](const CMidiTempo& tempo) {
        return dynamic_cast<const CMidiFermata*>(tempo.GetGenerator()) != nullptr;
    });
}

// Rounds to the nearest whole BPM: 75 percent of 90 is (6750 + 50) / 100 = 68. The minimum of 1
// also keeps Render's division by the held tempo away from zero.
int PercentOfBpm(int percent, std::int32_t tempo)
{
    const std::int64_t bpm = CMidiTempo::TempoToBpm(tempo);
    return static_cast<int>(std::max<std::int64_t>(1, (percent * bpm + 50) / 100));
}

} // namespace

CMidiFermata::~CMidiFermata()
{
    RemoveEvents();
    ForgetChunk();
}

CMidiMeasure* CMidiFermata::ChunkMeasure() const
{
    const CMeasure* measure = m_pChunk ? m_pChunk->GetMeasure() : nullptr;
    return measure ? dynamic_cast<CMidiMeasure*>(measure->GetMidiPartner()) : nullptr;
}

void CMidiFermata::SetChunk(CDurationChunk* chunk)
{
    if (chunk != m_pChunk) {
        // The old events go while the old chunk is still set. The refresh below runs even for an
        // unchanged chunk, so setting it again rereads its measures and notes.
        RemoveEvents();
        ForgetChunk();
        m_pChunk = chunk;
    }
    RefreshMeasures();
}

void CMidiFermata::ForgetChunk()
{
    m_pChunk = nullptr;
    RemoveAllMembers();
    // Takes the front afresh on each pass because RemoveMeasure has to shorten this list; an
    // iterator would not survive that.
    while (!GetMeasures().empty())
        RemoveMeasure(*GetMeasures().front());
}

void CMidiFermata::CollectMeasures(std::vector<CMidiMeasure*>& measures) const
{
    measures.clear();
    if (CMidiMeasure* measure = ChunkMeasure()) {
        measures.push_back(measure);
        // The second entry is left out when the chord already lies in the column's first measure,
        // so no measure is listed twice.
        if (CMidiMeasure* first = TempoMeasureOf(*measure); first && first != measure)
            measures.push_back(first);
    }
}

void CMidiFermata::RefreshMeasures()
{
    RemoveAllMembers();
    // A rest is no stem chunk and leaves the group without members; heads whose MIDI note is
    // missing or in no measure are passed over.
    if (const auto* chord = dynamic_cast<const CStemChunk*>(m_pChunk))
        for (const auto& head : chord->GetNotes())
            if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiPartner()); note && note->GetMeasure())
                AddMember(*note);
    CMidiNoteGroup::RefreshMeasures();
}

void CMidiFermata::OnMeasureChanged(CMidiMeasure& /*measure*/)
{
    // Whichever measure changed, the chord's own one is invalidated, because Render places events
    // for that measure alone.
    if (CMidiMeasure* measure = ChunkMeasure())
        measure->Invalidate(false);
}

void CMidiFermata::OnAddedEventDestroyed(CMidiTrackEvent& event)
{
    if (m_bRemoving)
        return;
    if (&event == m_pStart)
        m_pStart = nullptr;
    if (&event == m_pEnd)
        m_pEnd = nullptr;
}

void CMidiFermata::RemoveEvent(CMidiTempo*& event)
{
    CMidiTempo* const doomed = event;
    if (!doomed)
        return;
    // The slot is emptied before the event is destroyed, so nothing called on the way finds a
    // dying event in it. An event that was never placed has no measure to remove it and is deleted
    // directly.
    event = nullptr;
    m_bRemoving = true;
    if (CMidiMeasure* measure = doomed->GetMeasure())
        measure->RemoveEvent(doomed, true);
    else
        delete doomed;
    m_bRemoving = false;
}

void CMidiFermata::RemoveEvents()
{
    RemoveEvent(m_pStart);
    RemoveEvent(m_pEnd);
}

bool CMidiFermata::Span(std::int64_t& start, std::int64_t& end) const
{
    const CMidiMeasure* measure = ChunkMeasure();
    if (!measure || !measure->GetSystem())
        return false;
    std::int64_t offset = 0;
    const std::int64_t length = GetMidiSpan(*m_pChunk, *measure, offset);
    // A measure starting at 1920 with offset 480 and length 960 gives 2400 to 3360. Without a
    // measure both results stay untouched, which is why GetStartTime and GetEndTime set them to 0
    // first.
    start = measure->GetSystem()->GetStart() + offset;
    end = start + length;
    return length > 0;
}

std::int64_t CMidiFermata::GetStartTime() const
{
    std::int64_t start = 0;
    std::int64_t end = 0;
    Span(start, end);
    return start;
}

std::int64_t CMidiFermata::GetEndTime() const
{
    std::int64_t start = 0;
    std::int64_t end = 0;
    Span(start, end);
    return end;
}

CMidiTempo* CMidiFermata::Place(CMidiTempo*& own, CMidiTrack& track, CMidiMeasure& measure, std::int64_t tick,
                                bool end)
{
    for (CMidiTrackEvent* event : measure.GetEvents()) {
        auto* tempo = dynamic_cast<CMidiTempo*>(event);
        if (!tempo || tempo->GetTime() != tick)
            continue;
        if (tempo == own)
            return own;
        // Where another group's tempo event already stands, both use it.
        if (tempo->GetGenerator() && tempo->GetGenerator() != this) {
            // The shared event is not stored in the slot, so RemoveEvents leaves it to its own
            // group. Returning at once also matters because the removal may change the list this
            // loop walks.
            RemoveEvent(own);
            return tempo;
        }
        break;
    }
    // An existing event is moved rather than replaced. The generator set on a new one is what
    // TempoBeforeFermatas recognises it by.
    if (!own) {
        CMidi* const midi = measure.GetMidi();
        own = new CMidiTempo(midi ? midi->NewObjectId() : 0);
        own->SetGenerator(this);
    }
    track.PlaceEvent(own, tick, end);
    return own;
}

void CMidiFermata::Render(CMidiMeasure& measure)
{
    CMidiMeasure* const home = ChunkMeasure();
    CMidiMeasure* const first = home ? TempoMeasureOf(*home) : nullptr;
    CMidiTrack* const track = first ? first->GetTrack() : nullptr;
    const int percent = m_pChunk ? static_cast<int>(m_pChunk->GetFermataHold()) : 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    // A track is found only when there is a chunk, so testing it first protects the reads of
    // m_pChunk behind it.
    if (!track || m_pChunk->GetFermata() == 0 || percent <= 0 || !Span(start, end)) {
        RemoveEvents();
        return;
    }
    // The group also covers the column's first measure; stopping here keeps that measure's
    // rendering from placing the events again.
    if (&measure != home)
        return;
    const std::int32_t before = TempoBeforeFermatas(*track, start);
    // Looked up separately from the start, so a tempo change inside the span holds afterwards:
    // from 120 to 90 under the fermata, the end returns to 90.
    const std::int32_t after = TempoBeforeFermatas(*track, end);
    const int slowed = PercentOfBpm(percent, before);
    std::int32_t restore = after;
    // A longer fermata that holds this one's end keeps its slower tempo.
    const CMidiFermata* outer = nullptr;
    // Among the fermatas that begin before this end and finish after it, the one finishing last
    // wins. One that finishes on the same tick does not count.
    for (CMidiNoteGroup* group : first->GetNoteGroups())
        if (auto* other = dynamic_cast<const CMidiFermata*>(group); other && other != this)
            if (other->GetStartTime() < end && end < other->GetEndTime() &&
                (!outer || other->GetEndTime() > outer->GetEndTime()))
                outer = other;
    if (outer && outer->m_pChunk && outer->m_pChunk->GetFermataHold() > 0) {
        const int held = PercentOfBpm(outer->m_pChunk->GetFermataHold(),
                                      TempoBeforeFermatas(*track, outer->GetStartTime()));
        // Tempo is in microseconds per quarter note: a held 60 BPM becomes 1000000. If the outer
        // tempo is not slower, the underlying one is restored.
        if (held < CMidiTempo::TempoToBpm(after))
            restore = 60000000 / held;
    }
    Place(m_pStart, *track, *first, start, false)->SetBPM(slowed);
    Place(m_pEnd, *track, *first, end, true)->SetTempo(restore);
}

} // namespace jx
