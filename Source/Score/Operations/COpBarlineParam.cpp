/*
 * Replaces one numbered value of a barline. The constructor records the old value, the part's path
 * and the barline's id, and Do looks up the part and then the barline by id on each run, failing
 * if either is gone.
 */
#include "Operations/COpBarlineParam.h"

#include "Core/IScorePathModel.h"
#include "Items/CBarlineChunk.h"
#include "Skeleton/CPart.h"

namespace jx {

COpBarlineParam::COpBarlineParam(CBarlineChunk& barline, int index, std::int32_t value)
    : m_nOldValue(barline.GetParam(index)), m_nNewValue(value), m_nIndex(index)
{
    if (barline.GetPart())
        CapturePart(*barline.GetPart(), m_ids, m_objects);
    m_ids[pathChunk] = barline.GetObjectId();
}

bool COpBarlineParam::Do()
{
    // The constructor takes no score, so the step must be given one before it can run.
    if (!m_pScore)
        return false;
    auto* part = dynamic_cast<CPart*>(m_pScore->FindPart(m_ids[pathPart]));
    CBarlineChunk* barline = part ? part->FindBarline(m_ids[pathChunk]) : nullptr;
    if (!barline)
        return false;
    barline->SetParamRaw(m_nIndex, m_nNewValue);
    return true;
}

std::unique_ptr<CAtomOperation> COpBarlineParam::CreateAtomInverse() const
{
    std::unique_ptr<COpBarlineParam> inverse(new COpBarlineParam());
    CopyPathTo(*inverse);
    inverse->m_nOldValue = m_nNewValue;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nIndex = m_nIndex;
    return inverse;
}

} // namespace jx
