#include "Items/CVeBaseChunk.h"

namespace jx {

CVeBaseChunk::CVeBaseChunk(ScoreId id, std::uint32_t tag) : CMeasureChunk(id, tag) {}

std::int32_t& CVeBaseChunk::AccidentalCell(AccidentalTable& table, int diatonic)
{
    const int octave = ((diatonic / 7) % 11 + 11) % 11;
    const int step = (diatonic % 7 + 7) % 7;
    return table[static_cast<std::size_t>(octave)][static_cast<std::size_t>(step)];
}

void CVeBaseChunk::UpdateAccidentals(AccidentalTable& running)
{
    m_accidentalsBefore = running;
    m_accidentalsAfter = running;
}

} // namespace jx
