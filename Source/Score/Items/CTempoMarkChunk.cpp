/*
 * Keeps a metronome mark's beat unit, dots and rate, and converts between that rate and quarters
 * per minute. Edits go through ChangeTempo, which runs an undoable operation when the transaction
 * leads to a score and otherwise calls SetTempo directly. SetTempo checks the values, stores them
 * and then updates the MIDI tempo event. The layout box and the tool test for tempo items are
 * defined here too, and the rubato mark shares the box.
 */
#include "Items/CTempoMarkChunk.h"

#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/IScoreDrawContext.h"
#include "Items/MeasureItemInsert.h"
#include "Items/ScoreItemTools.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

CTempoMarkChunk::CTempoMarkChunk(ScoreId id)
    : CMeasureSimplePosChunk(id, kTag, 0x08800C00)
{
}

void CTempoMarkChunk::Read(CLnfReader& reader)
{
    // The fields must be read in exactly the order WriteBody writes them, the base class's first.
    CMeasureSimplePosChunk::Read(reader);
    const int beatUnit = reader.ReadU8();
    const int dots = reader.ReadU8();
    const int rate = reader.ReadU16();
    SetHiddenFlag(reader.ReadU8() != 0);
    // The version test comes first so that an older file, which has no such byte, has none
    // consumed; reading one there would shift everything that follows.
    const bool shown = reader.GetVersion() < kLnfTempoMarkShownVersion || reader.ReadU8() != 0;
    // Both are divided by when the tempo is worked out.
    if (!IsUsableBeatUnit(beatUnit) || rate == 0) {
        CString detail;
        detail.Format("metronome mark of beat unit %d at %d per minute", beatUnit, rate);
        ThrowLnfFormatException(CLnfFormatException::badValue, detail);
    }
    // Reached only with usable values; a damaged record throws before m_values is touched.
    m_values = {beatUnit, dots, rate, shown};
}

void CTempoMarkChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureSimplePosChunk::WriteBody(writer, selectedOnly);
    // The narrowing casts lose nothing for values SetTempo accepted: it limits dots to 255 and the
    // rate to 0xFFFF, the sizes of these fields.
    writer.WriteU8(static_cast<std::uint8_t>(m_values.beatUnit));
    writer.WriteU8(static_cast<std::uint8_t>(m_values.dots));
    writer.WriteU16(static_cast<std::uint16_t>(m_values.beatsPerMinute));
    writer.WriteU8(IsHidden() ? 1 : 0);
    writer.WriteU8(m_values.shown ? 1 : 0);
}

void CTempoMarkChunk::GetTempo(int& beatUnit, int& dots, int& beatsPerMinute) const
{
    beatUnit = m_values.beatUnit;
    dots = m_values.dots;
    beatsPerMinute = m_values.beatsPerMinute;
}

bool CTempoMarkChunk::SetTempo(int beatUnit, int dots, int beatsPerMinute, bool shown)
{
    // Everything is checked before anything is stored, so a refused call leaves the old tempo and
    // its MIDI event as they were.
    if (!IsUsableBeatUnit(beatUnit) || dots < 0 || dots > 255 || beatsPerMinute < 1 || beatsPerMinute > 0xFFFF)
        return false;
    m_values = {beatUnit, dots, beatsPerMinute, shown};
    SyncTempoEvent(*this, *this);
    return true;
}

void CTempoMarkChunk::ChangeTempo(CEditTransaction& transaction, int beatUnit, int dots, int beatsPerMinute)
{
    // Without a score there is nothing to record against: the values are set at once, outside any
    // undo step.
    IScorePathModel* score = GetPathModel(transaction);
    if (!score) {
        SetTempo(beatUnit, dots, beatsPerMinute, m_values.shown);
        return;
    }
    transaction.Begin(kIdsTempoMarkProperties);
    transaction.Execute(std::make_unique<COpTempoMarkData>(
        *score, *this, TempoMarkValues{beatUnit, dots, beatsPerMinute, m_values.shown}));
    transaction.End();
}

CTempoMarkChunk* CTempoMarkChunk::Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position,
                                         ScoreId id)
{
    return dynamic_cast<CTempoMarkChunk*>(InsertMeasureItem(transaction, measure, kTag, position, id, 0));
}

int CTempoMarkChunk::GetQuarterTempo() const
{
    // Scales the rate by the beat's length in quarters and drops the fraction: a dotted quarter at
    // 60 gives 60 * 1.5 = 90.
    return static_cast<int>(m_values.beatsPerMinute * NoteValueDuration(m_values.beatUnit, m_values.dots) /
                            kTempoQuarterUnits);
}

void CTempoMarkChunk::SetQuarterTempo(CEditTransaction& transaction, int quarterTempo)
{
    const std::int64_t length = NoteValueDuration(m_values.beatUnit, m_values.dots);
    // The length is the divisor below, so it must be positive.
    if (quarterTempo <= 0 || length <= 0)
        return;
    // The inverse of GetQuarterTempo, also truncated: 100 quarters on a dotted quarter become a
    // rate of 66. The clamp keeps the result within what SetTempo accepts.
    const std::int64_t rate = std::clamp<std::int64_t>(quarterTempo * kTempoQuarterUnits / length, 1, 0xFFFF);
    ChangeTempo(transaction, m_values.beatUnit, m_values.dots, static_cast<int>(rate));
}

void CTempoMarkChunk::SetTempoTime(CEditTransaction& transaction, CSystem* scoreSystem, int time)
{
    MoveTempoItemToTime(*this, transaction, scoreSystem, time);
}

bool CTempoMarkChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    transaction.Begin(kIdsRemoveTempoMark);
    // Recorded with the values it has, so that undo gives them back to the
    // mark made again.
    ChangeTempo(transaction, m_values.beatUnit, m_values.dots, m_values.beatsPerMinute);
    // Has to follow ChangeTempo, since the values must be recorded while the mark still exists.
    // Both fall inside the outer Begin and End.
    CMeasureSimplePosChunk::Delete(transaction, box);
    transaction.End();
    return true;
}

void LayoutTempoItem(CMeasureChunk& item, std::int32_t pitch, CChunkBoxPool& pool, const ChunkLayoutArgs& args,
                     std::vector<int>& boxes)
{
    const int index = pool.Allocate();
    // A negative index means the pool gave no box; the item is then left out of this layout.
    if (index < 0)
        return;
    const std::int32_t x = args.xOffset + item.GetPageX();
    const std::int32_t s = args.staffSpace;
    // With a staff space of 10 and x = 100 the box runs from 95 to 180, while x itself is passed
    // on as the last argument.
    pool.GetAt(index).SetGeometry(&item, x - s / 2, pitch, x + 8 * s, pitch + 1536, x);
    boxes.push_back(index);
}

bool IsTempoItemTool(int tool)
{
    // Wider than the tempo word's own test: this range also takes in 16528, the metronome mark's
    // tool.
    return (tool >= 16518 && tool <= 16528) || tool == 16562;
}

void CTempoMarkChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    if (m_values.shown)
        LayoutTempoItem(*this, m_nPitch, pool, args, boxes);
}

void CTempoMarkChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    context.BeginItemDraw(flags, -1);
    // The horizontal place comes from the box, the pitch from the mark itself.
    context.DrawMetronome(box.anchorX, m_nPitch, m_values.beatUnit, m_values.dots, m_values.beatsPerMinute);
    context.EndItemDraw();
}

int CTempoMarkChunk::GetToolId(CChunkBox*)
{
    return kToolId;
}

bool CTempoMarkChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    return ItemAcceptsTool(mode, tool, extra, IsTempoItemTool(tool), false);
}

} // namespace jx
