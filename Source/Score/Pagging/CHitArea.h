// The operations of a hit area: a pooled handle of a score item on a
// measure strip (the record is the item's CChunkHandle). A hit area can be
// paired with another, found again after a relayout by its reference, and
// dragged, which moves its owner.
#pragma once

#include "Core/CScoreObject.h"
#include "Items/CChunkHandle.h"

#include <cstdint>

namespace jx {

class CEditTransaction;

// What identifies a hit area across relayouts: its owner, kind and number.
struct THitAreaReference {
    ScoreId owner = kNoScoreId;
    std::int32_t kind = 0;
    std::int32_t number = 0;
    bool operator==(const THitAreaReference&) const = default;
};

class CHitArea {
public:
    CHitArea(CChunkHandlePool& pool, int index) : m_pool(pool), m_nIndex(index) {}

    CChunkHandle& Record() const { return m_pool.GetAt(m_nIndex); }
    int GetIndex() const { return m_nIndex; }

    // This hit area and the other become each other's partner; hit areas
    // that were partners of either lose their link.
    void LinkPartner(int otherIndex);
    CChunkHandle* Partner() const;
    // Back to the pool: the owner and the strip let go, the partner loses
    // its link.
    void Release();
    THitAreaReference GetReference() const;
    bool IsOwnerSelected() const;

    // With a selected owner every hit area of the strip of the same kind
    // and number whose owner is selected moves by the same distance.
    // A spanning owner's data enters its dragged state.
    void BeginDrag();
    void MoveTo(std::int32_t x, std::int32_t pitchWord, CEditTransaction& transaction);
    void MoveBy(std::int32_t dx, std::int32_t dy, CEditTransaction& transaction);
    // Moves the owner to page x and pitch word: nothing when no measure of
    // the strip lies under x.
    void MoveDirect(std::int32_t x, std::int32_t pitchWord, CEditTransaction& transaction);

private:
    void Unlink(int index);

    CChunkHandlePool& m_pool;
    int m_nIndex;
};

} // namespace jx
