#include "Items/CLongChunk.h"

#include "Items/CLongChunkData.h"

namespace jx {

CLongChunk::CLongChunk(ScoreId id, std::uint32_t tag) : CMeasureChunk(id, tag)
{
    SetPositionRaw(kPiecePosition);
}

CLongChunk::~CLongChunk()
{
    if (m_pSpanData)
        m_pSpanData->ForgetPiece(*this);
}

CLongChunkData* CLongChunk::GetData() const
{
    return m_pSpanData;
}

CLongChunkData* CLongChunk::GetSpanData() const
{
    return m_pSpanData;
}

bool CLongChunk::IsFirstPiece() const
{
    return m_pSpanData && !m_pSpanData->GetPieces().empty() && m_pSpanData->GetPieces().front() == this;
}

bool CLongChunk::IsLastPiece() const
{
    return m_pSpanData && !m_pSpanData->GetPieces().empty() && m_pSpanData->GetPieces().back() == this;
}

std::int32_t CLongChunk::GetHandlePitch() const
{
    return 0;
}

void CLongChunk::SetExtent(std::int32_t startX, std::int32_t endX)
{
    m_nStartX = startX;
    m_nEndX = endX;
}

void CLongChunk::SetLengths(std::int32_t before, std::int32_t after)
{
    m_nLengthBefore = before;
    m_nLengthAfter = after;
}

std::int32_t CLongChunk::GetStartOffsetIfFirst(std::int32_t size) const
{
    return IsFirstPiece() ? m_pSpanData->GetStartOffset(size) : 0;
}

std::int32_t CLongChunk::GetEndOffsetIfLast(std::int32_t size) const
{
    return IsLastPiece() ? m_pSpanData->GetEndOffset(size) : 0;
}

std::int32_t CLongChunk::GetReachBefore(std::int32_t size) const
{
    if (IsFirstPiece() || !m_pSpanData)
        return m_nLengthBefore;
    return m_nLengthBefore - m_pSpanData->GetStartOffset(size);
}

std::int32_t CLongChunk::GetReachAfter(std::int32_t size) const
{
    if (IsLastPiece() || !m_pSpanData)
        return m_nLengthAfter;
    return m_nLengthAfter + m_pSpanData->GetEndOffset(size);
}

bool CLongChunk::IsHidden() const
{
    return m_pSpanData ? m_pSpanData->IsHidden() : CMeasureChunk::IsHidden();
}

void CLongChunk::SetHiddenFlag(bool hidden)
{
    if (m_pSpanData)
        m_pSpanData->SetHidden(hidden);
}

void CLongChunk::SetVoice(CEditTransaction& transaction, int voice)
{
    if (m_pSpanData)
        m_pSpanData->SetVoiceEx(transaction, voice);
}

bool CLongChunk::IsLongChunk() const
{
    return true;
}

void CLongChunk::Read(CLnfReader&) {}

void CLongChunk::Write(CLnfWriter&, bool) {}

ScoreId CLongChunk::GetId() const
{
    return m_pSpanData ? m_pSpanData->GetObjectId() : GetObjectId();
}

bool CLongChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    return m_pSpanData && m_pSpanData->Remove(transaction);
}

} // namespace jx
