// The table of score-object tags: for each tag the factory that creates an
// object of its class for the chunk factory, the rank that orders read
// objects before they are linked (containers before their contents), and
// the kind flags. Classes register their tags; class tests elsewhere use the
// C++ type system, the tag being the key of the stream and of identity.
//
// The program's table is built once, on first use, and never changes after
// (loading runs on worker threads). Tests build tables of their own.
#pragma once

#include "Core/ScoreIds.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace jx {

class CScoreObject;

// Creates an object of the tag's class with its defaults and the chunk's id.
using ScoreObjectFactory = std::unique_ptr<CScoreObject> (*)(std::uint32_t tag, ScoreId id);

enum ChunkKindFlags : std::uint32_t {
    chunkKindMarker = 0x1,         // begin or end marker of a spanning item
    chunkKindPiece = 0x2,          // one measure's piece of a spanning item
    chunkKindNeverWritten = 0x4,   // rebuilt from other objects, never in a stream
};

struct ChunkTagEntry {
    ScoreObjectFactory factory = nullptr;
    int rank = 0;
    std::uint32_t flags = 0;
};

class CChunkTagTable {
public:
    // The rank of tags that have none in the table: the number of ranked tags.
    static constexpr int kUnrankedTag = 77;

    // The kind order and every class registered by the program.
    static const CChunkTagTable& GetScoreTable();

    // A table holding only the kind order; tests add their classes to it.
    static CChunkTagTable WithKindOrder();

    void SetRank(std::uint32_t tag, int rank, std::uint32_t flags);
    void Register(std::uint32_t tag, ScoreObjectFactory factory);

    const ChunkTagEntry* Find(std::uint32_t tag) const;
    int GetRank(std::uint32_t tag) const;
    // Null for tags without a class: their chunks are skipped.
    ScoreObjectFactory GetFactory(std::uint32_t tag) const;

private:
    std::unordered_map<std::uint32_t, ChunkTagEntry> m_entries;
};

// Rank of a tag in the program's table.
int ChunkKindRank(std::uint32_t tag);

// Fills the fixed kind order (ranks and kind flags) into a table.
void AddChunkKindOrder(CChunkTagTable& table);

} // namespace jx
