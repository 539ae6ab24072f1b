/*
 * Changes a barline's alternative endings and its jump signs in steps that can be undone. The
 * value steps read the old value from the live object, pass it with the new one to their common
 * base, and leave the writing to a static Set. Adding and removing a sign share one Do, steered by
 * an insert flag, so the inverse is the same step with the flag turned. The ending steps also have
 * the part's measures numbered again, which the sign steps don't.
 */
#include "Operations/COpBarlineJump.h"

#include "Items/CBarlineChunk.h"
#include "Items/CJumpChunk.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

void RenumberBarlinePart(CBarlineChunk& barline)
{
    // A barline without a part, or a part without a system manager, keeps its new value and
    // nothing is renumbered.
    if (CPart* part = barline.GetPart(); part && part->GetSystemManager())
        part->GetSystemManager()->Renumber();
}

} // namespace

COpBarlineAltRepeatEnd::COpBarlineAltRepeatEnd(IScorePathModel& score, CBarlineChunk& barline, bool ends)
    : COpScoreValue(score, barline, 0, barline.EndsEnding(), ends)
{
}

bool COpBarlineAltRepeatEnd::Set(CBarlineChunk& barline, const bool& ends, std::int32_t)
{
    barline.SetEndsEnding(ends);
    RenumberBarlinePart(barline);
    return true;
}

COpBarlineAltRepeatNum::COpBarlineAltRepeatNum(IScorePathModel& score, CBarlineChunk& barline, std::uint32_t numbers)
    : COpScoreValue(score, barline, 0, barline.GetEndingNumbers(), numbers)
{
}

bool COpBarlineAltRepeatNum::Set(CBarlineChunk& barline, const std::uint32_t& numbers, std::int32_t)
{
    barline.SetEndingNumbers(numbers);
    RenumberBarlinePart(barline);
    return true;
}

COpJumpSymbolPos::COpJumpSymbolPos(IScorePathModel& score, CJumpChunk& jump, std::int32_t pitch,
                                   std::int32_t offsetX)
    : COpScoreValue(score, jump, 0, {jump.GetPitch(), jump.GetOffsetX()}, {pitch, offsetX})
{
    m_nMergeKind = mergeSpanPoint;
}

bool COpJumpSymbolPos::Set(CJumpChunk& jump, const std::pair<std::int32_t, std::int32_t>& place, std::int32_t)
{
    jump.SetPitch(place.first);
    jump.SetOffsetX(place.second);
    return true;
}

bool COpJumpSymbolPos::CanMerge(const COperation& next) const
{
    const auto* other = dynamic_cast<const COpJumpSymbolPos*>(&next);
    // Two moves join only if the second starts where the first stopped: (60, 0) to (60, 5) takes
    // in (60, 5) to (60, 9), but not (60, 4) to (60, 9).
    return other && SameTarget(*other) && other->m_oldValue == m_newValue;
}

bool COpJumpSymbolPos::Merge(std::unique_ptr<COperation> next)
{
    // The old value stays that of the first move, so one undo returns to the start of the drag.
    // The cast relies on CanMerge having accepted the step.
    m_newValue = static_cast<const COpJumpSymbolPos&>(*next).m_newValue;
    return true;
}

COpHideJumpSymbol::COpHideJumpSymbol(IScorePathModel& score, CJumpChunk& jump, bool hidden)
    : COpScoreValue(score, jump, 0, jump.IsHidden(), hidden)
{
}

bool COpHideJumpSymbol::Set(CJumpChunk& jump, const bool& hidden, std::int32_t)
{
    jump.SetHiddenFlag(hidden);
    return true;
}

COpJumpSymbolIns::COpJumpSymbolIns(IScorePathModel& score, CBarlineChunk& barline, ScoreId id, std::int32_t kind)
    : m_nKind(kind)
{
    CaptureTarget(score, barline, valueAtBarline);
    m_ids[pathChild] = id;
}

COpJumpSymbolDel::COpJumpSymbolDel(IScorePathModel& score, CJumpChunk& jump)
{
    m_nKind = jump.GetKind();
    m_bInsert = false;
    CaptureTarget(score, jump, valueAtJump);
    // The place is recorded while the sign still stands there. Without a barline it stays -1, and
    // the inverse appends.
    if (const CBarlineChunk* barline = jump.GetBarline())
        for (std::size_t j = 0; j < barline->GetJumpCount(); ++j)
            if (barline->GetJump(j) == &jump)
                m_nIndex = static_cast<std::int32_t>(j);
}

bool COpJumpSymbolIns::Do()
{
    if (!m_bInsert) {
        auto* jump = static_cast<CJumpChunk*>(ResolveTarget(valueAtJump));
        if (!jump || !jump->GetBarline())
            return false;
        jump->DetachFromBarline(true);
        return true;
    }
    auto* barline = static_cast<CBarlineChunk*>(ResolveTarget(valueAtBarline));
    if (!barline || m_ids[pathChild] == kNoScoreId || barline->FindJumpById(m_ids[pathChild]))
        return false;
    // The loop below counts on the new sign standing last. With A C B and index 1 it runs once,
    // moving C to the end, which gives A B C.
    CJumpChunk::AttachToBarline(std::make_unique<CJumpChunk>(m_ids[pathChild], m_nKind), *barline);
    // The signs that stood at and after the place go behind the new one.
    if (m_nIndex >= 0)
        for (std::size_t later = barline->GetJumpCount() - 1; later > static_cast<std::size_t>(m_nIndex); --later)
            barline->AddJump(barline->RemoveJump(*barline->GetJump(static_cast<std::size_t>(m_nIndex))));
    return true;
}

std::unique_ptr<CAtomOperation> COpJumpSymbolIns::CreateAtomInverse() const
{
    std::unique_ptr<COpJumpSymbolIns> inverse(new COpJumpSymbolIns());
    CopyPathTo(*inverse);
    inverse->m_nKind = m_nKind;
    inverse->m_nIndex = m_nIndex;
    inverse->m_bInsert = !m_bInsert;
    return inverse;
}

} // namespace jx
