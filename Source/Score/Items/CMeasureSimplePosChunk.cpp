#include "Items/CMeasureSimplePosChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/PitchWord.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"

namespace jx {

CMeasureSimplePosChunk::CMeasureSimplePosChunk(ScoreId id, std::uint32_t tag, std::int32_t pitch)
    : CMeasureChunk(id, tag), m_nPitch(pitch)
{
}

void CMeasureSimplePosChunk::Read(CLnfReader& reader)
{
    CMeasureChunk::Read(reader);
    m_nPitch = static_cast<std::int32_t>(AnchorPitchWord(reader.ReadU32()));
    if (reader.GetVersion() >= kLnfSimplePosHiddenVersion)
        SetHiddenFlag(reader.ReadU8() != 0);
}

void CMeasureSimplePosChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureChunk::WriteBody(writer, selectedOnly);
    writer.WriteU32(static_cast<std::uint32_t>(m_nPitch));
    writer.WriteU8(IsHidden() ? 1 : 0);
}

void CMeasureSimplePosChunk::SetPitch(CEditTransaction* transaction, std::int32_t pitch)
{
    IScorePathModel* score = RecordsHistory(transaction) ? GetPathModel(*transaction) : nullptr;
    if (!score) {
        m_nPitch = pitch;
        return;
    }
    transaction->Execute(std::make_unique<COpMeasureChunkSimplePosPitch>(*score, *this, pitch));
}

} // namespace jx
