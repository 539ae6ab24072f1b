/*
 * Changes a lyric line, the grace kind or the voice order of a vertical event, which each Do finds
 * again from the recorded path. Lyric and grace atoms undo by swapping the old and new values read
 * at construction; the voice order undoes by the inverse permutation and needs no old state.
 */
#include "Operations/COpVerticalEvent.h"

#include "Items/CVerticalEventChunk.h"

namespace jx {

COpVeLyric::COpVeLyric(IScorePathModel& score, CVerticalEventChunk& event, std::size_t k, const CLyricLine& line)
    : COpMeasureChunkAtom(score, event), m_nLine(k), m_oldLine(event.GetLyric(k)), m_newLine(line)
{
}

bool COpVeLyric::Do()
{
    auto* event = dynamic_cast<CVerticalEventChunk*>(ResolveChunk());
    if (!event)
        return false;
    event->SetLyric(m_newLine, m_nLine);
    return true;
}

std::unique_ptr<CAtomOperation> COpVeLyric::CreateAtomInverse() const
{
    std::unique_ptr<COpVeLyric> inverse(new COpVeLyric());
    CopyPathTo(*inverse);
    inverse->m_nLine = m_nLine;
    inverse->m_oldLine = m_newLine;
    inverse->m_newLine = m_oldLine;
    return inverse;
}

COpVeGrace::COpVeGrace(IScorePathModel& score, CVerticalEventChunk& event, std::uint8_t grace)
    : COpMeasureChunkAtom(score, event), m_nOldGrace(event.GetGrace()), m_nNewGrace(grace)
{
}

bool COpVeGrace::Do()
{
    auto* event = dynamic_cast<CVerticalEventChunk*>(ResolveChunk());
    // Codes above graceAppoggiatura are refused before the event is touched.
    if (!event || m_nNewGrace > graceAppoggiatura)
        return false;
    event->SetGraceRaw(m_nNewGrace);
    return true;
}

std::unique_ptr<CAtomOperation> COpVeGrace::CreateAtomInverse() const
{
    std::unique_ptr<COpVeGrace> inverse(new COpVeGrace());
    CopyPathTo(*inverse);
    inverse->m_nOldGrace = m_nNewGrace;
    inverse->m_nNewGrace = m_nOldGrace;
    return inverse;
}

COpVeReorderVoices::COpVeReorderVoices(IScorePathModel& score, CVerticalEventChunk& event,
                                       const std::array<int, 4>& order)
    : COpMeasureChunkAtom(score, event), m_order(order)
{
}

bool COpVeReorderVoices::Do()
{
    auto* event = dynamic_cast<CVerticalEventChunk*>(ResolveChunk());
    if (!event)
        return false;
    // The order must name each slot 0 to 3 exactly once; 0, 0, 1, 2 would use one voice twice and
    // lose slot 3.
    std::array<bool, 4> seen{};
    for (int from : m_order) {
        if (from < 0 || from >= 4 || seen[static_cast<std::size_t>(from)])
            return false;
        seen[static_cast<std::size_t>(from)] = true;
    }
    event->ReorderVoices(m_order);
    return true;
}

std::unique_ptr<CAtomOperation> COpVeReorderVoices::CreateAtomInverse() const
{
    std::unique_ptr<COpVeReorderVoices> inverse(new COpVeReorderVoices());
    CopyPathTo(*inverse);
    // Slot i took old slot order[i], so the way back sends i to place order[i]: the order 2, 0, 1,
    // 3 gives 1, 2, 0, 3.
    for (std::size_t i = 0; i < m_order.size(); ++i)
        inverse->m_order[static_cast<std::size_t>(m_order[i])] = static_cast<int>(i);
    return inverse;
}

} // namespace jx
