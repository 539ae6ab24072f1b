/*
 * Undoes changes to the title and composer pair and to the drum track setting. Both atoms hold a
 * plain pointer to the score, which must outlive them. Their inverses go through the public
 * constructors, which read the score's present values as the old ones, so an inverse should be
 * created while the change is in force.
 */
#include "Operations/COpScoreHeader.h"

#include "Skeleton/CPart.h"

namespace jx {

namespace {

std::int32_t ScoreHeaderPartId(const CPart* part)
{
    // Here -1 stands for no part, and both users of the stored ids test for a negative number
    // before searching.
    return part ? static_cast<std::int32_t>(part->GetObjectId()) : -1;
}

} // namespace

COpScoreTitleComposer::COpScoreTitleComposer(CScore& score, const CString& title, const CString& composer)
    : m_strNewTitle(title),
      m_strOldTitle(score.GetTitle()),
      m_strNewComposer(composer),
      m_strOldComposer(score.GetComposer()),
      m_pTargetScore(&score)
{
}

bool COpScoreTitleComposer::Do()
{
    m_pTargetScore->SetTitle(m_strNewTitle);
    m_pTargetScore->SetComposer(m_strNewComposer);
    return true;
}

std::unique_ptr<CAtomOperation> COpScoreTitleComposer::CreateAtomInverse() const
{
    return std::make_unique<COpScoreTitleComposer>(*m_pTargetScore, m_strOldTitle, m_strOldComposer);
}

COpScoreDrumTrack::COpScoreDrumTrack(CScore& score, const CScore::DrumTrackSetting& setting, CPart* part)
    : m_oldSetting(score.GetDrumTrack()),
      m_newSetting(setting),
      m_nOldPartId(ScoreHeaderPartId(score.GetDrumTrackPart())),
      m_nNewPartId(ScoreHeaderPartId(part)),
      m_pTargetScore(&score)
{
}

bool COpScoreDrumTrack::Do()
{
    CPart* part = m_nNewPartId < 0 ? nullptr : m_pTargetScore->FindPart(static_cast<ScoreId>(m_nNewPartId));
    m_pTargetScore->SetDrumTrack(m_newSetting, part);
    return true;
}

std::unique_ptr<CAtomOperation> COpScoreDrumTrack::CreateAtomInverse() const
{
    // The part is looked up now and turned back into an id by the constructor; a null result
    // becomes -1.
    CPart* old = m_nOldPartId < 0 ? nullptr : m_pTargetScore->FindPart(static_cast<ScoreId>(m_nOldPartId));
    return std::make_unique<COpScoreDrumTrack>(*m_pTargetScore, m_oldSetting, old);
}

} // namespace jx
