/*
 * Changes a chord's stem height or articulations, with each atom holding the old and new value and
 * swapping them to build its inverse. The old value is read from the chord at construction, so an
 * atom must be built before the change is made. Do finds the chord again through the recorded path
 * and fails if it is no longer there.
 */
#include "Operations/COpStem.h"

#include "Items/CStemChunk.h"

namespace jx {

COpStemHeight::COpStemHeight(IScorePathModel& score, CStemChunk& chord, std::int32_t height)
    : COpDurationChunkAtom(score, chord), m_nNewHeight(height), m_nOldHeight(chord.GetStemHeight())
{
    m_nMergeKind = mergeStemHeight;
}

bool COpStemHeight::Do()
{
    auto* chord = dynamic_cast<CStemChunk*>(ResolveDurationChunk());
    if (!chord)
        return false;
    chord->SetStemHeightRaw(m_nNewHeight);
    return true;
}

std::unique_ptr<CAtomOperation> COpStemHeight::CreateAtomInverse() const
{
    std::unique_ptr<COpStemHeight> inverse(new COpStemHeight());
    CopyPathTo(*inverse);
    // The kind is set in the public constructor, which the inverse does not go through.
    inverse->m_nMergeKind = m_nMergeKind;
    inverse->m_nNewHeight = m_nOldHeight;
    inverse->m_nOldHeight = m_nNewHeight;
    return inverse;
}

bool COpStemHeight::CanMerge(const COperation& next) const
{
    const auto* other = dynamic_cast<const COpStemHeight*>(&next);
    // The steps must join end to end: 10 to 14 takes in 14 to 20, but not 15 to 20.
    return other && other->m_nMergeKind == m_nMergeKind && SameTarget(*other) &&
           other->m_nOldHeight == m_nNewHeight;
}

bool COpStemHeight::Merge(std::unique_ptr<COperation> next)
{
    // The old height stays, so 10 to 14 merged with 14 to 20 undoes straight to 10. The cast
    // relies on CanMerge having checked the type.
    m_nNewHeight = static_cast<const COpStemHeight&>(*next).m_nNewHeight;
    return true;
}

COpStemArticulationChg::COpStemArticulationChg(IScorePathModel& score, CStemChunk& chord,
                                               const CStemArticulations& articulations)
    : COpDurationChunkAtom(score, chord), m_new(articulations), m_old(chord.GetArticulations())
{
}

bool COpStemArticulationChg::Do()
{
    auto* chord = dynamic_cast<CStemChunk*>(ResolveDurationChunk());
    if (!chord)
        return false;
    chord->SetArticulations(m_new);
    return true;
}

std::unique_ptr<CAtomOperation> COpStemArticulationChg::CreateAtomInverse() const
{
    std::unique_ptr<COpStemArticulationChg> inverse(new COpStemArticulationChg());
    CopyPathTo(*inverse);
    inverse->m_new = m_old;
    inverse->m_old = m_new;
    return inverse;
}

} // namespace jx
