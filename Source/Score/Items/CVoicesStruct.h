// The voices of one vertical event as placed in its four slots: one record
// per occupied slot with the pitch range, time span and stem direction of
// its duration chunk. The voice assigner compares such structures, one per
// way of ordering the event's voices, against the voices of the events
// before it.
#pragma once

#include "Items/CVerticalEventChunk.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace jx {

class CDurationChunk;
class CLongChunkData;

struct VoiceRecord {
    std::int32_t top = 0;      // upper vertical position (the top note, a rest's own)
    std::int32_t bottom = 0;
    std::int32_t start = 0;    // time in the measure
    std::int32_t end = 0;      // start plus the duration
    std::int32_t rank = -1;    // how recently the voice ended, once ranked
    std::int32_t direction = 0;   // 1 stem up, -1 down, 0 no stem that counts
    CDurationChunk* chunk = nullptr;

    static VoiceRecord Make(CDurationChunk& chunk);
};

using VoiceOrder = std::array<int, kEventVoiceSlots>;
// For each current voice of an event, the voices its chunk is held to by
// a beam, a tuplet or a tie that started before it; empty when free.
using VoiceBindings = std::array<std::vector<int>, kEventVoiceSlots>;

constexpr VoiceOrder kIdentityVoiceOrder{0, 1, 2, 3};

class CVoicesStruct {
public:
    virtual ~CVoicesStruct() = default;

    // Slot k receives a record of the event's chunk in voice order[k]
    // (identity without an order); an index above 3 or an empty voice
    // leaves the slot empty.
    void Fill(const CVerticalEventChunk& event, const VoiceOrder* order);
    // Fills with the order and answers whether no chunk leaves the voice
    // its permanent voice or bindings hold it to.
    bool TryPermutation(const CVerticalEventChunk& event, const VoiceOrder& order, const VoiceBindings& bindings);
    // A record made from the chunk into an empty slot.
    void AddRecord(int slot, CDurationChunk& chunk);
    // Ranks the records by their end times, the latest ending highest;
    // occupied is the number of voices of the event being placed.
    void Rank(int occupied);
    // The same chunk (or none) in every slot.
    bool HasSameChunks(const CVoicesStruct& other) const;

    const std::optional<VoiceRecord>& GetRecord(int slot) const { return m_records[static_cast<std::size_t>(slot)]; }
    const VoiceOrder& GetPermutation() const { return m_permutation; }
    int GetCount() const { return m_nCount; }
    const CVerticalEventChunk* GetEvent() const { return m_pEvent; }

    // The beam, tuplet and tie each voice chunk of the event is bound by.
    static VoiceBindings CollectBindings(const CVerticalEventChunk& event);

private:
    std::array<std::optional<VoiceRecord>, kEventVoiceSlots> m_records;
    VoiceOrder m_permutation = kIdentityVoiceOrder;
    int m_nCount = 0;
    const CVerticalEventChunk* m_pEvent = nullptr;
};

// The tuplets of the chunk's staff that count it among their members.
std::vector<CLongChunkData*> FindTupletsOfChunk(const CDurationChunk& chunk);
// The beam of a chord or tablature chord; null for a rest or an unbeamed one.
IMemberSpanData* FindBeamOfChunk(const CDurationChunk& chunk);

} // namespace jx
