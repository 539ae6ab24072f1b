/*
 * Tracks which vertical events lie between a tempo line's two markers and passes the resulting
 * ramp to the score's MIDI link. UpdateMembers walks the measures and hands the line to each event
 * it finds; m_members itself grows only in OnMemberAdded. Membership and percentage changes both
 * end in SyncTempoRamp, and the measures concerned are then invalidated. The link is looked up
 * through owner, part and score each time, so a line outside a score skips the MIDI work.
 */
#include "Items/CTempoChunkData.h"

#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

namespace {

IScoreMidiLink* TempoLineMidiLink(const CStaff* staff)
{
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return ScoreMidiLink(part ? part->GetScore() : nullptr);
}

} // namespace

CTempoChunkData::CTempoChunkData(std::uint32_t tag, ScoreId id, std::int32_t subtype)
    : CLongChunkData(tag, id, subtype)
{
}

CTempoChunkData::~CTempoChunkData()
{
    // Must come before ClearMembers: removals reach SyncTempoRamp, whose GetBeginTempo and
    // GetEndTempo are pure virtual here, and the derived object that implements them is already
    // destroyed.
    m_bReleasing = true;
    ClearMembers();
    if (IScoreMidiLink* link = TempoLineMidiLink(GetOwner()))
        link->RemovePartner(*this);
}

void CTempoChunkData::SetBeginTempo(std::int32_t percent)
{
    // Negative input becomes 0, so a set value can't be mistaken for the unset -1.
    m_nBeginTempo = std::max<std::int32_t>(0, percent);
    SyncTempoRamp();
    InvalidateMembers();
}

void CTempoChunkData::SetEndTempo(std::int32_t percent)
{
    m_nEndTempo = std::max<std::int32_t>(0, percent);
    SyncTempoRamp();
    InvalidateMembers();
}

void CTempoChunkData::ClearMembers()
{
    // The event calls back (OnMemberRemoved), which edits the list.
    const std::vector<CVerticalEventChunk*> members = m_members;
    for (CVerticalEventChunk* event : members)
        event->RemoveTempoLine(*this);
    m_members.clear();
}

void CTempoChunkData::OnMemberAdded(CChunk& member)
{
    auto* event = dynamic_cast<CVerticalEventChunk*>(&member);
    if (!event)
        return;
    // Appended in order of arrival; GetFirstEvent and GetLastEvent rely on that being score order.
    m_members.push_back(event);
    SyncTempoRamp();
    if (CMeasure* measure = event->GetMeasure())
        if (IScoreMidiLink* link = TempoLineMidiLink(GetOwner()))
            link->InvalidateMeasure(*measure);
}

void CTempoChunkData::OnMemberRemoved(CChunk& member)
{
    m_members.erase(std::remove(m_members.begin(), m_members.end(), &member), m_members.end());
    SyncTempoRamp();
    if (auto* event = dynamic_cast<CVerticalEventChunk*>(&member); event && event->GetMeasure())
        if (IScoreMidiLink* link = TempoLineMidiLink(GetOwner()))
            link->InvalidateMeasure(*event->GetMeasure());
}

void CTempoChunkData::DropMember(CChunk& member)
{
    // Only the list entry goes: no ramp update, no invalidated measure and no call to the event.
    m_members.erase(std::remove(m_members.begin(), m_members.end(), &member), m_members.end());
}

void CTempoChunkData::UpdateMembers()
{
    ClearMembers();
    CLongChunkEnd* begin = GetBeginMarker();
    CLongChunkEnd* end = GetEndMarker();
    // The old members are already gone here, so a line without two distinct placed markers stays
    // empty.
    if (!begin || !end || begin == end || !begin->GetMeasure() || !end->GetMeasure())
        return;
    bool started = false;
    for (CMeasure* measure = begin->GetMeasure(); measure; measure = measure->GetNextSystemMeasure()) {
        for (std::size_t i = 0; i < measure->GetChunkCount(); ++i) {
            CMeasureChunk* chunk = measure->GetChunk(i);
            // Tested before the event is added. With A, begin, B, C, end in one measure, A comes
            // too early and only B and C join.
            if (chunk == end)
                return;
            if (chunk == begin)
                started = true;
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk); started && event)
                event->AddTempoLine(*this);
        }
        // Bounds the walk to the end marker's measure.
        if (measure == end->GetMeasure())
            return;
    }
}

void CTempoChunkData::SyncMidi()
{
    SyncTempoRamp();
}

void CTempoChunkData::MarkMembers(bool mark)
{
    for (CVerticalEventChunk* event : m_members) {
        if (mark)
            event->Highlight();
        else
            event->Unhighlight();
    }
}

void CTempoChunkData::SyncTempoRamp()
{
    IScoreMidiLink* link = m_bReleasing ? nullptr : TempoLineMidiLink(GetOwner());
    if (!link)
        return;
    const std::vector<CScoreObject*> events(m_members.begin(), m_members.end());
    link->SyncTempoLine(*this, events, GetBeginTempo(), GetEndTempo());
}

void CTempoChunkData::InvalidateMembers()
{
    IScoreMidiLink* link = TempoLineMidiLink(GetOwner());
    if (!link)
        return;
    // Collected without duplicates, so four events in two measures cause two invalidations.
    std::vector<CMeasure*> measures;
    for (const CVerticalEventChunk* event : m_members)
        if (CMeasure* measure = event->GetMeasure();
            measure && std::find(measures.begin(), measures.end(), measure) == measures.end())
            measures.push_back(measure);
    for (CMeasure* measure : measures)
        link->InvalidateMeasure(*measure);
}

} // namespace jx
