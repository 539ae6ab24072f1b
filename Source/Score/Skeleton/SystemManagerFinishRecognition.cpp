// Finishing a part that recognition built symbol by symbol: deciding which
// staves are percussion or tablature staves, tidying the measures, merging
// columns recognition split off for clefs and signatures, deriving repeat
// counts and bringing the chains of clefs, keys and dynamics up to date.
#include "Skeleton/CSystemManager.h"

#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/TablatureMatcher.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>
#include <map>

namespace jx {

namespace {

constexpr int kFinishPercussionClef = 10;
// A repeat count that recognition left to be derived.
constexpr std::int32_t kFinishCountToDerive = 255;
// Bracketing flags: the grand-staff group, its upper and its lower staff.
constexpr std::uint32_t kFinishGroupMember = 0x100;
constexpr std::uint32_t kFinishGroupUpper = 0x200;
constexpr std::uint32_t kFinishGroupLower = 0x400;
constexpr std::uint32_t kFinishGroupBits = 0x770;
constexpr std::uint32_t kFinishCrescendoStart = MakeScoreTag("cre[");
constexpr std::uint32_t kFinishHairpinStart = MakeScoreTag("dyn[");
// A pitch word at the middle line of the own staff, fraction byte cleared.
constexpr std::int32_t kFinishMiddleLinePitch = 0x8800400;

// The kind of the clef that starts the measure: its own at the start, else
// the one in force; -1 without either.
int FinishStartClefKind(const CMeasure& measure)
{
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
        const CMeasureChunk* item = measure.GetChunk(i);
        if (item->GetPosition() > 0)
            break;
        if (const auto* clef = dynamic_cast<const CClefChunk*>(item))
            return clef->GetKind();
    }
    return measure.GetStartClef() ? measure.GetStartClef()->GetKind() : -1;
}

bool FinishHasOwnStartClef(const CMeasure& measure)
{
    for (std::size_t i = 0; i < measure.GetChunkCount() && measure.GetChunk(i)->GetPosition() <= 0; ++i)
        if (dynamic_cast<const CClefChunk*>(measure.GetChunk(i)))
            return true;
    return false;
}

// An end barline closes a repeat.
bool FinishEndsRepeat(const CBarlineChunk& barline)
{
    return BarlineClosesRepeat(barline.GetKind());
}

// A column that recognition split off for signatures alone is about as
// wide as they are: a key of seven accidentals and a time signature take
// some ten staff spaces. A wider one is a measure whose notes were not
// read; merging it would drop a barline that was read.
constexpr std::int32_t kFinishSignatureColumnSpaces = 12;

bool FinishHoldsSignaturesAlone(const CSystem& system)
{
    std::int32_t space = 0;
    for (std::size_t s = 0; s < system.GetSlotCount(); ++s)
        if (const CMeasure* measure = system.GetMeasure(s); measure != nullptr && measure->IsShown())
            space = std::max(space, measure->GetParam(measureParamLineSpacing) * 9 / 8);
    return space <= 0 || system.GetWidth() <= kFinishSignatureColumnSpaces * space;
}

// The staff becomes percussion or tablature as its measures' line counts
// and clefs say.
void FinishStaffKind(CEditTransaction& transaction, CStaff& staff)
{
    CMeasure* shown = staff.GetMeasure(0);
    while (shown && !shown->IsShown())
        shown = shown->GetNextSystemMeasure();
    bool fewLines = shown && shown->GetParam(measureParamLineCount) <= 4;
    if (fewLines)
        for (CMeasure* later = shown->GetNextSystemMeasure(); later; later = later->GetNextSystemMeasure())
            if (later->GetParam(measureParamLineCount) >= 5)
                fewLines = false;
    bool tab = false;
    int six = 0;
    int four = 0;
    if (CMeasure* first = staff.GetMeasure(0)) {
        if (!FinishHasOwnStartClef(*first))
            for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k)
                if (const CMeasure* measure = staff.GetMeasure(k);
                    measure && FinishStartClefKind(*measure) == kFinishPercussionClef)
                    fewLines = true;
        int five = 0;
        for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
            const CMeasure* measure = staff.GetMeasure(k);
            if (!measure || !measure->IsShown())
                continue;
            const std::int32_t lines = measure->GetParam(measureParamLineCount);
            six += lines == 6 ? 1 : 0;
            five += lines == 5 ? 1 : 0;
            four += lines == 4 ? 1 : 0;
        }
        tab = five < four || five < six;
    }
    if (fewLines && tab && six < four && GetProgramBool(CSystemManager::kOptionFourLinesArePercussion, false))
        tab = false;
    const bool percussion = fewLines && !(tab && six < four);
    // A conversion reads the staff's spanning items as loaded; the staves
    // kept as they are have theirs rebuilt once, after every staff's kind
    // is settled.
    if (percussion || tab)
        staff.AfterLoad();
    if (percussion)
        staff.ConvertToPercussion(transaction);
    if (tab)
        staff.ConvertToTablature(transaction, six < four ? 4 : 6, nullptr, false);
}

} // namespace

void CSystemManager::FinishRecognition(CEditTransaction& transaction, CProgressInterface* progress)
{
    for (const auto& staff : m_staves)
        FinishStaffKind(transaction, *staff);
    for (const auto& staff : m_staves)
        staff->UpdateLongChunks();
    for (const auto& system : m_systems)
        for (std::size_t s = 0; s < m_staves.size(); ++s)
            if (CMeasure* measure = system->GetMeasure(s))
                measure->TidyRecognized(transaction);
    MergeSignatureColumns(transaction);
    DeriveRepeatCounts(transaction);
    for (const auto& staff : m_staves)
        staff->UpdateLongChunks();
    // A staff that chains its clefs spells every note again there, under
    // the keys then in force: spelling them after the keys too is wasted.
    for (const auto& staff : m_staves)
        staff->RemoveRepeatedKeySignatures(transaction, !staff->ChainsClefs());
    PropagateTimeSignatures();
    ConfirmTimeSignaturesByRhythm(transaction);
    ReconsiderMeasureRhythms(transaction);
    for (const auto& staff : m_staves)
        staff->UpdateClefChain();
    if (progress)
        progress->BeginRange(static_cast<int>(std::max<std::size_t>(m_staves.size(), 1)));
    for (std::size_t s = 0; s < m_staves.size(); ++s) {
        // Trills snap to their events and tuplets fit their brackets to the
        // tidied chords.
        m_staves[s]->RefitTrillsAndTuplets();
        if (progress)
            progress->Step(1);
    }
    if (progress)
        progress->EndRange();
    for (const auto& staff : m_staves)
        staff->UpdateLongChunks();
    RefreshPedals();
    AlignTablatureStaves(transaction);
}

void CSystemManager::PropagateTimeSignatures()
{
    CTimeSignatureChunk* inForce = nullptr;
    for (const auto& system : m_systems) {
        if (CTimeSignatureChunk* own = system->GetTimeSignature())
            inForce = own;
        else if (inForce)
            inForce->AddSystem(*system, true);
    }
}

void CSystemManager::MergeSignatureColumns(CEditTransaction& transaction)
{
    for (std::size_t i = 0; i + 1 < m_systems.size(); ++i) {
        CSystem& system = *m_systems[i];
        if (system.HasRepeatLastMeasure() || (i > 0 && m_systems[i - 1]->HasRepeatLastMeasure()))
            continue;
        std::map<std::uint32_t, int> counts;
        system.CountItemKinds(counts);
        if (counts[CVerticalEventChunk::kTag] != 0)
            continue;
        CBarlineChunk* start = system.GetStartBarline();
        CBarlineChunk* end = system.GetEndBarline();
        if (!start || !end)
            continue;
        CSystem& next = *m_systems[i + 1];
        const bool keys = counts[CKeySignatureChunk::kTag] != 0;
        const bool meter = counts[CTimeSignatureChunk::kTag] != 0;
        // A clef change, or a narrow time change the next column does not
        // draw again, set just before a repeat start belongs to the measure
        // the repeat opens: the column joins the next one and its start
        // barline takes the repeat.
        const bool timeBeforeRepeat = meter && !next.TimeSignatureStartsHere() && FinishHoldsSignaturesAlone(system);
        if (counts[CClefChunk::kTag] != 0 || (timeBeforeRepeat && end->GetKind() == barlineStartRepeat)) {
            if (end->GetKind() != barlineStartRepeat)
                continue;
            const std::int32_t startKind = start->GetKind();
            if (!end->MergeColumns(transaction, false))
                continue;
            start->SetParam(transaction, barlineParamKind, BarlineWithStartRepeat(startKind));
            continue;
        }
        if (i == 0 || !FinishHoldsSignaturesAlone(system))
            continue;
        // Signatures alone announce the next column's, which draws them again;
        // a time change the next column does not repeat opens a measure whose
        // notes or rests were not read, and its barline stays.
        if (meter && !next.TimeSignatureStartsHere())
            continue;
        if (!keys && !meter) {
            std::map<std::uint32_t, int> nextCounts;
            next.CountItemKinds(nextCounts);
            if (nextCounts[CKeySignatureChunk::kTag] == 0)
                continue;
        }
        if (keys || !meter) {
            next.ReapplyKeySignatures(transaction);
            system.ReapplyKeySignatures(transaction);
        }
        if (meter) {
            next.ReapplyTimeSignature(transaction);
            system.ReapplyTimeSignature(transaction);
        }
        end->SetParam(transaction, barlineParamKind, start->GetKind());
        if (start->MergeColumns(transaction, false))
            --i;   // the merged column stands at i - 1; the next one moved up to i
    }
}

void CSystemManager::DeriveRepeatCounts(CEditTransaction& transaction)
{
    if (m_systems.empty() || !m_systems.front()->GetStartBarline())
        return;
    std::int32_t carried = m_systems.front()->GetStartBarline()->GetRepeatCount();
    for (const auto& system : m_systems) {
        CBarlineChunk* end = system->GetEndBarline();
        if (!end)
            continue;
        const bool repeat = FinishEndsRepeat(*end);
        const std::int32_t count = end->GetRepeatCount();
        if (!repeat || count == 0) {
            if (count == kFinishCountToDerive) {
                end->SetParam(transaction, barlineParamRepeatCount, 1);
                carried = 1;
            } else if (count != 0) {
                carried = count;
            }
            if (repeat)
                carried = 0;
        } else if (count == kFinishCountToDerive) {
            carried = carried == 0 ? 1 : 2 * carried;
            end->SetParam(transaction, barlineParamRepeatCount, carried);
        } else {
            carried = count;
        }
    }
}

void CSystemManager::MakeGrandStaff(CEditTransaction& transaction)
{
    if (GetRegularStaffCount() != 2)
        return;
    int regular = 0;
    for (const auto& staff : m_staves) {
        std::uint32_t flags = staff->GetBracketing() & ~kFinishGroupBits;
        if (staff->IsRegular()) {
            flags |= kFinishGroupMember | (regular == 0 ? kFinishGroupUpper : kFinishGroupLower);
            ++regular;
        } else if (regular == 1) {
            flags |= kFinishGroupMember;
        }
        staff->SetBracketing(transaction, flags);
    }
}

void CSystemManager::PanGrandStaff(CEditTransaction& transaction, CStaff& upper, CStaff& lower)
{
    upper.SetPan(transaction, 114);
    lower.SetPan(transaction, 14);
}

CDynaSymbolChunk* CSystemManager::CopyDynamicToBraceStaff(CEditTransaction& transaction, CDynaSymbolChunk& mark)
{
    CMeasure* measure = mark.GetMeasure();
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    if (!staff || !(staff->GetBracketing() & kFinishGroupMember))
        return nullptr;
    const bool below = (mark.GetPitch() & ~0xFF) < kFinishMiddleLinePitch;
    CStaff* neighbour = below ? staff->GetNextStaff() : staff->GetPreviousStaff();
    if (!neighbour || !(neighbour->GetBracketing() & kFinishGroupMember))
        return nullptr;
    const int systemIndex = measure->GetSystemIndex();
    CMeasure* target = systemIndex >= 0 ? neighbour->GetMeasure(static_cast<std::size_t>(systemIndex)) : nullptr;
    if (!target)
        return nullptr;
    CDynaSymbolChunk* copy = CDynaSymbolChunk::Insert(transaction, *target, mark.GetKind(), mark.GetPosition());
    if (copy) {
        copy->SetPitch(&transaction, mark.GetPitch());
        copy->SetHidden(transaction, false);
    }
    return copy;
}

CDynamicCommonChunkData* CSystemManager::CopyLineToBraceStaff(CEditTransaction& transaction, CLongChunkEnd& start)
{
    const std::uint32_t tag = start.GetTag();
    CMeasure* measure = start.GetMeasure();
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    if ((tag != kFinishCrescendoStart && tag != kFinishHairpinStart) || !staff
        || !(staff->GetBracketing() & kFinishGroupMember))
        return nullptr;
    CStaff* neighbour = staff->GetPreviousStaff() ? staff->GetPreviousStaff() : staff->GetNextStaff();
    if (!neighbour || !(neighbour->GetBracketing() & kFinishGroupMember))
        return nullptr;
    auto* data = dynamic_cast<CDynamicCommonChunkData*>(start.GetData());
    CLongChunkEnd* end = data ? data->GetEndMarker() : nullptr;
    CMeasure* endMeasure = end ? end->GetMeasure() : nullptr;
    if (!endMeasure)
        return nullptr;
    const int beginSystem = measure->GetSystemIndex();
    const int endSystem = endMeasure->GetSystemIndex();
    CMeasure* targetBegin = beginSystem >= 0 ? neighbour->GetMeasure(static_cast<std::size_t>(beginSystem)) : nullptr;
    CMeasure* targetEnd = endSystem >= 0 ? neighbour->GetMeasure(static_cast<std::size_t>(endSystem)) : nullptr;
    if (!targetBegin || !targetEnd)
        return nullptr;
    CDynamicCommonChunkData* copy = tag == kFinishHairpinStart
        ? static_cast<CDynamicCommonChunkData*>(CHairpinChunkData::Insert(
              transaction, *targetBegin, start.GetPosition(), *targetEnd, end->GetPosition(), data->GetSubtype()))
        : CCrescendoChunkData::Insert(transaction, *targetBegin, start.GetPosition(), *targetEnd, end->GetPosition(),
                                      data->GetSubtype());
    if (!copy)
        return nullptr;
    copy->CopyPropertiesFrom(transaction, *data);
    // The copied properties may have hidden it.
    if (copy->IsHidden())
        copy->Hide(transaction, false);
    for (CLongChunkEnd* marker : {copy->GetBeginMarker(), copy->GetEndMarker()})
        if (marker && marker->IsHidden())
            marker->SetHidden(transaction, false);
    return copy;
}

void CSystemManager::CopyDynamicsToBraceStaves(CEditTransaction& transaction)
{
    // Every list is read before anything is copied: a copy made on one
    // staff of the group is not carried back to the staff it came from.
    std::vector<CMeasureChunk*> items;
    for (const auto& staff : m_staves)
        for (std::size_t k = 0; k < staff->GetMeasureCount(); ++k)
            if (const CMeasure* measure = staff->GetMeasure(k))
                for (std::size_t i = 0; i < measure->GetChunkCount(); ++i)
                    items.push_back(measure->GetChunk(i));
    // The copies read no dynamics in force, so the staves chain once after
    // the last of them instead of once for every copy, however the copying
    // ends.
    const struct Hold {
        const std::vector<std::unique_ptr<CStaff>>& staves;
        explicit Hold(const std::vector<std::unique_ptr<CStaff>>& all) : staves(all)
        {
            for (const auto& staff : staves)
                staff->HoldDynamicsChain(true);
        }
        ~Hold()
        {
            for (const auto& staff : staves) {
                staff->HoldDynamicsChain(false);
                staff->UpdateDynamicsChain();
            }
        }
    } hold(m_staves);
    for (CMeasureChunk* item : items) {
        if (auto* mark = dynamic_cast<CDynaSymbolChunk*>(item))
            CopyDynamicToBraceStaff(transaction, *mark);
        else if (auto* start = dynamic_cast<CLongChunkEnd*>(item))
            CopyLineToBraceStaff(transaction, *start);
    }
}

void CSystemManager::AlignTablatureStaves(CEditTransaction& transaction)
{
    for (std::size_t i = 1; i < m_staves.size(); ++i) {
        CStaff& staff = *m_staves[i];
        CStaff& above = *m_staves[i - 1];
        if (staff.IsTablature() && !above.IsTablature() && !above.IsPercussion())
            TablatureMatcher().Align(transaction, staff, above);
    }
}

} // namespace jx
