// Everything a score item's drawing goes through. The score layout and
// rendering implement it over a device context; tests record through it.
#pragma once

namespace jx {

class CChunkBox;
class CMeasureStrip;

class IScoreDrawContext {
public:
    virtual ~IScoreDrawContext() = default;

    // The measure strip whose coordinates drawing uses; null when none.
    virtual CMeasureStrip* GetCurrentStrip() const = 0;
    virtual void SetCurrentStrip(CMeasureStrip* strip) = 0;
    // Whether any of the box lies inside the area being drawn.
    virtual bool IsBoxVisible(const CChunkBox& box) const = 0;
};

// Draw flags handed to CChunk::Draw.
enum ChunkDrawFlags : unsigned {
    chunkDrawSelected = 0x1,
    chunkDrawHighlighted = 0x2,
    chunkDrawOnStrip = 0x8,   // the box lies in the strip being drawn
    chunkDrawHidden = 0x10,
};

} // namespace jx
