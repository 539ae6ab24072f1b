#include "Core/CScoreDocumentCore.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CVeBaseChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

namespace jx {

void CMeasure::UpdatePitches()
{
    std::int32_t keyTable[11][7] = {};
    if (m_pKeySignature)
        m_pKeySignature->GetAlterations(keyTable);
    AccidentalTable state{};
    for (std::size_t octave = 0; octave < state.size(); ++octave)
        for (std::size_t letter = 0; letter < state[octave].size(); ++letter)
            state[octave][letter] = keyTable[octave][letter];
    for (std::size_t i = 0; i < GetChunkCount(); ++i)
        if (auto* event = dynamic_cast<CVeBaseChunk*>(GetChunk(i)))
            event->UpdateAccidentals(state);
    if (CScore* score = GetScore())
        if (CScoreDocumentCore* document = score->GetDocument())
            document->GetMidiLink().InvalidateMeasure(*this);
}

} // namespace jx
