// Undo steps on a vertical event: one lyric line, the grace kind, and the
// order of the voice slots.
#pragma once

#include "Items/CLyricLine.h"
#include "Operations/COpMeasureChunk.h"

#include <array>

namespace jx {

class CVerticalEventChunk;

// Line k of the event becomes the given line; the inverse sets the old one.
class COpVeLyric : public COpMeasureChunkAtom {
public:
    COpVeLyric(IScorePathModel& score, CVerticalEventChunk& event, std::size_t k, const CLyricLine& line);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpVeLyric() = default;
    std::size_t m_nLine = 0;
    CLyricLine m_oldLine;
    CLyricLine m_newLine;
};

class COpVeGrace : public COpMeasureChunkAtom {
public:
    COpVeGrace(IScorePathModel& score, CVerticalEventChunk& event, std::uint8_t grace);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpVeGrace() = default;
    std::uint8_t m_nOldGrace = 0;
    std::uint8_t m_nNewGrace = 0;
};

// Slot i receives the item of old slot order[i]; the inverse permutation
// takes it back.
class COpVeReorderVoices : public COpMeasureChunkAtom {
public:
    COpVeReorderVoices(IScorePathModel& score, CVerticalEventChunk& event, const std::array<int, 4>& order);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpVeReorderVoices() = default;
    std::array<int, 4> m_order{0, 1, 2, 3};
};

} // namespace jx
