// One measure's piece of a beam ("bea~"): the beam's chords that lie in the
// measure, and for each of them how many beams it shares with its left and
// right neighbour. A leading and a trailing record stand for the neighbours
// in the pieces before and after, so that beams run on across the barline.
#pragma once

#include "Items/CLongChunk.h"

#include <cstdint>
#include <vector>

namespace jx {

class CBeamChunkData;
class CDurationChunk;

// The beams of one chord (or of the neighbour outside the piece).
struct BeamLevel {
    std::int32_t x = 0;       // page units from the measure's left edge
    std::int32_t left = 0;    // beams shared with the chord on the left
    std::int32_t right = 0;   // beams shared with the chord on the right
    std::int32_t count = 0;   // duration code - 4: one for an eighth
    bool halfBeamLeft = false;   // the chord's half-beam side is 0
};

class CBeamChunk : public CLongChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("bea~");
    // Drag handles of the two beam ends.
    static constexpr std::int32_t kStartHandleRole = 0;
    static constexpr std::int32_t kEndHandleRole = 1;

    CBeamChunk(ScoreId id, CBeamChunkData* data);
    // Clears its chords.
    ~CBeamChunk() override;

    CBeamChunkData* GetBeamData() const;
    const std::vector<CDurationChunk*>& GetStems() const { return m_stems; }
    void AddStem(CDurationChunk& chord);
    void RemoveStem(CDurationChunk& chord);
    void ClearStems();
    CDurationChunk* GetFirstStem() const { return m_stems.empty() ? nullptr : m_stems.front(); }
    CDurationChunk* GetLastStem() const { return m_stems.empty() ? nullptr : m_stems.back(); }
    // Leading record, one per chord, trailing record.
    const std::vector<BeamLevel>& GetLevels() const { return m_levels; }
    // The records from the chords and the neighbours outside the piece (null
    // when there is none); a chord whose extra beams would hang free gets a
    // hook on one side.
    void ComputeLevels(const CDurationChunk* before, const CDurationChunk* after);

    // ---- Measure item ---------------------------------------------------------------------------
    bool IsFirstPiece() const override;
    bool IsLastPiece() const override;
    std::int32_t GetHandlePitch() const override { return 0; }
    int GetVoice() const override { return -1; }
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;
    int GetToolId(CChunkBox*) override { return 0; }

private:
    std::vector<CDurationChunk*> m_stems;
    std::vector<BeamLevel> m_levels;
};

} // namespace jx
