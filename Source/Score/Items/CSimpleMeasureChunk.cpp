#include "Items/CSimpleMeasureChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"

namespace jx {

CSimpleMeasureChunk::CSimpleMeasureChunk(ScoreId id, std::uint32_t tag, std::int32_t pitch)
    : CMeasureSimplePosChunk(id, tag, pitch)
{
}

void CSimpleMeasureChunk::Read(CLnfReader& reader)
{
    CMeasureSimplePosChunk::Read(reader);
    m_nKind = reader.ReadU16();
}

void CSimpleMeasureChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureSimplePosChunk::WriteBody(writer, selectedOnly);
    writer.WriteU16(m_nKind);
}

void CSimpleMeasureChunk::AfterLoad()
{
    UpdateWidth();
}

bool CSimpleMeasureChunk::IsSimpleMeasureChunk() const
{
    return true;
}

} // namespace jx
