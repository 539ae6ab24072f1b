#include "ScoreTestObjects.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"

namespace jx::test {

void CTestChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    value = reader.ReadU16();
    reader.ReadString(text, kLnfEncodingUtf8);
    reader.ReadIdList(refs);
    m_referenceRows[1] = refs;
}

void CTestChunk::WriteBody(CLnfWriter& writer, bool)
{
    writer.WriteU16(value);
    writer.WriteString(text, kLnfEncodingUtf8);
    writer.WriteIdList(refs);
}

void CTestChunk::WriteChildren(CLnfWriter& writer, bool selectedOnly)
{
    for (auto& child : children)
        WriteChild(writer, *child, selectedOnly);
}

void CTestChunk::ResolveReference(CScoreObject& object)
{
    linked.push_back(&object);
}

CChunk* CTestChunk::FindChild(ScoreId id)
{
    for (auto& child : children)
        if (child->GetObjectId() == id)
            return child.get();
    return nullptr;
}

void CTestChunk::Draw(IScoreDrawContext& context, CChunkBox&, unsigned flags, int)
{
    static_cast<CRecordingDrawContext&>(context).drawn.push_back({GetId(), flags, context.GetCurrentStrip()});
}

void CShortReadChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    value = reader.ReadU16();
}

void CLongReadChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    value = reader.ReadU16();
    reader.Skip(8);
}

namespace {

template <class T>
std::unique_ptr<CScoreObject> CreateTestObject(std::uint32_t, ScoreId id)
{
    return std::make_unique<T>(id);
}

} // namespace

CChunkTagTable MakeTestTagTable()
{
    CChunkTagTable table = CChunkTagTable::WithKindOrder();
    table.Register(kTestChunkTag, CreateTestObject<CTestChunk>);
    table.Register(kShortReadTag, CreateTestObject<CShortReadChunk>);
    table.Register(kLongReadTag, CreateTestObject<CLongReadChunk>);
    table.Register(kTestSymbolTag, CreateTestObject<CTestSymbol>);
    return table;
}

CChunkTagTable MakeScoreTableWithTestSymbols()
{
    CChunkTagTable table = CChunkTagTable::GetScoreTable();
    table.Register(kTestSymbolTag, CreateTestObject<CTestSymbol>);
    table.Register(kTestChunkTag, CreateTestObject<CTestChunk>);
    return table;
}

std::string CRecordingMidiLink::Id(const CScoreObject& object)
{
    return std::to_string(object.GetObjectId());
}

CMeasureStrip* TestStrip(int n)
{
    static char strips[4];
    return reinterpret_cast<CMeasureStrip*>(&strips[n]);
}

} // namespace jx::test
