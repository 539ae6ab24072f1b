/*
 * Keeps a span's member list in step with its pieces, and stores that list in the file as object
 * ids. Attaching or detaching a member rebuilds the pieces at once. Reading leaves the ids
 * pending, and members join one by one as their objects are resolved.
 */
#include "Support/TestSpanKind.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CLongChunkEnd.h"
#include "Support/ScoreTestObjects.h"

#include <algorithm>

namespace jx::test {

// Any marker takes precedence over the members. Without markers the span runs from the measure of
// the first attached member to that of the last; members are not sorted by position. A member that
// is no measure chunk yields a null measure.
void CTestSpanData::RebuildChunks()
{
    if (GetBeginMarker() || GetEndMarker() || members.empty()) {
        RebuildFromMarkers();
    } else {
        auto* first = dynamic_cast<CMeasureChunk*>(members.front());
        auto* last = dynamic_cast<CMeasureChunk*>(members.back());
        RebuildBetween(first ? first->GetMeasure() : nullptr, last ? last->GetMeasure() : nullptr);
    }
    UpdateGeometry();
}

bool CTestSpanData::IsComplete() const
{
    return (GetBeginMarker() && GetEndMarker()) || members.size() >= 2;
}

void CTestSpanData::CollectMembers(std::vector<CScoreObject*>& out)
{
    out.insert(out.end(), members.begin(), members.end());
}

// Read takes the fields in exactly this order after the base's own; a change here needs the same
// change there.
void CTestSpanData::WriteBody(CLnfWriter& writer)
{
    CLongChunkData::WriteBody(writer);
    writer.WriteI32(GetSubtype());
    writer.WriteI32(param0);
    writer.WriteI32(voice);
    writer.WriteI32(basePitch);
    writer.WriteString(name, kLnfEncodingUtf8);
    std::vector<ScoreId> ids;
    for (const CChunk* member : members)
        ids.push_back(member->GetObjectId());
    writer.WriteIdList(ids);
}

void CTestSpanData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    SetSubtypeRaw(reader.ReadI32());
    param0 = reader.ReadI32();
    voice = reader.ReadI32();
    basePitch = reader.ReadI32();
    reader.ReadString(name, kLnfEncodingUtf8);
    // The ids land in reference row 2, the row that ResolveReference asks for; no member is
    // attached yet.
    reader.ReadIdList(GetReferenceRows()[2]);
}

void CTestSpanData::ResolveReference(CScoreObject& object)
{
    CLongChunkData::ResolveReference(object);
    if (auto* chunk = dynamic_cast<CChunk*>(&object); chunk && HasPendingReference(2, object.GetObjectId()))
        AttachMember(*chunk);
}

// Accepts vertical events only, each once; a refusal returns false without a rebuild.
bool CTestSpanData::AttachMember(CChunk& member)
{
    if (member.GetTag() != MakeScoreTag("vert") || std::find(members.begin(), members.end(), &member) != members.end())
        return false;
    members.push_back(&member);
    RebuildChunks();
    return true;
}

bool CTestSpanData::DetachMember(CChunk& member)
{
    const auto found = std::find(members.begin(), members.end(), &member);
    if (found == members.end())
        return false;
    // The erasure comes before the rebuild, so the pieces no longer reach to the removed member.
    // When the last member goes, the rebuild falls back to the markers.
    members.erase(found);
    RebuildChunks();
    return true;
}

namespace {
std::unique_ptr<CScoreObject> CreateTestSpanData(std::uint32_t, ScoreId id)
{
    return std::make_unique<CTestSpanData>(id);
}
} // namespace

CChunkTagTable MakeScoreTableWithTestSpans()
{
    CChunkTagTable table = MakeScoreTableWithTestSymbols();
    RegisterLongChunkKind(table, kTestSpanTag, &CreateTestSpanData, true);
    return table;
}

} // namespace jx::test
