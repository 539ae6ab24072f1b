#include "CMidiUpdateQueue.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"

#include <algorithm>

namespace jx {

namespace {

int ColumnIndex(const CMidiMeasure& measure)
{
    return measure.GetSystem() ? measure.GetSystem()->GetIndex() : -1;
}

int GlobalTrack(const CMidiMeasure& measure)
{
    return measure.GetTrack() ? measure.GetTrack()->GetGlobalIndex() : -1;
}

} // namespace

bool CMidiUpdateQueue::Before(const CMidiMeasure& a, const CMidiMeasure& b)
{
    const int columnA = ColumnIndex(a);
    const int columnB = ColumnIndex(b);
    if (columnA != columnB)
        return columnA < columnB;
    return GlobalTrack(a) > GlobalTrack(b);
}

std::deque<CMidiMeasure*>::iterator CMidiUpdateQueue::PlaceOf(const CMidiMeasure& measure)
{
    return std::partition_point(m_queue.begin(), m_queue.end(),
                                [&](const CMidiMeasure* queued) { return Before(*queued, measure); });
}

void CMidiUpdateQueue::Add(CMidiMeasure* measure)
{
    if (!measure || !m_queued.insert(measure).second)
        return;
    // Moved forward past every queued measure that sorts before it.
    m_queue.insert(PlaceOf(*measure), measure);
    m_inWork.insert(measure);
    m_work.push_front(measure);
}

void CMidiUpdateQueue::Remove(CMidiMeasure* measure)
{
    // A track of thousands of measures that goes asks for each of them.
    m_inWork.erase(measure);
    if (m_queued.erase(measure) == 0)
        return;
    // Found among the measures of its column and track, unless it has left
    // them (a measure taken off its track); then by a walk.
    for (auto at = PlaceOf(*measure); at != m_queue.end() && !Before(*measure, **at); ++at)
        if (*at == measure) {
            m_queue.erase(at);
            return;
        }
    m_queue.erase(std::find(m_queue.begin(), m_queue.end(), measure));
}

void CMidiUpdateQueue::Flush(bool renderGroups)
{
    if (m_queue.empty())
        return;
    // Each pass may queue more: the initial track's measure of every
    // column carries the meta events the others are rendered with.
    while (!m_work.empty()) {
        std::deque<CMidiMeasure*> work;
        work.swap(m_work);
        for (CMidiMeasure* measure : work) {
            if (m_inWork.erase(measure) == 0 || !renderGroups)
                continue;
            measure->Invalidate(true);
            if (CMidiSystem* system = measure->GetSystem())
                Add(system->GetFirstMeasure());
        }
    }
    const CMidiMeasure& first = *m_queue.front();
    CMidiPart* part = first.GetTrack() ? first.GetTrack()->GetPart() : nullptr;
    if (CMidi* midi = part ? part->GetMidi() : nullptr)
        midi->EnsureDefaultTempo();
    // A column that takes its length from the score may have changed it.
    for (CMidiMeasure* measure : m_queue) {
        CMidiSystem* system = measure->GetSystem();
        if (system && !system->IsLengthFromMeter() && system->GetScoreSystem()) {
            system->RecalcStarts();
            break;
        }
    }
    // Rendering may drop measures from the queue: it works on a copy.
    const std::deque<CMidiMeasure*> queued = m_queue;
    for (CMidiMeasure* measure : queued)
        if (Contains(measure))
            measure->ResetPerformance(false);
    if (renderGroups)
        for (CMidiMeasure* measure : queued)
            if (Contains(measure))
                measure->RenderPerformance();
    Clear();
}

} // namespace jx
