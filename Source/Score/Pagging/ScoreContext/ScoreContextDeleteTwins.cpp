// Whole deletion in delete mode. On a grand staff a dynamic mark, a hairpin
// or a crescendo line placed in one staff has a hidden twin in the partner
// staff that plays it there; the twin goes in the same step as the item.
#include "CScoreContext.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CChunkBox.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CDynamicCommonChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

namespace jx {

namespace {

constexpr UINT kIdsDeleteGrowingLine = 44063;
constexpr UINT kIdsDeleteDiminishingLine = 44065;

bool SameDynamicMark(const CDynaSymbolChunk& a, const CDynaSymbolChunk& b)
{
    return a.GetPosition() == b.GetPosition() && a.GetKind() == b.GetKind() && a.GetPitch() == b.GetPitch() &&
           a.GetVolume() == b.GetVolume();
}

bool SameEnd(const CLongChunkEnd* a, const CLongChunkEnd* b)
{
    if (!a || !b)
        return a == b;
    const CMeasure* ma = a->GetMeasure();
    const CMeasure* mb = b->GetMeasure();
    return a->GetPosition() == b->GetPosition() && ma && mb && ma->GetSystemIndex() == mb->GetSystemIndex();
}

const CRelativeDynamicChunkData* RelativeData(const CMeasureChunk& piece)
{
    const auto* line = dynamic_cast<const CDynamicCommonChunk*>(&piece);
    return line ? dynamic_cast<const CRelativeDynamicChunkData*>(line->GetDynamicData()) : nullptr;
}

// Two lines are twins when they change the velocity alike over the same
// stretch of the column: kind, begin and end per mille, both ends.
bool SameRelativeLine(const CRelativeDynamicChunkData& a, const CRelativeDynamicChunkData& b)
{
    return a.GetSubtype() == b.GetSubtype() && a.GetBeginPermill() == b.GetBeginPermill() &&
           a.GetEndPermill() == b.GetEndPermill() && SameEnd(a.GetBeginMarker(), b.GetBeginMarker()) &&
           SameEnd(a.GetEndMarker(), b.GetEndMarker());
}

// The partner staff's copy of the item, or null.
CMeasureChunk* FindGrandStaffTwin(CChunk& owner)
{
    auto* item = dynamic_cast<CMeasureChunk*>(&owner);
    CMeasure* measure = item ? item->GetMeasure() : nullptr;
    CSystem* system = measure ? measure->GetSystem() : nullptr;
    if (!system)
        return nullptr;
    const std::uint32_t tag = item->GetTag();
    if (tag == CDynaSymbolChunk::kTag) {
        const auto& mark = static_cast<const CDynaSymbolChunk&>(*item);
        return system->ForEachLinkedChunk(tag, [&](CMeasureChunk& other) {
            return &other != item && SameDynamicMark(mark, static_cast<const CDynaSymbolChunk&>(other));
        });
    }
    if (tag != CCrescendoTypes::Get().GetPieceTag() && tag != CHairpinTypes::Get().GetPieceTag())
        return nullptr;
    const CRelativeDynamicChunkData* line = RelativeData(*item);
    if (!line)
        return nullptr;
    return system->ForEachLinkedChunk(tag, [&](CMeasureChunk& other) {
        const CRelativeDynamicChunkData* candidate = RelativeData(other);
        return candidate && candidate != line && SameRelativeLine(*line, *candidate);
    });
}

// The name of the item's own deletion step, for the step that takes the twin too.
UINT WholeDeletionStep(CChunk& owner)
{
    if (owner.GetTag() == CDynaSymbolChunk::kTag)
        return kIdsDeleteSymbol;
    const CRelativeDynamicChunkData* line = RelativeData(static_cast<CMeasureChunk&>(owner));
    return line && line->GetSubtype() == CDynamicCommonChunkData::subtypeDiminishing ? kIdsDeleteDiminishingLine
                                                                                      : kIdsDeleteGrowingLine;
}

} // namespace

CMeasureChunk* CScoreContext::FindDynamicTwin(CChunk& owner) { return FindGrandStaffTwin(owner); }

bool CScoreContext::KeepsDynamicTwins() const
{
    const CScoreDocumentCore* document = m_pTransaction ? m_pTransaction->GetDocument() : nullptr;
    return !(document && document->GetNumberedOption(kOptionNoDynamicTwins) != 0);
}

void CScoreContext::DeleteWholeWithTwin(CChunkBox* box)
{
    CChunk* owner = box->GetOwner();
    CEditTransaction& transaction = *m_pTransaction;
    const CScoreDocumentCore* document = transaction.GetDocument();
    const bool twinned = !(document && document->GetNumberedOption(kOptionNoDynamicTwins) != 0);
    CMeasureChunk* twin = twinned ? FindGrandStaffTwin(*owner) : nullptr;
    if (twin) {
        transaction.Begin(WholeDeletionStep(*owner));
        twin->Delete(transaction, nullptr);
    }
    owner->Delete(transaction, box);
    if (twin)
        transaction.End();
}

} // namespace jx
