/*
 * Keeps a gradual tempo change as one data object per line, with a kind, a begin and an end
 * percentage and an optional text of its own. Two end markers in measures fix where the line
 * stands, and its pieces are rebuilt from them; a piece lays out a box and draws the word. Changes
 * to the percentages go through an undoable operation while a transaction step is open and a score
 * is reachable, and otherwise straight into the fields.
 */
#include "Items/CAccelerandoChunkData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CChunkBox.h"
#include "Items/CLongChunkEnd.h"
#include "Items/IScoreDrawContext.h"
#include "Items/ScoreItemTools.h"
#include "Items/SpanLinePitch.h"
#include "Items/SpanLinePreferences.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Operations/COpSpanLineValues.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {

// The first three go to transaction.Begin for the step being made; the tool ids are what a piece
// reports in GetToolId and compares in AcceptsTool.
constexpr UINT kIdsAccelerandoProperties = 44108;
constexpr UINT kIdsDeleteAccelerando = 44059;
constexpr UINT kIdsDeleteDecelerando = 44061;
constexpr int kToolRitenuto = 16526;
constexpr int kToolAccelerando = 16527;
constexpr int kToolDecelerando = 16552;

struct AccelerandoKindRow {
    std::int32_t kind;
    const char* word;
    UINT beginOption;
    std::int32_t beginDefault;
    UINT endOption;
    std::int32_t endDefault;
};

// With these defaults and a tempo of 80 in force, an accelerando ends at 120, a decelerando at 28
// and a ritenuto at 40. The first row also serves kinds the table does not list.
constexpr AccelerandoKindRow kAccelerandoKindRows[] = {
    {CAccelerandoChunkData::kindAccelerando, "accel.", 1047, 100, 1048, 150},
    {CAccelerandoChunkData::kindDecelerando, "decel.", 1049, 100, 1050, 35},
    {CAccelerandoChunkData::kindRitenuto, "rit.", 1051, 100, 1052, 50},
};

const AccelerandoKindRow& AccelerandoRowOf(std::int32_t kind)
{
    for (const AccelerandoKindRow& row : kAccelerandoKindRows)
        if (row.kind == kind)
            return row;
    return kAccelerandoKindRows[0];
}

} // namespace

CAccelerandoChunkData::CAccelerandoChunkData(ScoreId id, std::int32_t kind) : CTempoChunkData(kTag, id, kind) {}


// Unlike AccelerandoRowOf, which falls back on the first row, this answers null for an unknown
// kind, so callers have to test the result.
const char* CAccelerandoChunkData::KindWord(std::int32_t kind)
{
    switch (kind) {
    case 3: return "accel.";
    case 4: return "decel.";
    case 9: return "rit.";
    default: return nullptr;
    }
}

std::int32_t CAccelerandoChunkData::ValidKind(std::int32_t kind)
{
    return kind == kindDecelerando || kind == kindRitenuto ? kind : kindAccelerando;
}

std::int32_t CAccelerandoChunkData::DefaultBeginTempo(std::int32_t kind)
{
    const AccelerandoKindRow& row = AccelerandoRowOf(ValidKind(kind));
    return SpanLinePreference(row.beginOption, row.beginDefault);
}

std::int32_t CAccelerandoChunkData::DefaultEndTempo(std::int32_t kind)
{
    const AccelerandoKindRow& row = AccelerandoRowOf(ValidKind(kind));
    return SpanLinePreference(row.endOption, row.endDefault);
}

// A negative field means that no value was set, and the preference is then looked up on each call;
// 0 counts as a set value.
std::int32_t CAccelerandoChunkData::GetBeginTempo() const
{
    return m_nBeginTempo >= 0 ? m_nBeginTempo : DefaultBeginTempo(GetSubtype());
}

std::int32_t CAccelerandoChunkData::GetEndTempo() const
{
    return m_nEndTempo >= 0 ? m_nEndTempo : DefaultEndTempo(GetSubtype());
}

CAccelerandoChunkData* CAccelerandoChunkData::Insert(CEditTransaction& transaction, CMeasure& beginMeasure,
                                                     std::int32_t beginPosition, CMeasure& endMeasure,
                                                     std::int32_t endPosition, std::int32_t kind)
{
    CStaff* staff = beginMeasure.GetStaff();
    // No line exists yet, so the score is reached through the begin measure's staff; without a
    // staff or a score nothing is created.
    IScorePathModel* score = transaction.PathScore(staff && staff->GetPart() ? staff->GetPart()->GetScore() : nullptr);
    if (!staff || !score)
        return nullptr;
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, *staff, kTag, id, ValidKind(kind)));
    // The operation puts the new object on the staff, so it is found again by its id before its
    // values and markers can be given.
    auto* data = dynamic_cast<CAccelerandoChunkData*>(staff->FindLongChunkData(id));
    if (!data)
        return nullptr;
    // The preferences' values become the line's own.
    data->SetTempoRangeEx(transaction, data->GetBeginTempo(), data->GetEndTempo());
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkEndCreate>(*score, *data, beginMeasure, kBeginTag,
                                                                        transaction.NextId(), beginPosition));
    transaction.ExecuteOrApply(
        std::make_unique<COpLongChunkEndCreate>(*score, *data, endMeasure, kEndTag, transaction.NextId(), endPosition));
    return data;
}

IScorePathModel* CAccelerandoChunkData::GetHistoryModel(CEditTransaction& transaction) const
{
    // Null tells the callers to do without undo operations: it comes back when no step is open or
    // when PathScore yields no score.
    if (!transaction.IsStepOpen())
        return nullptr;
    const CPart* part = GetOwner() ? GetOwner()->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

void CAccelerandoChunkData::SetTempoRangeEx(CEditTransaction& transaction, std::int32_t begin, std::int32_t end)
{
    if (IScorePathModel* score = GetHistoryModel(transaction)) {
        transaction.Execute(std::make_unique<COpAccelBeginEndValues>(*score, *this, begin, end));
        return;
    }
    SetBeginTempo(begin);
    SetEndTempo(end);
}

void CAccelerandoChunkData::ChangeTempoRange(CEditTransaction& transaction, std::int32_t begin, std::int32_t end)
{
    // Opening the step first lets SetTempoRangeEx find it open and record the change for undo.
    transaction.Begin(kIdsAccelerandoProperties);
    SetTempoRangeEx(transaction, begin, end);
    transaction.End();
}

void CAccelerandoChunkData::RebuildChunks()
{
    RebuildFromMarkers();
    UpdateMembers();
    UpdateGeometry();
}

void CAccelerandoChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    members.insert(members.end(), GetPieces().begin(), GetPieces().end());
}

CChunk* CAccelerandoChunkData::GetFirstMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().front();
}

CChunk* CAccelerandoChunkData::GetLastMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().back();
}

std::unique_ptr<CLongChunk> CAccelerandoChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CAccelerandoChunk>(id, *this);
}

void CAccelerandoChunkData::CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source)
{
    // Each property is compared first, so an equal one adds no undo step. The percentages are
    // compared as resolved, so an unset value counts as the same when the preference equals the
    // source's value.
    if (GetBasePitch() != source.GetBasePitch())
        SetBasePitchEx(transaction, source.GetBasePitch());
    if (auto* line = dynamic_cast<CTempoChunkData*>(&source);
        line && (line->GetBeginTempo() != GetBeginTempo() || line->GetEndTempo() != GetEndTempo()))
        SetTempoRangeEx(transaction, line->GetBeginTempo(), line->GetEndTempo());
    if (GetUncommonName() != source.GetUncommonName())
        SetUncommonNameEx(transaction, source.GetUncommonName());
}

void CAccelerandoChunkData::Paste(CStaff& target, CEditTransaction& transaction,
                                  CPasteAssociationsMap& associations, const PasteOptions*, std::int32_t offset)
{
    PasteByMarkers(target, transaction, associations, offset);
}

bool CAccelerandoChunkData::Remove(CEditTransaction& transaction)
{
    // The step must open before GetHistoryModel is asked, which answers null without one. A
    // ritenuto is deleted under the decelerando's id.
    transaction.Begin(GetSubtype() == kindAccelerando ? kIdsDeleteAccelerando : kIdsDeleteDecelerando);
    IScorePathModel* score = GetHistoryModel(transaction);
    if (score) {
        // Undo makes the line anew and then gives back these properties.
        SetTempoRangeEx(transaction, GetBeginTempo(), GetEndTempo());
        SetBasePitchEx(transaction, GetBasePitch());
        if (IsHidden())
            transaction.Execute(std::make_unique<COpHideLongChunk>(*score, *this, false));
        SetUncommonNameEx(transaction, CString());
    }
    for (CLongChunkEnd* marker : {GetBeginMarker(), GetEndMarker()}) {
        // A marker that is missing or stands in no measure has nothing to be removed from.
        if (!marker || !marker->GetMeasure())
            continue;
        if (score)
            transaction.Execute(std::make_unique<COpLongChunkEndDel>(*score, *marker));
        else
            marker->GetMeasure()->RemoveChunk(*marker, true, nullptr);
    }
    // The data goes after its markers, and nothing of this object is touched after this call.
    const bool done = score ? transaction.Execute(std::make_unique<COpLongChunkDel>(*score, *this))
                            : DetachLongChunkData(this);
    transaction.End();
    return done;
}

void CAccelerandoChunkData::WriteBody(CLnfWriter& writer)
{
    CLongChunkData::WriteBody(writer);
    writer.WriteU32(static_cast<std::uint32_t>(GetBasePitch()));
    writer.WriteU16(static_cast<std::uint16_t>(GetSubtype()));
    // The getter resolves an unset percentage to the preference, so the file holds a plain number.
    // The limit prevents wrapping: 70000 is stored as 65535, where the bare cast would give 4464.
    writer.WriteU16(static_cast<std::uint16_t>(std::min<std::int32_t>(GetBeginTempo(), 0xFFFF)));
    writer.WriteU16(static_cast<std::uint16_t>(std::min<std::int32_t>(GetEndTempo(), 0xFFFF)));
    writer.WriteString(m_strText, kLnfEncodingUtf8);
}

void CAccelerandoChunkData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    SetBasePitch(static_cast<std::int32_t>(reader.ReadU32()));
    // The kind is kept as read, even an unknown one; such a line draws "accel." unless it has a
    // text of its own.
    SetSubtypeRaw(reader.ReadU16());
    // An unsigned read is never negative, so a loaded line no longer follows the preferences.
    m_nBeginTempo = reader.ReadU16();
    m_nEndTempo = reader.ReadU16();
    // Files before version 577 carry no text here, and reading one would eat into the data that
    // follows.
    if (reader.GetVersion() >= 577)
        reader.ReadString(m_strText, kLnfEncodingUtf8);
}

// ---- CAccelerandoChunk --------------------------------------------------------------------

CAccelerandoChunk::CAccelerandoChunk(ScoreId id, CAccelerandoChunkData& data)
    : CLongChunk(id, CAccelerandoChunkData::kPieceTag)
{
    SetDataLink(&data);
}

int CAccelerandoChunk::GetToolId(CChunkBox*)
{
    const std::int32_t kind = m_pSpanData ? m_pSpanData->GetSubtype() : CAccelerandoChunkData::kindAccelerando;
    if (kind == CAccelerandoChunkData::kindDecelerando)
        return kToolDecelerando;
    return kind == CAccelerandoChunkData::kindRitenuto ? kToolRitenuto : kToolAccelerando;
}

bool CAccelerandoChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    // The three tools count as the piece's own whatever its kind, so the ritenuto tool does so on
    // an accelerando too.
    const bool own = tool == kToolRitenuto || tool == kToolAccelerando || tool == kToolDecelerando;
    return ItemAcceptsTool(mode, tool, extra, own, false);
}

void CAccelerandoChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    // A piece without data asks for no box, and a negative index means the pool gave none; either
    // way nothing is laid out.
    const int index = m_pSpanData ? pool.Allocate() : -1;
    if (index < 0)
        return;
    const std::int32_t x = args.xOffset;
    const std::int32_t pitch = m_pSpanData->GetBasePitch();
    pool.GetAt(index).SetGeometry(this, x + GetStartX(), SpanLinePitchOffset(pitch, -256), x + GetEndX(),
                                  SpanLinePitchOffset(pitch, 512), x + GetStartX());
    boxes.push_back(index);
}

void CAccelerandoChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    // A line broken into several pieces shows its word once, on the first.
    if (!m_pSpanData || !IsFirstPiece())
        return;
    if (m_pSpanData->IsSelected())
        flags |= 1u;
    CString text = m_pSpanData->GetUncommonName();
    if (text.IsEmpty())
        text = AccelerandoRowOf(m_pSpanData->GetSubtype()).word;
    context.BeginItemDraw(flags, -1);
    context.DrawSymbolText(box.anchorX, m_pSpanData->GetBasePitch(), text);
    context.EndItemDraw();
}

} // namespace jx
