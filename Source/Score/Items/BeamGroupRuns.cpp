/*
 * Walks a span's members and compares the beams of chunks in a half-open index range. The range
 * tests all rest on BeamOfChunk, and the whole-beam test builds on the shared-beam one.
 */
#include "Items/BeamGroupRuns.h"

#include "Items/CBeamChunkData.h"
#include "Items/CStemChunk.h"

namespace jx {

std::vector<CChunk*> CollectSpanMembers(const CLongChunkData& span)
{
    std::vector<CChunk*> members;
    CChunk* member = span.GetFirstMember();
    const auto* beam = dynamic_cast<const CBeamChunkData*>(&span);
    while (member) {
        members.push_back(member);
        if (beam) {
            auto* chord = dynamic_cast<CDurationChunk*>(member);
            member = chord ? beam->GetNextStem(*chord) : nullptr;
        } else {
            // Kinds without a member order beyond their two ends.
            CChunk* last = span.GetLastMember();
            // The last member follows the first and then ends the loop, so a span with one member
            // at both ends lists it once.
            member = last != member ? last : nullptr;
        }
    }
    return members;
}

IMemberSpanData* BeamOfChunk(const CDurationChunk* chunk)
{
    const auto* chord = dynamic_cast<const CStemChunk*>(chunk);
    return chord ? chord->GetBeamData() : nullptr;
}

bool AnyBeamed(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end)
{
    for (std::size_t i = first; i < end && i < chunks.size(); ++i)
        if (BeamOfChunk(chunks[i]))
            return true;
    return false;
}

IMemberSpanData* CommonBeam(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end)
{
    // The order matters: end - first is unsigned and would wrap if first were larger.
    if (end > chunks.size() || first >= end || end - first < 2)
        return nullptr;
    IMemberSpanData* beam = BeamOfChunk(chunks[first]);
    for (std::size_t i = first + 1; i < end; ++i)
        if (BeamOfChunk(chunks[i]) != beam)
            return nullptr;
    // Null here means that no chunk of the range is beamed, which callers cannot tell from a mixed
    // range.
    return beam;
}

bool IsWholeBeam(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end)
{
    IMemberSpanData* beam = CommonBeam(chunks, first, end);
    return beam && beam->GetFirstMember() == chunks[first] && beam->GetLastMember() == chunks[end - 1];
}

} // namespace jx
