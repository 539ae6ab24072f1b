/*
 * Maps each score tag to a factory, a rank and kind flags, and builds the one table the program
 * shares. Ranks and factories arrive separately: WithKindOrder fills in the fixed order, then
 * BuildScoreTagTable registers the classes, and neither SetRank nor Register disturbs what the
 * other has stored. Lookups go through Find, so an unknown tag yields a null factory or the
 * unranked value and adds no entry. GetScoreTable keeps the finished table in a static, and
 * ChunkKindRank reads ranks from it.
 */
#include "Core/CChunkTagTable.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CJumpChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoRubatoChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CTieChunkData.h"
#include "Items/CAll8Chunk.h"
#include "Items/CLongPedalChunk.h"
#include "Items/COssiaChunk.h"
#include "Items/CPedalChunk.h"
#include "Items/CTrillChunk.h"
#include "Items/SpanLineKinds.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Items/CBeamChunkData.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CGlissChunkData.h"
#include "Items/CLongTremoloChunkData.h"
#include "Items/CBreathExpressionChunk.h"
#include "Items/CGuitarChordChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTupletChunkData.h"

namespace jx {

// A tag may be ranked before its class is registered, or without ever having one: the subscript
// creates a missing entry with a null factory. For an existing entry only rank and flags are
// assigned, so its factory survives.
void CChunkTagTable::SetRank(std::uint32_t tag, int rank, std::uint32_t flags)
{
    ChunkTagEntry& entry = m_entries[tag];
    entry.rank = rank;
    entry.flags = flags;
}

void CChunkTagTable::Register(std::uint32_t tag, ScoreObjectFactory factory)
{
    // An entry made by SetRank is left as it is, keeping its rank and flags. A new one gets
    // kUnrankedTag instead of the struct's default of 0, which would sort it with the first kinds;
    // a tag missing from the kind order thus ends with rank 77 and flags 0.
    auto [place, added] = m_entries.try_emplace(tag);
    if (added)
        place->second.rank = kUnrankedTag;
    // Registering a tag a second time replaces the factory: the last call wins.
    place->second.factory = factory;
}

// The pointer refers to the map's own entry: it stays valid while other tags are added, but not
// beyond the table's life. The lookup avoids the subscript operator, which would insert unknown
// tags.
const ChunkTagEntry* CChunkTagTable::Find(std::uint32_t tag) const
{
    const auto found = m_entries.find(tag);
    return found == m_entries.end() ? nullptr : &found->second;
}

// Unknown tags and tags registered without a rank both give 77, so the rank alone does not tell
// them apart.
int CChunkTagTable::GetRank(std::uint32_t tag) const
{
    const ChunkTagEntry* entry = Find(tag);
    return entry ? entry->rank : kUnrankedTag;
}

// Null has two sources: a tag with no entry, and one that was ranked but never given a class.
ScoreObjectFactory CChunkTagTable::GetFactory(std::uint32_t tag) const
{
    const ChunkTagEntry* entry = Find(tag);
    return entry ? entry->factory : nullptr;
}

namespace {

// Serves classes that can be constructed from the id alone. The tag goes unused because the
// instantiation already fixes the class, but the parameter must stay for the function to match
// ScoreObjectFactory.
template <typename T>
std::unique_ptr<CScoreObject> CreateTaggedScoreObject(std::uint32_t, ScoreId id)
{
    return std::make_unique<T>(id);
}

// A system read from a stream has no slots, no manager and no index yet.
std::unique_ptr<CScoreObject> CreateSystemScoreObject(std::uint32_t, ScoreId id)
{
    return std::make_unique<CSystem>(id, 0, nullptr, -1);
}

// Needs its own function because the shared template passes only the id, and here a second
// constructor argument is given.
std::unique_ptr<CScoreObject> CreateJumpScoreObject(std::uint32_t, ScoreId id)
{
    return std::make_unique<CJumpChunk>(id, 0);
}

// The body gives the meta type and the exclusive status.
std::unique_ptr<CScoreObject> CreateMetaEventScoreObject(std::uint32_t, ScoreId id)
{
    return std::make_unique<CMetaEvChunk>(id, 0);
}

// 0xF0 is the MIDI status byte that opens a system exclusive message.
std::unique_ptr<CScoreObject> CreateSysExScoreObject(std::uint32_t, ScoreId id)
{
    return std::make_unique<CSysExEvChunk>(id, 0xF0);
}

// The kind order goes in first, and the direct Register calls below keep its ranks, so their
// sequence does not affect how objects are sorted. A class left out here has no factory, and its
// chunks are skipped on reading.
CChunkTagTable BuildScoreTagTable()
{
    // Classes with a record in the score stream add their Register calls here.
    CChunkTagTable table = CChunkTagTable::WithKindOrder();
    table.Register(CPart::kTag, &CreateTaggedScoreObject<CPart>);
    table.Register(CStaff::kTag, &CreateTaggedScoreObject<CStaff>);
    table.Register(CSystem::kTag, &CreateSystemScoreObject);
    table.Register(CMeasure::kTag, &CreateTaggedScoreObject<CMeasure>);
    table.Register(CBarlineChunk::kTag, &CreateTaggedScoreObject<CBarlineChunk>);
    table.Register(CJumpChunk::kTag, &CreateJumpScoreObject);
    table.Register(CVerticalEventChunk::kTag, &CreateTaggedScoreObject<CVerticalEventChunk>);
    table.Register(CRestChunk::kTag, &CreateTaggedScoreObject<CRestChunk>);
    table.Register(CTimeSignatureChunk::kTag, &CreateTaggedScoreObject<CTimeSignatureChunk>);
    table.Register(CClefChunk::kTag, &CreateTaggedScoreObject<CClefChunk>);
    table.Register(CKeySignatureChunk::kTag, &CreateTaggedScoreObject<CKeySignatureChunk>);
    // Dynamic marks, tempo items and MIDI event items.
    table.Register(CDynaSymbolChunk::kTag, &CreateTaggedScoreObject<CDynaSymbolChunk>);
    table.Register(CTempoMarkChunk::kTag, &CreateTaggedScoreObject<CTempoMarkChunk>);
    table.Register(CTempoRubatoChunk::kTag, &CreateTaggedScoreObject<CTempoRubatoChunk>);
    table.Register(CTempoSymbolChunk::kTag, &CreateTaggedScoreObject<CTempoSymbolChunk>);
    table.Register(CChanPressureChunk::kTag, &CreateTaggedScoreObject<CChanPressureChunk>);
    table.Register(CKeyPressureChunk::kTag, &CreateTaggedScoreObject<CKeyPressureChunk>);
    table.Register(CControlEvChunk::kTag, &CreateTaggedScoreObject<CControlEvChunk>);
    table.Register(CPitchBendChunk::kTag, &CreateTaggedScoreObject<CPitchBendChunk>);
    table.Register(CProgramChangeChunk::kTag, &CreateTaggedScoreObject<CProgramChangeChunk>);
    table.Register(CMetaEvChunk::kTag, &CreateMetaEventScoreObject);
    table.Register(CSysExEvChunk::kTag, &CreateSysExScoreObject);
    table.Register(CStemChunk::kTag, &CreateTaggedScoreObject<CStemChunk>);
    table.Register(CNoteChunk::kTag, &CreateTaggedScoreObject<CNoteChunk>);
    // Slurs and ties.
    RegisterLongChunkKind(table, CSlurChunkData::kTag, &CreateTaggedScoreObject<CSlurChunkData>, true);
    RegisterLongChunkKind(table, CTieChunkData::kTag, &CreateTaggedScoreObject<CTieChunkData>, false);
    // Takes the whole table instead of a tag and a factory, so the entries it adds are decided
    // with the class and not here.
    CBeamChunkData::Register(table);
    // Pedal lines and marks, ottava and trill lines, ossia ranges.
    RegisterPedalLineKind(table);
    table.Register(CPedalChunk::kTag, &CreateTaggedScoreObject<CPedalChunk>);
    RegisterOttavaKind(table);
    RegisterTrillKind(table);
    RegisterOssiaKind(table);
    // Crescendo, hairpin and tempo lines.
    RegisterSpanLineKinds(table);
    table.Register(CTabulatureStemChunk::kTag, &CreateTaggedScoreObject<CTabulatureStemChunk>);
    table.Register(CTabulatureNoteChunk::kTag, &CreateTaggedScoreObject<CTabulatureNoteChunk>);
    // Glissandi and two-chord tremolos hang on their notes and chords.
    RegisterLongChunkKind(table, CGlissChunkData::kTag, &CreateTaggedScoreObject<CGlissChunkData>, false);
    RegisterLongChunkKind(table, CLongTremoloChunkData::kTag, &CreateTaggedScoreObject<CLongTremoloChunkData>, false);
    // Texts, rehearsal marks, guitar chords, breath and expression marks.
    table.Register(CTextChunk::kTag, &CreateTaggedScoreObject<CTextChunk>);
    table.Register(CRehearsalChunk::kTag, &CreateTaggedScoreObject<CRehearsalChunk>);
    table.Register(CGuitarChordChunk::kTag, &CreateTaggedScoreObject<CGuitarChordChunk>);
    table.Register(CBreathChunk::kTag, &CreateTaggedScoreObject<CBreathChunk>);
    table.Register(CExpressionChunk::kTag, &CreateTaggedScoreObject<CExpressionChunk>);
    // Tuplets.
    RegisterTupletKind(table);
    // Arpeggios.
    table.Register(CArpeggioChunk::kTag, &CreateTaggedScoreObject<CArpeggioChunk>);
    return table;
}

} // namespace

const CChunkTagTable& CChunkTagTable::GetScoreTable()
{
    // C++ initialises a local static once even when several threads arrive together; the others
    // wait until the table is complete. It is const from then on, so lookups need no lock.
    static const CChunkTagTable table = BuildScoreTagTable();
    return table;
}

// Each call returns a separate table, so classes registered in it do not reach the program's
// table.
CChunkTagTable CChunkTagTable::WithKindOrder()
{
    CChunkTagTable table;
    AddChunkKindOrder(table);
    return table;
}

// The first call may build the entire program table before it answers.
int ChunkKindRank(std::uint32_t tag)
{
    return CChunkTagTable::GetScoreTable().GetRank(tag);
}

} // namespace jx
