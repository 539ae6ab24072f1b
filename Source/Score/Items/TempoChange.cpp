#include "Items/ITempoChange.h"

#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CMeasureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

namespace jx {

std::int64_t NoteValueDuration(int beatUnit, int dots)
{
    std::int64_t base = kTempoQuarterUnits;
    if (beatUnit > kLastBeatUnit)
        return 0;
    if (beatUnit >= 1 && beatUnit < 4)
        base = kTempoQuarterUnits << (4 - beatUnit);
    else if (beatUnit > 4)
        base = kTempoQuarterUnits >> (beatUnit - 4);
    std::int64_t length = base;
    for (int k = 1; k <= dots && (base >> k) > 0; ++k)
        length += base >> k;
    return length;
}

bool MoveItemToSystem(CMeasureChunk& item, CEditTransaction* transaction, CSystem* scoreSystem)
{
    CMeasure* measure = item.GetMeasure();
    if (!measure || !scoreSystem)
        return false;
    if (measure->GetSystem() == scoreSystem)
        return true;
    const CStaff* staff = measure->GetStaff();
    const int staffIndex = staff ? staff->GetIndex() : CStaff::kNotFound;
    if (staffIndex == CStaff::kNotFound || staffIndex < 0)
        return false;
    CMeasure* target = scoreSystem->GetMeasure(static_cast<std::size_t>(staffIndex));
    if (!target)
        return false;
    item.SetMeasure(transaction, *target);
    return true;
}

void MoveTempoItemToTime(CMeasureChunk& item, CEditTransaction& transaction, CSystem* scoreSystem, int time)
{
    if (!MoveItemToSystem(item, &transaction, scoreSystem))
        return;
    const CMeasure& measure = *item.GetMeasure();
    std::int32_t position = measure.TimeToEventPosition(time);
    if (position == item.GetPosition())
        return;
    std::int32_t proposed = position;
    if (!item.AdjustPosition(position, &proposed, 0))
        position = proposed;
    item.SetPosition(&transaction, position);
}

void SyncTempoEvent(CMeasureChunk& item, const ITempoChange& tempo)
{
    const CMeasure* measure = item.GetMeasure();
    const CScore* score = measure ? measure->GetScore() : nullptr;
    if (CScoreDocumentCore* document = score ? score->GetDocument() : nullptr)
        document->GetMidiLink().SyncTempoEvent(item, tempo.GetTempoTime(), tempo.GetQuarterTempo());
}

} // namespace jx
