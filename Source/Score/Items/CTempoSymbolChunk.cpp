/*
 * Handles tempo words such as Allegro: each has a kind, a tempo of its own and optionally a text
 * that replaces the standard symbol. The kind selects a row in one table, which supplies the tool,
 * the program option holding the default tempo, and the symbol's width. A stored tempo of 0 stands
 * for the score's default and is resolved in GetQuarterTempo. Edits run as operations when history
 * is recorded and are otherwise applied directly through SetTempo.
 */
#include "Items/CTempoSymbolChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CChunkBox.h"
#include "Items/IScoreDrawContext.h"
#include "Items/ScoreItemTools.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpDynamicsTempo.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>
#include <array>

namespace jx {

namespace {

// One row per kind. The width applies only while the word has no text of its own.
struct TempoWordRow {
    int tool;
    UINT option;
    int tempo;   // the option's default
    std::int32_t width;
};

// Row order is the kind order: TempoWordRowOf takes row kind - 1, and KindWord lists its words in
// the same sequence. Kinds are saved in files, so moving a row would change the meaning of
// existing scores. The last row's 0 makes "a tempo" fall back to the score's default tempo.
constexpr std::array<TempoWordRow, 9> kTempoWordRows = {{
    {16518, 1053, 60, 5},
    {16519, 1054, 70, 5},
    {16520, 1055, 80, 6},
    {16521, 1056, 90, 7},
    {16522, 1057, 120, 6},
    {16523, 1058, 110, 8},
    {16524, 1059, 180, 5},
    {16525, 1060, 210, 10},
    {16562, kOptionTempoWordATempo, 0, 6},
}};

int TempoWordKindLimited(int kind)
{
    // Every table lookup passes through here, so an out-of-range kind lands on the first or last
    // row, not outside the array.
    return std::clamp(kind, CTempoSymbolChunk::kFirstKind, CTempoSymbolChunk::kLastKind);
}

const TempoWordRow& TempoWordRowOf(int kind)
{
    return kTempoWordRows[static_cast<std::size_t>(TempoWordKindLimited(kind) - 1)];
}

bool TempoWordOwnTool(int tool)
{
    // Narrower than IsTempoItemTool: 16526 to 16528 are left out, the last being the metronome
    // mark's.
    return (tool >= 16518 && tool <= 16525) || tool == 16562;
}

} // namespace

CTempoSymbolChunk::CTempoSymbolChunk(ScoreId id, int kind)
    : CSimpleMeasureChunk(id, kTag, kSimpleSymbolAbovePitch)
{
    // The kind has to be set first, as both the default tempo and the width are looked up from it.
    m_nKind = static_cast<std::uint16_t>(TempoWordKindLimited(kind));
    m_nTempo = DefaultTempo(m_nKind);
    UpdateWidth();
}

void CTempoSymbolChunk::Read(CLnfReader& reader)
{
    CSimpleMeasureChunk::Read(reader);
    // A kind from a file can be any number; it is limited at once, before other methods use it.
    m_nKind = static_cast<std::uint16_t>(TempoWordKindLimited(m_nKind));
    m_nTempo = reader.ReadU16();
    reader.ReadString(m_strText, kLnfEncodingUtf8);
    SetHiddenFlag(reader.ReadU8() != 0);
}

void CTempoSymbolChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CSimpleMeasureChunk::WriteBody(writer, selectedOnly);
    writer.WriteU16(static_cast<std::uint16_t>(m_nTempo));
    writer.WriteString(m_strText, kLnfEncodingUtf8);
    writer.WriteU8(IsHidden() ? 1 : 0);
}

bool CTempoSymbolChunk::SetTempo(int tempo)
{
    // The bounds are those of the u16 field in WriteBody. 0 is allowed and selects the score's
    // default.
    if (tempo < 0 || tempo > 0xFFFF)
        return false;
    m_nTempo = tempo;
    SyncTempoEvent(*this, *this);
    return true;
}

void CTempoSymbolChunk::ChangeTempo(CEditTransaction& transaction, int tempo)
{
    // Unlike the metronome mark's version, this opens no step of its own; the operation goes
    // straight to the transaction, so a caller wanting a named step has to Begin one.
    IScorePathModel* score = RecordsHistory(&transaction) ? GetPathModel(transaction) : nullptr;
    if (!score) {
        SetTempo(tempo);
        return;
    }
    transaction.Execute(std::make_unique<COpChangeTempo>(*score, *this, tempo));
}

const char* CTempoSymbolChunk::KindWord(int kind)
{
    static const char* const words[] = {"Lento", "Largo", "Adagio", "Andante", "Allegro", "Allegretto", "Presto",
                                        "Prestissimo", "a tempo"};
    // An unknown kind gives null here, whereas the table lookups limit it to a valid row.
    return kind >= kFirstKind && kind <= kLastKind ? words[kind - kFirstKind] : nullptr;
}

int CTempoSymbolChunk::DefaultTempo(int kind)
{
    const TempoWordRow& row = TempoWordRowOf(kind);
    // The program option overrides the table's tempo, and since it may hold any integer it is
    // brought into the stored range.
    return std::clamp(GetProgramInt(row.option, row.tempo), 0, 0xFFFF);
}

void CTempoSymbolChunk::SetUncommonNameRaw(const CString& text)
{
    m_strText = text;
    UpdateWidth();
}

void CTempoSymbolChunk::UpdateWidth()
{
    // Custom text counts its length, so "Vivace" gives 6; otherwise the row's width is used. It
    // depends on both text and kind and must be refreshed when either changes.
    m_nWidth = HasText() ? m_strText.GetLength() : TempoWordRowOf(m_nKind).width;
}

CTempoSymbolChunk* CTempoSymbolChunk::Insert(CEditTransaction& transaction, CMeasure& measure, int kind,
                                             std::int32_t position)
{
    const int limited = TempoWordKindLimited(kind);
    auto* word = dynamic_cast<CTempoSymbolChunk*>(CSimpleMeasureChunk::Insert(
        transaction, measure, kTag, static_cast<std::uint16_t>(limited), position));
    // Made through the tag table with kind 1's tempo: the kind's own follows.
    if (word && word->GetTempo() != DefaultTempo(limited))
        word->ChangeTempo(transaction, DefaultTempo(limited));
    return word;
}

int CTempoSymbolChunk::GetQuarterTempo() const
{
    // A tempo of 0 is resolved in two stages, the score's default and then the fixed fallback, so
    // callers don't receive 0.
    if (m_nTempo != 0)
        return m_nTempo;
    const CMeasure* measure = GetMeasure();
    const CScore* score = measure ? measure->GetScore() : nullptr;
    const int fallback = score ? score->GetDefaultQuarterTempo() : 0;
    return fallback > 0 ? fallback : kFallbackQuarterTempo;
}

void CTempoSymbolChunk::SetQuarterTempo(CEditTransaction& transaction, int quarterTempo)
{
    ChangeTempo(transaction, quarterTempo);
}

void CTempoSymbolChunk::SetTempoTime(CEditTransaction& transaction, CSystem* scoreSystem, int time)
{
    MoveTempoItemToTime(*this, transaction, scoreSystem, time);
}

bool CTempoSymbolChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    CMeasure* measure = GetMeasure();
    IScorePathModel* score = GetPathModel(transaction);
    if (!measure || !score)
        return false;
    transaction.Begin(kIdsDeleteSymbol);
    // These operations matter only for undo, which runs backwards: the word is made again first,
    // then visibility, text, tempo and pitch get their old values. They must therefore precede the
    // deletion, and are skipped when there is no history.
    if (transaction.GetHistory()) {
        SetPitch(&transaction, m_nPitch);
        transaction.Execute(std::make_unique<COpChangeTempo>(*score, *this, m_nTempo));
        transaction.Execute(std::make_unique<COpMeasureChunkSetUncommonName>(*score, *this, CString()));
        transaction.Begin(kIdsChangeChunkVisibility);
        transaction.Execute(std::make_unique<COpHideChunk>(*score, *this, false));
        transaction.End();
    }
    // The result is held back so that the step is closed whether or not the deletion worked.
    const bool deleted = transaction.Execute(std::make_unique<COpSimpleMeasureChunkDel>(*score, *this));
    transaction.End();
    return deleted;
}

void CTempoSymbolChunk::PasteInto(CMeasure& target, CEditTransaction& transaction,
                                  CPasteAssociationsMap& associations, const PasteOptions*, std::int32_t offset)
{
    auto* pasted = dynamic_cast<CTempoSymbolChunk*>(
        CSimpleMeasureChunk::Insert(transaction, target, kTag, m_nKind, GetPosition() + offset));
    if (!pasted)
        return;
    // Files the copy under the source's id, so the rest of the paste can find it.
    associations.Add(GetObjectId(), pasted);
    pasted->SetPitch(&transaction, m_nPitch);
    pasted->SetUncommonName(transaction, m_strText);
    // The insertion gave the copy its kind's default tempo; this carries over the source's own, so
    // an Allegro set to 132 stays at 132.
    pasted->ChangeTempo(transaction, m_nTempo);
}

void CTempoSymbolChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    context.BeginItemDraw(flags, -1);
    // Custom text takes the place of the standard symbol; the two are never drawn together.
    if (HasText())
        context.DrawSymbolText(box.anchorX, m_nPitch, m_strText);
    else
        context.DrawTempoWordSymbol(box.anchorX, m_nPitch, m_nKind);
    context.EndItemDraw();
}

int CTempoSymbolChunk::GetToolId(CChunkBox*)
{
    // The reverse of insertion: the word reports the tool of its kind's row.
    return TempoWordRowOf(m_nKind).tool;
}

bool CTempoSymbolChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    return ItemAcceptsTool(mode, tool, extra, TempoWordOwnTool(tool), false);
}

} // namespace jx
