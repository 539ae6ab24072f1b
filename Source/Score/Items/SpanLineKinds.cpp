/*
 * Enters the crescendo, hairpin and tempo lines in the tag table, each data tag paired with a
 * factory. The factories return an empty object carrying the given id, which is filled in
 * afterwards.
 */
#include "Items/SpanLineKinds.h"

#include "Core/CChunkTagTable.h"
#include "Items/CAccelerandoChunkData.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CHairpinChunkData.h"

namespace jx {

namespace {

// The reader makes each with subtype 0 and then reads the body.
std::unique_ptr<CScoreObject> CreateCrescendoLineData(std::uint32_t, ScoreId id)
{
    // The tag argument is unused because each factory serves a single kind.
    return std::make_unique<CCrescendoChunkData>(id, 0);
}

std::unique_ptr<CScoreObject> CreateHairpinLineData(std::uint32_t, ScoreId id)
{
    return std::make_unique<CHairpinChunkData>(id, 0);
}

std::unique_ptr<CScoreObject> CreateTempoLineData(std::uint32_t, ScoreId id)
{
    return std::make_unique<CAccelerandoChunkData>(id, 0);
}

} // namespace

void RegisterSpanLineKinds(CChunkTagTable& table)
{
    RegisterLongChunkKind(table, CCrescendoChunkData::kTag, &CreateCrescendoLineData, true);
    RegisterLongChunkKind(table, CHairpinChunkData::kTag, &CreateHairpinLineData, true);
    RegisterLongChunkKind(table, CAccelerandoChunkData::kTag, &CreateTempoLineData, true);
}

} // namespace jx
