/*
 * Staggers the entries of the notes in a chain of arpeggio signs. The signs are linked both ways,
 * and SetNextInChain and the destructor keep the two directions consistent. A changed measure
 * invalidates those of the whole chain, because only a sign without a predecessor renders, and it
 * does so for all the signs after it. Render orders the chain's notes by pitch and delays their
 * starts while their ends stay put.
 */
#include "CMidiArpeggio.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiTrack.h"

#include <algorithm>
#include <cmath>

namespace jx {

CMidiArpeggio::~CMidiArpeggio()
{
    SetNextInChain(nullptr);
    if (m_pPrev)
        m_pPrev->SetNextInChain(nullptr);
}

void CMidiArpeggio::SetNextInChain(CMidiArpeggio* next)
{
    if (next == m_pNext || next == this)
        return;
    if (m_pNext)
        m_pNext->m_pPrev = nullptr;
    // A sign has at most one predecessor, so the new successor is first cut loose from its old
    // one.
    if (next && next->m_pPrev)
        next->m_pPrev->m_pNext = nullptr;
    m_pNext = next;
    if (next)
        next->m_pPrev = this;
}

std::vector<CMidiNote*> CMidiArpeggio::GetChainNotes() const
{
    const CMidiArpeggio* first = this;
    // The comparison with this ends the walk if the links form a ring; the break in the loop below
    // does the same going forward.
    while (first->m_pPrev && first->m_pPrev != this)
        first = first->m_pPrev;
    std::vector<CMidiNote*> notes;
    for (const CMidiArpeggio* sign = first; sign; sign = sign->m_pNext) {
        for (CMidiTrackEvent* member : sign->GetMembers())
            if (auto* note = dynamic_cast<CMidiNote*>(member))
                notes.push_back(note);
        if (sign->m_pNext == first)
            break;
    }
    return notes;
}

void CMidiArpeggio::CollectMeasures(std::vector<CMidiMeasure*>& measures) const
{
    measures.clear();
    for (const CMidiNote* note : GetChainNotes())
        if (CMidiMeasure* measure = note->GetMeasure();
            measure && std::find(measures.begin(), measures.end(), measure) == measures.end())
            measures.push_back(measure);
}

void CMidiArpeggio::OnMeasureChanged(CMidiMeasure& measure)
{
    measure.Invalidate(false);
    std::vector<CMidiMeasure*> measures;
    CollectMeasures(measures);
    for (CMidiMeasure* other : measures)
        if (other != &measure)
            other->Invalidate(false);
}

void CMidiArpeggio::Render(CMidiMeasure& /*measure*/)
{
    if (m_pPrev)
        return;
    std::vector<CMidiNote*> notes = GetChainNotes();
    if (notes.empty())
        return;
    const std::int64_t start = notes.front()->GetTime();
    std::int64_t end = notes.front()->GetTime() + notes.front()->GetDuration();
    for (const CMidiNote* note : notes) {
        if (note->GetTime() != start)
            return;
        end = std::min<std::int64_t>(end, note->GetTime() + note->GetDuration());
    }
    // The shortest note sets the length: 480 ticks with spread 32 give 480 * 32 / 128 = 120.
    const std::int64_t spread = (end - start) * m_nSpread / 128;

    std::stable_sort(notes.begin(), notes.end(),
                     [](const CMidiNote* a, const CMidiNote* b) { return a->GetPitch() < b->GetPitch(); });
    if (m_nDirection == 1)
        std::reverse(notes.begin(), notes.end());
    // Counts distinct pitches; notes of equal pitch are neighbours after the sort and share one
    // entry.
    int entries = 1;
    for (std::size_t i = 1; i < notes.size(); ++i)
        entries += notes[i]->GetPitch() != notes[i - 1]->GetPitch();
    if (notes.front()->GetPitch() == notes.back()->GetPitch() || spread <= 0)
        return;

    double entry = static_cast<double>(start);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        CMidiNote* const note = notes[i];
        // Advances before the checks below, so a skipped note still uses up its pitch's place. A
        // spread of 120 over pitches 60, 64 and 67 gives entries at 0, 40 and 80 ticks after the
        // start.
        if (i > 0 && note->GetPitch() != notes[i - 1]->GetPitch())
            entry += static_cast<double>(spread) / entries;
        CMidiTrack* const track = note->GetMeasure() ? note->GetMeasure()->GetTrack() : nullptr;
        if (!track || note->GetTiedFrom() || !AppliesTo(*note))
            continue;
        const std::int64_t tick = static_cast<std::int64_t>(std::floor(entry + 0.5));
        // The end is kept, so a delayed entry shortens the note: one lasting from 0 to 480 that
        // enters at 40 keeps 440.
        const std::int64_t length = note->GetTime() + note->GetDuration() - tick;
        if (length <= 0 || tick == note->GetTime())
            continue;
        // The note moves alone; what it is tied to stays where it is.
        const int writtenOffset = note->GetWrittenOffset();
        const int writtenLength = note->GetWrittenDuration();
        CMidiNote* const tied = note->GetTiedTo();
        note->SetTiedTo(nullptr);
        track->MoveNote(note, tick, static_cast<int>(length));
        note->SetTiedTo(tied);
        note->SetWrittenTime(writtenOffset);
        note->SetWrittenDuration(writtenLength);
    }
}

} // namespace jx
