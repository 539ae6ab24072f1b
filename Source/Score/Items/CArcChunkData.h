// Slurs and ties are drawn as one cubic curve each: the arc data keeps its
// four control points, the arc piece is the base of their pieces.
//   point 0: y = pitch word of the curve's start (x unused)
//   point 1: x = distance from the start to the first inner point, y = its
//            pitch-word offset from point 0's y (negative: below)
//   point 2: x = distance back from the end to the second inner point,
//            y = its offset from point 3's y
//   point 3: x = total length of the pieces, y = pitch word of the end
#pragma once

#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"

#include <array>

namespace jx {

struct ArcPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ArcPoint&) const = default;
};

// The four points of a curve as drawn: x in page units, y as pitch words.
struct ArcCurve {
    std::array<std::int32_t, 4> x{};
    std::array<std::int32_t, 4> y{};
};

constexpr UINT kIdsSlurProperties = 44105;

class CArcChunk : public CLongChunk {
public:
    using CLongChunk::CLongChunk;
};

class CArcChunkData : public CLongChunkData {
public:
    CArcChunkData(std::uint32_t tag, ScoreId id);

    const ArcPoint& GetPoint(int index) const { return m_points[static_cast<std::size_t>(index & 3)]; }
    // Raw: what COpArcChangePoint stores.
    void SetPoint(int index, const ArcPoint& point) { m_points[static_cast<std::size_t>(index & 3)] = point; }
    // Point 0's y for the start, else point 3's y.
    std::int32_t GetEndPitch(bool start) const { return GetPoint(start ? 0 : 3).y; }

    // Each an undoable point change in the open step (at once without one).
    void ChangePoint(CEditTransaction& transaction, int index, const ArcPoint& point);
    void SetEndPitchEx(CEditTransaction& transaction, bool start, std::int32_t pitch);
    void SetCurveSide(CEditTransaction& transaction, bool above);
    // Inner heights fitted to the slope between the ends.
    void NormalizeCurve(CEditTransaction& transaction);

    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer) override;

protected:
    // The points recorded with their current values, so that undo of a
    // removal, which makes the arc anew, gives them back.
    void RecordPoints(CEditTransaction& transaction);

private:
    std::array<ArcPoint, 4> m_points{};
};

} // namespace jx
