// The program change item: the one MIDI event item shown in the score.
#include "Items/CChunkBox.h"
#include "Items/CMidiChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Skeleton/CMeasure.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"

namespace jx {

namespace {
// Voices 2 and 3 show their changes lower than voices 0 and 1.
bool ProgramChangeShownLow(int voice)
{
    return voice == 2 || voice == 3;
}
} // namespace

void CProgramChangeChunk::SetProgram(CEditTransaction& transaction, int program)
{
    // Only the low byte is kept, so 256 becomes 0. Comparing after the mask avoids a change step
    // when the stored value would stay the same.
    const int byte = program & 0xFF;
    if (byte != m_data.param1)
        ApplyChanged(transaction, [byte](MidiChunkData& data) { data.param1 = byte; });
}

CProgramChangeChunk* CProgramChangeChunk::Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                                 std::int32_t time, int voice, int program)
{
    MidiChunkData data;
    data.kind = kTag;
    data.time = time;
    data.voice = voice;
    data.param1 = program & 0xFF;
    // The result is null when the insertion yields nothing or an object of another class.
    return dynamic_cast<CProgramChangeChunk*>(
        InsertWithData(transaction, measure, id, data));
}

void CProgramChangeChunk::ReadKindFields(CLnfReader& reader)
{
    // Exactly one byte, matching WriteKindFields; the two must change together or the fields after
    // it are read from the wrong place.
    m_data.param1 = reader.ReadU8();
}

void CProgramChangeChunk::WriteKindFields(CLnfWriter& writer)
{
    writer.WriteU8(static_cast<std::uint8_t>(m_data.param1));
}

void CProgramChangeChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const int index = pool.Allocate();
    // A negative index means the pool gave no box, and the item then adds nothing to the list.
    if (index < 0)
        return;
    const std::int32_t x = args.xOffset + GetPageX();
    const std::int32_t s = args.staffSpace;
    // Both are pitch words on the own staff: step 0x7FFD lies three steps below the bottom line,
    // 0x800D thirteen above it. The box reaches 512, or two steps, down from there and is one
    // staff space wide around x.
    const std::int32_t word = ProgramChangeShownLow(m_data.voice) ? 0x87ffd00 : 0x8800d00;
    pool.GetAt(index).SetGeometry(this, x - s / 2, word - 512, x + s / 2, word, x);
    boxes.push_back(index);
}

void CProgramChangeChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    context.BeginItemDraw(flags, m_data.voice);
    // These words lie one step under the box's top edge, halfway down its height, so they must
    // move along with those in Layout.
    context.DrawInstrumentChange(box.anchorX, ProgramChangeShownLow(m_data.voice) ? 0x87ffc00 : 0x8800c00);
    context.EndItemDraw();
}

bool CProgramChangeChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned)
{
    // Mode 0x40 takes only tool 0 and the item's own tool; the two modes below take any tool.
    if ((mode & 0x40u) && (tool == 0 || tool == kToolId))
        return true;
    return (mode & 0x100u) || (mode & 0x100000u);
}

} // namespace jx
