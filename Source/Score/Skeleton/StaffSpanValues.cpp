/*
 * Gives one setting to the spans of one kind on a staff, hides runs of tuplets, and rebuilds a
 * staff's spans. The setters share a pattern: the matching spans are copied out of m_spanData,
 * filtered by subtype or ratio where the setter asks for one, and changed through the caller's
 * transaction. CSystemManager passes a call on to its staves in order and CPart to its manager, so
 * the filtering happens in CStaff alone. RebuildSpanners may shorten the list as it goes and ends
 * by flushing the staff's MIDI updates.
 */
#include "Skeleton/CStaff.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CSlurChunkData.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

#include "Core/IScoreMidiLink.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {
// The spans of one kind, taken before any step runs: a property step may
// rebuild pieces but never changes the staff's list.
template <class Data>
std::vector<Data*> StaffSpanValuesOfKind(const std::list<CLongChunkData*>& spans)
{
    std::vector<Data*> found;
    // The tag is compared first, so the cast runs just on spans that claim the kind. A span whose
    // class does not match its tag is left out, so callers get no null pointers. The order of the
    // staff's list is kept.
    for (CLongChunkData* data : spans)
        if (data->GetTag() == Data::kTag)
            if (auto* typed = dynamic_cast<Data*>(data))
                found.push_back(typed);
    return found;
}

// The kinds that crescendos and hairpins are filtered by. With any other kind their setters return
// before the span list is copied.
bool StaffSpanValuesIsLineKind(std::int32_t kind)
{
    return kind == CDynamicCommonChunkData::subtypeGrowing || kind == CDynamicCommonChunkData::subtypeDiminishing;
}
} // namespace

// The kind is not checked beforehand: one that no accelerando has simply matches nothing, and the
// staff stays as it is.
void CStaff::SetAccelerandoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                  std::int32_t kind)
{
    for (CAccelerandoChunkData* data : StaffSpanValuesOfKind<CAccelerandoChunkData>(m_spanData))
        if (data->GetSubtype() == kind)
            data->ChangeTempoRange(transaction, begin, end);
}

// Changes crescendos alone. Hairpins use the same two kinds but another data class, so they need
// their own call to SetHairpinValues.
void CStaff::SetCrescendoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                std::int32_t kind)
{
    if (!StaffSpanValuesIsLineKind(kind))
        return;
    for (CCrescendoChunkData* data : StaffSpanValuesOfKind<CCrescendoChunkData>(m_spanData))
        if (data->GetSubtype() == kind)
            data->ChangePermill(transaction, begin, end);
}

void CStaff::SetHairpinValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                              std::int32_t kind)
{
    if (!StaffSpanValuesIsLineKind(kind))
        return;
    for (CHairpinChunkData* data : StaffSpanValuesOfKind<CHairpinChunkData>(m_spanData))
        if (data->GetSubtype() == kind)
            data->ChangePermill(transaction, begin, end);
}

// There is no kind to filter by here: the value and the flag go to all slurs of the staff.
void CStaff::SetSlurValues(CEditTransaction& transaction, std::int32_t value, bool on)
{
    for (CSlurChunkData* data : StaffSpanValuesOfKind<CSlurChunkData>(m_spanData))
        data->SetExtendDurationEx(transaction, value, on);
}

void CStaff::SetTrillValue(CEditTransaction& transaction, std::int32_t value)
{
    for (CTrillChunkData* data : StaffSpanValuesOfKind<CTrillChunkData>(m_spanData))
        ChangeTrillValue(*data, transaction, value);
}

void CStaff::SetTupletText(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal,
                           const CString& text)
{
    // The ratio is the filter and is written back unchanged, so the text is what differs
    // afterwards. It is compared as written, not reduced: 3 and 2 reach the 3:2 tuplets and leave
    // a 6:4 alone.
    for (CTupletChunkData* data : StaffSpanValuesOfKind<CTupletChunkData>(m_spanData))
        if (data->GetActual() == actual && data->GetNormal() == normal)
            data->SetRatioEx(transaction, actual, normal, text);
}

// Hides, or shows again, the tuplets of the given ratio that follow the given one without a gap.
// The walk starts at that tuplet's begin marker and goes on through the next system measures; a
// tuplet without a placed begin marker changes nothing.
void CStaff::HideTupletRun(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal,
                           const CTupletChunkData& tuplet, bool hide)
{
    const CLongChunkEnd* start = tuplet.GetBeginMarker();
    CMeasure* measure = start ? start->GetMeasure() : nullptr;
    if (!measure)
        return;
    const std::uint32_t beginTag = tuplet.GetBeginTag();
    const CMeasure* reference = measure;
    bool passedStart = false;
    for (; measure; measure = measure->GetNextSystemMeasure()) {
        for (std::size_t i = 0; i < measure->GetChunkCount(); ++i) {
            CMeasureChunk* chunk = measure->GetChunk(i);
            if (!passedStart) {
                // Chunks up to and including the start marker are skipped, so the given tuplet
                // itself is not changed here. The flag stays set in later measures, which are
                // searched from their first chunk.
                passedStart = chunk == start;
                continue;
            }
            auto* marker = chunk->GetTag() == beginTag ? dynamic_cast<CLongChunkEnd*>(chunk) : nullptr;
            auto* found = marker ? dynamic_cast<CTupletChunkData*>(marker->GetData()) : nullptr;
            // Only begin markers count, so a tuplet is met once and belongs to the measure it
            // starts in.
            if (!found || !marker->IsBegin())
                continue;
            // A run ends at a gap of a measure without a tuplet of its own.
            if (measure != reference && measure != reference->GetNextSystemMeasure())
                return;
            // A tuplet of another ratio does not move the reference. With matches in measures 4
            // and 5 and none in 6, the reference stays at 5, and the next tuplet found in 7 ends
            // the run.
            if (found->GetActual() != actual || found->GetNormal() != normal)
                continue;
            found->Hide(transaction, hide);
            reference = measure;
        }
    }
}

void CStaff::RebuildSpanners(CEditTransaction& transaction)
{
    // Remove changes m_spanData, so the loop runs over a copy and looks each pointer up in the
    // real list before using it.
    const std::vector<CLongChunkData*> spans(m_spanData.begin(), m_spanData.end());
    for (CLongChunkData* data : spans) {
        // An earlier removal may have taken this one with it.
        if (std::find(m_spanData.begin(), m_spanData.end(), data) == m_spanData.end())
            continue;
        // The pieces come first: validity is asked of the span as it stands after the rebuild, and
        // only a span that fails then is removed.
        data->RebuildChunks();
        if (!data->IsValid())
            data->Remove(transaction);
    }
    // Flushed once after the whole pass, when rebuilt and removed spans are both settled.
    FlushMidiTrack();
}

void CStaff::FlushMidiTrack()
{
    // A staff outside a part has no score to offer, and without a link nothing is flushed.
    const CPart* part = GetPart();
    if (IScoreMidiLink* link = ScoreMidiLink(part ? part->GetScore() : nullptr))
        link->FlushTrackUpdates(*this);
}

// This and the forwarding methods below visit the staves by index and leave the choice of spans to
// each staff, so a staff with no matching span is unaffected.
void CSystemManager::SetAccelerandoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                          std::int32_t kind)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetAccelerandoValues(transaction, begin, end, kind);
}

void CSystemManager::SetCrescendoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                        std::int32_t kind)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetCrescendoValues(transaction, begin, end, kind);
}

void CSystemManager::SetHairpinValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                      std::int32_t kind)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetHairpinValues(transaction, begin, end, kind);
}

void CSystemManager::SetSlurValues(CEditTransaction& transaction, std::int32_t value, bool on)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetSlurValues(transaction, value, on);
}

void CSystemManager::SetTupletText(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal,
                                   const CString& text)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetTupletText(transaction, actual, normal, text);
}

void CSystemManager::SetTrillValue(CEditTransaction& transaction, std::int32_t value)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetTrillValue(transaction, value);
}

void CPart::SetCrescendoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                               std::int32_t kind)
{
    // A part without a system manager has no staves to change, and the call does nothing.
    if (CSystemManager* manager = GetSystemManager())
        manager->SetCrescendoValues(transaction, begin, end, kind);
}

} // namespace jx
