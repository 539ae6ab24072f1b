/*
 * Records which object a value step changes and finds that object again whenever the step runs.
 * CaptureTarget stores ids, or a plain pointer for the score, and ResolveTarget turns them back
 * into an object, which the COpScoreValue template passes to the derived class's Set. Both must be
 * given the same level.
 */
#include "Operations/COpScoreValue.h"

#include "Core/IScorePathModel.h"
#include "Items/CBarlineChunk.h"
#include "Items/CJumpChunk.h"
#include "Skeleton/CPart.h"

namespace jx {

// The pointer tells score-level targets apart, as these leave no ids in the path; at the other
// levels it stays null. Voice 0 and voice 2 of one staff differ in the key and so count as two
// targets.
bool COpScoreValueBase::SameTarget(const CAtomOperation& other) const
{
    const auto* value = dynamic_cast<const COpScoreValueBase*>(&other);
    return CScoreAtomOperation::SameTarget(other) && value && value->m_nKey == m_nKey
        && value->m_pOwnTarget == m_pOwnTarget;
}

void COpScoreValueBase::CaptureTarget(IScorePathModel& score, CScoreObject& target, int level)
{
    SetScore(&score);
    switch (level) {
    case valueAtScore:
        m_pOwnTarget = &target;
        // There is no path to look up for the score, so the pointer counts as resolved from the
        // start and must stay valid as long as the step is used.
        m_bResolved = true;
        break;
    case valueAtPart: CapturePart(target, m_ids, m_objects); break;
    case valueAtSystem: CaptureSystem(score, target, m_ids, m_objects, true); break;
    case valueAtStaff: CaptureStaff(score, target, m_ids, m_objects); break;
    case valueAtMeasure: CaptureMeasure(score, target, m_ids, m_objects); break;
    case valueAtJump: {
        auto& jump = static_cast<CJumpChunk&>(target);
        m_ids[pathChild] = jump.GetObjectId();
        m_objects[pathChild] = &jump;
        // The nested call fills in the barline and part levels, without which ResolveTarget could
        // not get from the part to the barline and on to the jump.
        if (jump.GetBarline())
            CaptureTarget(score, *jump.GetBarline(), valueAtBarline);
        break;
    }
    case valueAtBarline: {
        auto& barline = static_cast<CBarlineChunk&>(target);
        if (barline.GetPart())
            CapturePart(*barline.GetPart(), m_ids, m_objects);
        m_ids[pathChunk] = barline.GetObjectId();
        m_objects[pathChunk] = &barline;
        break;
    }
    default: break;
    }
}

CScoreObject* COpScoreValueBase::ResolveTarget(int level)
{
    if (level == valueAtScore)
        return m_pOwnTarget;
    // The level doubles as the index into m_objects, which is why valueAtScore, being -1, has to
    // be handled before the cast.
    if (level != valueAtBarline && level != valueAtJump)
        return EnsureResolved() ? m_objects[static_cast<std::size_t>(level)] : nullptr;
    // Barlines and their signs are found through the part, not the path's
    // measure levels.
    if (!m_bResolved) {
        // Part, barline and jump are searched in this order, each staying null when the one before
        // is missing. Success alone sets m_bResolved, so a failed search is tried again on the
        // next call.
        m_objects.fill(nullptr);
        auto* part = m_pScore ? dynamic_cast<CPart*>(m_pScore->FindPart(m_ids[pathPart])) : nullptr;
        CBarlineChunk* barline = part ? part->FindBarline(m_ids[pathChunk]) : nullptr;
        m_objects[pathPart] = part;
        m_objects[pathChunk] = barline;
        m_objects[pathChild] = barline && level == valueAtJump ? barline->FindJumpById(m_ids[pathChild]) : nullptr;
        m_bResolved = m_objects[static_cast<std::size_t>(level)] != nullptr;
    }
    return m_objects[static_cast<std::size_t>(level)];
}

} // namespace jx
