#include "Core/CChunkTagTable.h"

namespace jx {

void CChunkTagTable::SetRank(std::uint32_t tag, int rank, std::uint32_t flags)
{
    ChunkTagEntry& entry = m_entries[tag];
    entry.rank = rank;
    entry.flags = flags;
}

void CChunkTagTable::Register(std::uint32_t tag, ScoreObjectFactory factory)
{
    auto [place, added] = m_entries.try_emplace(tag);
    if (added)
        place->second.rank = kUnrankedTag;
    place->second.factory = factory;
}

const ChunkTagEntry* CChunkTagTable::Find(std::uint32_t tag) const
{
    const auto found = m_entries.find(tag);
    return found == m_entries.end() ? nullptr : &found->second;
}

int CChunkTagTable::GetRank(std::uint32_t tag) const
{
    const ChunkTagEntry* entry = Find(tag);
    return entry ? entry->rank : kUnrankedTag;
}

ScoreObjectFactory CChunkTagTable::GetFactory(std::uint32_t tag) const
{
    const ChunkTagEntry* entry = Find(tag);
    return entry ? entry->factory : nullptr;
}

const CChunkTagTable& CChunkTagTable::GetScoreTable()
{
    // Classes with a record in the score stream add their Register calls here.
    static const CChunkTagTable table = WithKindOrder();
    return table;
}

CChunkTagTable CChunkTagTable::WithKindOrder()
{
    CChunkTagTable table;
    AddChunkKindOrder(table);
    return table;
}

int ChunkKindRank(std::uint32_t tag)
{
    return CChunkTagTable::GetScoreTable().GetRank(tag);
}

} // namespace jx
