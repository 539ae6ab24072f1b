// Fitting a recognized or converted tuplet to the beamed groups around it:
// its markers move, without undo, so that it takes in whole beams, and its
// bracket is then placed over or under its members.
#include "Items/CTupletChunkData.h"

#include "Items/CBeamChunkData.h"
#include "Items/CDurationChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"

#include <climits>

namespace jx {

namespace {

const CBeamChunkData* TupletFitBeamOf(const CDurationChunk* member)
{
    IMemberSpanData* beam = nullptr;
    if (const auto* chord = dynamic_cast<const CStemChunk*>(member))
        beam = chord->GetBeamData();
    else if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(member))
        beam = tab->GetBeamData();
    return beam ? dynamic_cast<const CBeamChunkData*>(&beam->GetSpanObject()) : nullptr;
}

// The member's index in its beam; -1 when it is not there.
int TupletFitIndexInBeam(const CBeamChunkData& beam, const CDurationChunk* member)
{
    const std::vector<CDurationChunk*>& stems = beam.GetStems();
    for (std::size_t i = 0; i < stems.size(); ++i)
        if (stems[i] == member)
            return static_cast<int>(i);
    return -1;
}

// The marker goes just before (side -1) or after (side +1) the chord's event.
void TupletFitMoveMarker(CLongChunkEnd* marker, const CDurationChunk* chord, int side)
{
    CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
    CMeasure* measure = event ? event->GetMeasure() : nullptr;
    if (!marker || !measure || !marker->GetMeasure())
        return;
    marker->MoveTo(nullptr, *measure, event->GetPosition() + side);
}

} // namespace

void CTupletChunkData::FitToBeams()
{
    if (m_durations.empty())
        return;
    // 1. The voice of the member the bracket stands by.
    const bool below = std::int64_t{m_nStartPitch} + m_nEndPitch < 0x11000802;
    const CDurationChunk* outer = nullptr;
    std::int32_t best = below ? INT32_MAX : INT32_MIN;
    for (const CDurationChunk* member : m_durations) {
        const std::int32_t edge = MemberEdge(*member, !below);
        if (below ? edge < best : edge > best) {
            best = edge;
            outer = member;
        }
    }
    if (outer)
        m_nVoice = outer->GetVoice();
    UpdateMembers();
    if (m_durations.empty())
        return;

    CDurationChunk* s = GetFirstDuration();
    CDurationChunk* e = GetLastDuration();
    const CBeamChunkData* beamS = TupletFitBeamOf(s);
    const CBeamChunkData* beamE = TupletFitBeamOf(e);
    const auto refresh = [&] {
        UpdateMembers();
        s = GetFirstDuration();
        e = GetLastDuration();
        beamS = TupletFitBeamOf(s);
        beamE = TupletFitBeamOf(e);
    };

    // 2. A tuplet inside one beam takes in the whole beam; a plain triplet of
    //    three stays as it is.
    const bool plainTriplet = m_durations.size() == 3 && m_numberText == "3";
    if (!plainTriplet && beamS && beamS == beamE) {
        const int count = static_cast<int>(beamS->GetStems().size());
        const int first = TupletFitIndexInBeam(*beamS, s);
        const int last = TupletFitIndexInBeam(*beamS, e);
        if ((last == count - 1 || last == count - 2) && (first == 0 || first == 1)) {
            TupletFitMoveMarker(GetBeginMarker(), beamS->GetStems().front(), -1);
            TupletFitMoveMarker(GetEndMarker(), beamS->GetStems().back(), +1);
            refresh();
        }
    }
    if (!s || !e)
        return;
    // 3. Too short, ending on the first chord of a beam of two: take the pair.
    if (beamE && beamE != beamS && m_durations.size() < 3) {
        if (beamE->GetStems().size() == 2 && TupletFitIndexInBeam(*beamE, e) == 0) {
            TupletFitMoveMarker(GetEndMarker(), beamE->GetStems().back(), +1);
            refresh();
        }
    }
    // 4. Ending on the first chord of a longer beam: stop before that beam.
    if (e && beamE && beamE != beamS) {
        const int count = static_cast<int>(beamE->GetStems().size());
        if (TupletFitIndexInBeam(*beamE, e) == 0 && count - 2 != 0) {
            TupletFitMoveMarker(GetEndMarker(), beamE->GetStems().front(), -1);
            refresh();
            TupletFitMoveMarker(GetEndMarker(), e, +1);
        }
    }
    // 5. Too short, starting on the last chord of a beam of two: take the pair.
    if (s && beamS && beamS != beamE && m_durations.size() < 3) {
        if (beamS->GetStems().size() == 2 && TupletFitIndexInBeam(*beamS, s) == 1) {
            TupletFitMoveMarker(GetBeginMarker(), beamS->GetStems().front(), -1);
            refresh();
        }
    }
    // 6. Starting on the last chord of a longer beam: start after that beam.
    if (s && beamS && beamS != beamE) {
        const int count = static_cast<int>(beamS->GetStems().size());
        if (TupletFitIndexInBeam(*beamS, s) == count - 1 && count - 1 != 1) {
            TupletFitMoveMarker(GetBeginMarker(), beamS->GetStems().back(), +1);
            refresh();
            TupletFitMoveMarker(GetBeginMarker(), s, -1);
        }
    }
    // 7.
    UpdateMembers();
    AutoPlace(nullptr);
}

} // namespace jx
