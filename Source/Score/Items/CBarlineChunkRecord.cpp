/*
 * Stores barlines and their jump signs as binary records and reads them back. Reading puts the ids
 * of linked objects into the reference rows, while writing takes them from the live pointers, with
 * kNoScoreId for a null one. InitReferenceRows has to run before Read, which fills the fixed slots
 * by index. The fields carry no names, so Read and WriteBody must keep the same order and widths.
 */
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CBarlineChunk.h"
#include "Items/CJumpChunk.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"

namespace jx {

namespace {

// Files before this version keep no repeat count: they play a section twice.
constexpr std::uint16_t kBarlineRepeatCountVersion = 518;

} // namespace

void CBarlineChunk::InitReferenceRows()
{
    CChunk::InitReferenceRows();
    // Row 0 holds the left and the right column, row 1 the part. Row 2, the jump signs, is sized
    // by ReadIdList.
    m_referenceRows[0].assign(2, kNoScoreId);
    m_referenceRows[1].assign(1, kNoScoreId);
}

void CBarlineChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    m_nKind = static_cast<std::int32_t>(reader.ReadU32());
    m_referenceRows[0][0] = reader.ReadU32();
    m_referenceRows[0][1] = reader.ReadU32();
    m_referenceRows[1][0] = reader.ReadU32();
    reader.ReadIdList(m_referenceRows[2]);
    m_nEndingNumbers = reader.ReadU32();
    m_bEndsEnding = reader.ReadU8() != 0 ? 1 : 0;
    // In an older file the break mode follows directly. Reading the count there regardless would
    // shift every later field by one byte.
    if (reader.GetVersion() >= kBarlineRepeatCountVersion)
        m_nRepeatCount = reader.ReadU8();
    m_nBreakMode = reader.ReadU8();
    SetHiddenFlag(reader.ReadU8() != 0);
}

void CBarlineChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    writer.WriteU32(static_cast<std::uint32_t>(m_nKind));
    writer.WriteU32(m_pLeft ? m_pLeft->GetObjectId() : kNoScoreId);
    writer.WriteU32(m_pRight ? m_pRight->GetObjectId() : kNoScoreId);
    writer.WriteU32(m_pPart ? m_pPart->GetObjectId() : kNoScoreId);
    std::vector<ScoreId> jumps;
    // A selected-only write names just the signs marked for copying; WriteChildren passes the same
    // flag on for their records.
    for (const auto& jump : m_jumps)
        if (!selectedOnly || jump->IsCopyMarked())
            jumps.push_back(jump->GetObjectId());
    writer.WriteIdList(jumps);
    writer.WriteU32(m_nEndingNumbers);
    writer.WriteU8(m_bEndsEnding);
    writer.WriteU8(static_cast<std::uint8_t>(m_nRepeatCount));
    writer.WriteU8(static_cast<std::uint8_t>(m_nBreakMode));
    writer.WriteU8(IsHidden() ? 1 : 0);
}

void CBarlineChunk::WriteChildren(CLnfWriter& writer, bool selectedOnly)
{
    for (auto& jump : m_jumps)
        WriteChild(writer, *jump, selectedOnly);
}

void CJumpChunk::InitReferenceRows()
{
    CChunk::InitReferenceRows();
    // The single slot is for the barline that the sign stands on.
    m_referenceRows[0].assign(1, kNoScoreId);
}

void CJumpChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    // One byte here, where the barline's kind takes four.
    m_nKind = reader.ReadU8();
    m_referenceRows[0][0] = reader.ReadU32();
    m_nOffsetX = reader.ReadI32();
    m_nPitch = reader.ReadI32();
    // Layout adds both to the sign's place and size.
    reader.CheckValue(m_nOffsetX, -kLnfMaxLength, kLnfMaxLength, "jump sign offset");
    reader.CheckValue(m_nPitch, -kLnfMaxPitchWord, kLnfMaxPitchWord, "jump sign pitch");
    SetHiddenFlag(reader.ReadU8() != 0);
}

void CJumpChunk::WriteBody(CLnfWriter& writer, bool)
{
    writer.WriteU8(static_cast<std::uint8_t>(m_nKind));
    writer.WriteU32(m_pBarline ? m_pBarline->GetObjectId() : kNoScoreId);
    writer.WriteI32(m_nOffsetX);
    writer.WriteI32(m_nPitch);
    writer.WriteU8(IsHidden() ? 1 : 0);
}

} // namespace jx
