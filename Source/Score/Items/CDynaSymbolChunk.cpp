#include "Items/CDynaSymbolChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/IScoreMidiLink.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CChunkBox.h"
#include "Items/CNoteBaseChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Items/ScoreItemTools.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpDynamicsTempo.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <array>

namespace jx {

namespace {

struct DynamicKindRow {
    std::int32_t width;   // staff spaces; 0 keeps the width as it is
    int volume;           // default of the kind's volume option
    int tool;
};

// Kinds 0-2 are shown only through a custom text.
constexpr std::array<DynamicKindRow, CDynaSymbolChunk::kKindCount> kDynamicKindRows = {{
    {0, 0, 16513},   {0, 0, 16513},     {0, 0, 16513},     {3, 40, 16508},    {2, 50, 16509},   {1, 60, 16510},
    {3, 70, 16511},  {3, 80, 16512},    {1, 90, 16513},    {2, 100, 16514},   {2, 110, 16515},  {0, 110, 16513},
    {0, 110, 16513}, {4, 30, 16554},    {3, 120, 16555},   {2, 75, 16558},
}};

int DynamicKindClamped(int kind)
{
    return std::clamp(kind, 0, CDynaSymbolChunk::kKindCount - 1);
}

bool DynamicOwnTool(int tool)
{
    return (tool >= 16508 && tool <= 16515) || tool == 16554 || tool == 16555 || tool == 16558;
}

} // namespace

CDynaSymbolChunk::CDynaSymbolChunk(ScoreId id, int kind)
    : CSimpleMeasureChunk(id, kTag, kSimpleSymbolAbovePitch)
{
    m_nKind = static_cast<std::uint16_t>(DynamicKindClamped(kind));
    m_nVolume = DefaultVolume(m_nKind);
    UpdateWidth();
}

CDynaSymbolChunk::~CDynaSymbolChunk()
{
    // Each call takes the measure or event out of the list walked here.
    for (CMeasure* measure : std::vector<CMeasure*>(m_entering))
        measure->SetStartDynamicsLink(nullptr);
    for (CMeasure* measure : std::vector<CMeasure*>(m_leaving))
        measure->SetEndDynamicsLink(nullptr);
    for (CVerticalEventChunk* event : std::vector<CVerticalEventChunk*>(m_events))
        event->SetDynamics(nullptr);
}

void CDynaSymbolChunk::Read(CLnfReader& reader)
{
    CSimpleMeasureChunk::Read(reader);
    m_nKind = static_cast<std::uint16_t>(DynamicKindClamped(m_nKind));
    m_nVolume = reader.ReadU16();
    reader.ReadString(m_strText, kLnfEncodingUtf8);
}

void CDynaSymbolChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CSimpleMeasureChunk::WriteBody(writer, selectedOnly);
    writer.WriteU16(static_cast<std::uint16_t>(m_nVolume));
    writer.WriteString(m_strText, kLnfEncodingUtf8);
}

// ---- Volume --------------------------------------------------------------------------------------

void CDynaSymbolChunk::SetVolume(int volume)
{
    m_nVolume = volume;
    for (const std::vector<CMeasure*>* list : {&m_entering, &m_leaving})
        for (CMeasure* measure : *list)
            if (IScoreMidiLink* link = GetMidiLink(*measure))
                link->InvalidateMeasure(*measure);
}

void CDynaSymbolChunk::ChangeVolume(CEditTransaction& transaction, int volume)
{
    IScorePathModel* score = GetPathModel(transaction);
    if (!score) {
        SetVolume(volume);
        return;
    }
    transaction.Begin(kIdsDynamicSymbolProperties);
    transaction.Execute(std::make_unique<COpDynamicsSymbolVolume>(*score, *this, volume));
    transaction.End();
}

const char* CDynaSymbolChunk::KindText(int kind)
{
    static const char* const texts[] = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff", "sf", "sfz", "pppp", "ffff",
                                        "fp"};
    return kind >= 3 && kind <= 15 ? texts[kind - 3] : nullptr;
}

int CDynaSymbolChunk::DefaultVolume(int kind)
{
    const int clamped = DynamicKindClamped(kind);
    const UINT id = kOptionDynamicVolumeFirst + static_cast<UINT>(clamped);
    // A missing option would read as -1; the table's default stands in.
    return GetProgramPrefInt(id, kDynamicKindRows[static_cast<std::size_t>(clamped)].volume);
}

int CDynaSymbolChunk::ScaleVelocity(const CDynaSymbolChunk* mark, int velocity)
{
    // Kinds 0-2 have no volume of their own: scaling by it would silence
    // every note after the mark.
    const int volume = mark && mark->m_nVolume > 0 ? mark->m_nVolume : kNoDynamicsVolume;
    return CNoteBaseChunk::SoundingVelocity(velocity, volume, false);
}

// ---- Text and width ------------------------------------------------------------------------------

void CDynaSymbolChunk::SetUncommonNameRaw(const CString& text)
{
    m_strText = text;
    UpdateWidth();
}

void CDynaSymbolChunk::UpdateWidth()
{
    if (!m_strText.IsEmpty()) {
        m_nWidth = m_strText.GetLength();
        return;
    }
    const std::int32_t width = kDynamicKindRows[static_cast<std::size_t>(DynamicKindClamped(m_nKind))].width;
    if (width > 0)
        m_nWidth = width;
}

// ---- Back lists ------------------------------------------------------------------------------------

void CDynaSymbolChunk::AddMeasure(CMeasure& measure, int list)
{
    // The lists stay in system order, after measures of the same system. A
    // staff chains its measures from first to last, so a new one nearly
    // always goes at the end: sorting the whole list on every link made a
    // mark at the start of a long score cost seconds.
    std::vector<CMeasure*>& measures = list == kEnteringMeasures ? m_entering : m_leaving;
    const int index = measure.GetSystemIndex();
    if (measures.empty() || measures.back()->GetSystemIndex() <= index) {
        measures.push_back(&measure);
        return;
    }
    const auto place = std::upper_bound(measures.begin(), measures.end(), index,
                                        [](int system, const CMeasure* other) { return system < other->GetSystemIndex(); });
    measures.insert(place, &measure);
}

void CDynaSymbolChunk::RemoveMeasure(CMeasure& measure, int list)
{
    // Taking one out keeps the others in order.
    std::vector<CMeasure*>& measures = list == kEnteringMeasures ? m_entering : m_leaving;
    measures.erase(std::remove(measures.begin(), measures.end(), &measure), measures.end());
}

const std::vector<CMeasure*>& CDynaSymbolChunk::GetMeasures(int list) const
{
    return list == kEnteringMeasures ? m_entering : m_leaving;
}

void CDynaSymbolChunk::AddEvent(CVerticalEventChunk& event)
{
    if (std::find(m_events.begin(), m_events.end(), &event) == m_events.end())
        m_events.push_back(&event);
}

void CDynaSymbolChunk::RemoveEvent(CVerticalEventChunk& event)
{
    m_events.erase(std::remove(m_events.begin(), m_events.end(), &event), m_events.end());
}

// ---- Measure link --------------------------------------------------------------------------------------

bool CDynaSymbolChunk::DetachFromMeasure(CMeasure* measure)
{
    if (!CSimpleMeasureChunk::DetachFromMeasure(measure))
        return false;
    // The mark has left the list: the measures and events it governed take
    // the mark before it.
    if (measure)
        measure->OnDynamicsChanged();
    return true;
}

void CDynaSymbolChunk::SetPositionRaw(std::int32_t position)
{
    CSimpleMeasureChunk::SetPositionRaw(position);
    if (CMeasure* measure = GetMeasure()) {
        measure->SortChunks();
        measure->OnDynamicsChanged();
    }
}

// ---- Editing ---------------------------------------------------------------------------------------------

CDynaSymbolChunk* CDynaSymbolChunk::Insert(CEditTransaction& transaction, CMeasure& measure, int kind,
                                           std::int32_t position)
{
    const int clamped = DynamicKindClamped(kind);
    auto* mark = dynamic_cast<CDynaSymbolChunk*>(CSimpleMeasureChunk::Insert(
        transaction, measure, kTag, static_cast<std::uint16_t>(clamped), position));
    if (!mark)
        return nullptr;
    // The insertion makes the mark through the tag table with kind 0's
    // volume; the kind's own follows in the same step.
    const int volume = DefaultVolume(clamped);
    if (mark->GetVolume() != volume) {
        IScorePathModel* score = mark->GetPathModel(transaction);
        if (RecordsHistory(&transaction) && score)
            transaction.Execute(std::make_unique<COpDynamicsSymbolVolume>(*score, *mark, volume));
        else
            mark->SetVolume(volume);
    }
    return mark;
}

bool CDynaSymbolChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    CMeasure* measure = GetMeasure();
    IScorePathModel* score = GetPathModel(transaction);
    if (!measure || !score)
        return false;
    transaction.Begin(kIdsDeleteSymbol);
    if (transaction.GetHistory()) {
        // Undo makes the mark again from tag, kind and position: what else it
        // had comes back through the inverses of these.
        SetPitch(&transaction, m_nPitch);
        transaction.Begin(kIdsChangeChunkVisibility);
        transaction.Execute(std::make_unique<COpHideChunk>(*score, *this, false));
        transaction.End();
        ChangeVolume(transaction, m_nVolume);
        transaction.Execute(std::make_unique<COpMeasureChunkSetUncommonName>(*score, *this, CString()));
    }
    const bool deleted = transaction.Execute(std::make_unique<COpSimpleMeasureChunkDel>(*score, *this));
    transaction.End();
    return deleted;
}

void CDynaSymbolChunk::PasteInto(CMeasure& target, CEditTransaction& transaction,
                                 CPasteAssociationsMap& associations, const PasteOptions*, std::int32_t offset)
{
    auto* pasted = dynamic_cast<CDynaSymbolChunk*>(
        CSimpleMeasureChunk::Insert(transaction, target, kTag, m_nKind, GetPosition() + offset));
    if (!pasted)
        return;
    associations.Add(GetObjectId(), pasted);
    pasted->SetPitch(&transaction, m_nPitch);
    pasted->SetUncommonName(transaction, m_strText);
    pasted->ChangeVolume(transaction, m_nVolume);
}

// ---- Drawing and tools --------------------------------------------------------------------------------------

void CDynaSymbolChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    context.BeginItemDraw(flags, -1);
    if (!m_strText.IsEmpty())
        context.DrawSymbolText(box.anchorX, m_nPitch, m_strText);
    else
        context.DrawDynamicLetters(box.anchorX, m_nPitch, m_nKind);
    context.EndItemDraw();
}

int CDynaSymbolChunk::ToolOfKind(int kind)
{
    return kDynamicKindRows[static_cast<std::size_t>(DynamicKindClamped(kind))].tool;
}

int CDynaSymbolChunk::GetToolId(CChunkBox*)
{
    return ToolOfKind(m_nKind);
}

bool CDynaSymbolChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    return ItemAcceptsTool(mode, tool, extra, DynamicOwnTool(tool), true);
}

} // namespace jx
