// A spanning kind for the tests of the span base: markers "tsp[" "tsp]",
// pieces "tsp~", and vertical events as members, so that it also stands for
// the kinds that hang on chunks (complete with both markers or two members).
// It keeps the base's numbered parameter 0, voice, base pitch and own name.
#pragma once

#include "Core/CChunkTagTable.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"

#include <vector>

namespace jx::test {

constexpr std::uint32_t kTestSpanTag = MakeScoreTag("tsp-");
constexpr std::uint32_t kTestSpanBeginTag = MakeScoreTag("tsp[");
constexpr std::uint32_t kTestSpanEndTag = MakeScoreTag("tsp]");
constexpr std::uint32_t kTestSpanPieceTag = MakeScoreTag("tsp~");

class CTestSpanPiece : public CLongChunk {
public:
    explicit CTestSpanPiece(ScoreId id) : CLongChunk(id, kTestSpanPieceTag) {}
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
};

class CTestSpanData : public CLongChunkData {
public:
    explicit CTestSpanData(ScoreId id) : CLongChunkData(kTestSpanTag, id) {}

    void RebuildChunks() override;
    void UpdateGeometry() override { UpdateGeometryCommon(); }
    bool IsComplete() const override;
    bool AttachEnd(CLongChunkEnd& marker) override { return LinkEnd(marker); }
    bool Remove(CEditTransaction& transaction) override { return RemoveThroughOperations(transaction); }
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override { return members.empty() ? nullptr : members.front(); }
    CChunk* GetLastMember() const override { return members.empty() ? nullptr : members.back(); }
    void WriteBody(CLnfWriter& writer) override;
    void Read(CLnfReader& reader) override;
    void ResolveReference(CScoreObject& object) override;
    bool HasBasePitch() const override { return true; }
    std::int32_t GetBasePitch() const override { return basePitch; }
    void SetBasePitch(std::int32_t pitch) override { basePitch = pitch; }
    std::int32_t GetParam0() const override { return param0; }
    void SetParam0(std::int32_t value) override { param0 = value; }
    int GetVoice() const override { return voice; }
    void SetVoice(int value) override { voice = value; }
    void SetUncommonName(const CString& text) override { name = text; }
    CString GetUncommonName() const override { return name; }
    void CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source) override
    {
        CopyBasePropertiesFrom(transaction, source);
    }
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions*, std::int32_t offset) override
    {
        PasteByMarkers(target, transaction, associations, offset);
    }
    bool AttachMember(CChunk& member) override;
    bool DetachMember(CChunk& member) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override { return std::make_unique<CTestSpanPiece>(id); }

    std::int32_t param0 = 0;
    int voice = -1;
    std::int32_t basePitch = 0;
    CString name;
    std::vector<CChunk*> members;
};

// The program's table with the test span kind and the test symbols.
CChunkTagTable MakeScoreTableWithTestSpans();

} // namespace jx::test
