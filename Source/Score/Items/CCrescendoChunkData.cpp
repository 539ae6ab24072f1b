/*
 * Implements a text line that marks a growing or fading dynamic: one data object holds the text
 * and the edits, and pieces lay it out and draw it. The data reaches the shared dynamic-line code
 * through one static table of tags. Pieces keep no copy of subtype, pitch, text or selection; they
 * ask the data each time. Property changes go through the Ex setters with the caller's
 * transaction, and the two kind-body methods must keep the same field order.
 */
#include "Items/CCrescendoChunkData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CChunkBox.h"
#include "Items/IScoreDrawContext.h"
#include "Items/SpanLinePitch.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Operations/COpSpanLineValues.h"

namespace jx {

namespace {
constexpr UINT kIdsDeleteCrescendo = 44063;
constexpr UINT kIdsDeleteDecrescendo = 44065;
} // namespace

const CCrescendoTypes& CCrescendoTypes::Get()
{
    static const CCrescendoTypes types;
    return types;
}

CCrescendoChunkData::CCrescendoChunkData(ScoreId id, std::int32_t subtype)
    : CRelativeDynamicChunkData(CCrescendoTypes::Get(), id, subtype, kBasePitch)
{
}

CCrescendoChunkData* CCrescendoChunkData::Insert(CEditTransaction& transaction, CMeasure& beginMeasure,
                                                 std::int32_t beginPosition, CMeasure& endMeasure,
                                                 std::int32_t endPosition, std::int32_t subtype)
{
    // The cast relies on the base building the object from the tag table passed here, so this must
    // stay the table that goes with this class.
    return static_cast<CCrescendoChunkData*>(CDynamicCommonChunkData::Insert(
        transaction, beginMeasure, beginPosition, endMeasure, endPosition, CCrescendoTypes::Get(), subtype));
}

std::unique_ptr<CLongChunk> CCrescendoChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CCrescendoChunk>(id, *this);
}

void CCrescendoChunkData::CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source)
{
    // Null when the source is another kind of long line; the pitch, voice and text are still taken
    // over then, and only the permill pair is skipped.
    auto* line = dynamic_cast<CRelativeDynamicChunkData*>(&source);
    if (GetBasePitch() != source.GetBasePitch())
        SetBasePitchEx(transaction, source.GetBasePitch());
    if (GetVoice() != source.GetVoice())
        SetVoiceEx(transaction, source.GetVoice());
    if (GetUncommonName() != source.GetUncommonName())
        SetUncommonNameEx(transaction, source.GetUncommonName());
    if (line && (line->GetBeginPermill() != GetBeginPermill() || line->GetEndPermill() != GetEndPermill()))
        SetPermillEx(transaction, line->GetBeginPermill(), line->GetEndPermill());
}

bool CCrescendoChunkData::Remove(CEditTransaction& transaction)
{
    // Begin and End bracket the property steps and the removal, so that they make up one step
    // named after the subtype.
    transaction.Begin(GetSubtype() == subtypeGrowing ? kIdsDeleteCrescendo : kIdsDeleteDecrescendo);
    IScorePathModel* score = GetHistoryModel(transaction);
    if (score) {
        // Back to a new line's properties, so that undo, which makes the line
        // anew, restores them through these steps.
        SetVoiceEx(transaction, -1);
        if (IsHidden())
            transaction.Execute(std::make_unique<COpHideLongChunk>(*score, *this, false));
        SetBasePitchEx(transaction, GetBasePitch());
        SetUncommonNameEx(transaction, CString());
        SetPermillEx(transaction, GetBeginPermill(), GetEndPermill());
    }
    // Comes last because the steps above take this object as their target. Without a score those
    // steps are skipped, but the removal still runs.
    const bool done = RemoveMarkersAndData(transaction, score);
    transaction.End();
    return done;
}

void CCrescendoChunkData::WriteKindBody(CLnfWriter& writer)
{
    WritePermill(writer);
    writer.WriteString(m_strText, kLnfEncodingUtf8);
}

void CCrescendoChunkData::ReadKindBody(CLnfReader& reader)
{
    ReadPermill(reader);
    // Older records hold no text. The string of a new object then stays empty, and Draw falls back
    // to the word for the subtype.
    if (reader.GetVersion() >= 577)
        reader.ReadString(m_strText, kLnfEncodingUtf8);
}

// ---- CCrescendoChunk ---------------------------------------------------------------------

int CCrescendoChunk::GetToolId(CChunkBox*)
{
    return GetSubtype() == CDynamicCommonChunkData::subtypeGrowing ? 16506 : 16507;
}

void CCrescendoChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const CDynamicCommonChunkData* data = GetDynamicData();
    const int index = data ? pool.Allocate() : -1;
    if (index < 0)
        return;
    const std::int32_t x = args.xOffset;
    const std::int32_t pitch = data->GetBasePitch();
    // The last argument is the anchor, the same x as the left edge, and Draw starts the text
    // there.
    pool.GetAt(index).SetGeometry(this, x + GetStartX(), SpanLinePitchOffset(pitch, -256),
                                  x + GetEndX() + GetEndOffsetIfLast(args.staffSpace), SpanLinePitchOffset(pitch, 512),
                                  x + GetStartX());
    boxes.push_back(index);
}

void CCrescendoChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    const CDynamicCommonChunkData* data = GetDynamicData();
    // A line split into several pieces shows its words once, on the first.
    if (!data || !IsFirstPiece())
        return;
    // Selection belongs to the whole line, so it is taken from the data and added to the caller's
    // flags.
    if (data->IsSelected())
        flags |= 1u;
    CString text = data->GetUncommonName();
    if (text.IsEmpty())
        text = GetSubtype() == CDynamicCommonChunkData::subtypeGrowing ? "crescendo" : "decrescendo";
    context.BeginItemDraw(flags, -1);
    context.DrawSymbolText(box.anchorX, data->GetBasePitch(), text);
    context.EndItemDraw();
}

} // namespace jx
