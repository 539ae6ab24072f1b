// Undoable changes of the score as a whole: the header's title and composer,
// and the automatic drum track (its pattern setting and the part whose MIDI
// rendition carries the drums). They keep the score they were made for
// instead of an object path.
#pragma once

#include "CString.h"
#include "Operations/CScoreAtomOperation.h"
#include "Skeleton/CScore.h"

namespace jx {

class COpScoreTitleComposer : public CScoreAtomOperation {
public:
    COpScoreTitleComposer(CScore& score, const CString& title, const CString& composer);
    void SetContext(CScoreDocumentCore*) override {}
    void ForgetTarget() override {}
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    CString m_strNewTitle;
    CString m_strOldTitle;
    CString m_strNewComposer;
    CString m_strOldComposer;
    CScore* m_pTargetScore;
};

class COpScoreDrumTrack : public CScoreAtomOperation {
public:
    // The part is named by id, so that a part removed later in the history
    // is simply not found again.
    COpScoreDrumTrack(CScore& score, const CScore::DrumTrackSetting& setting, CPart* part);
    void SetContext(CScoreDocumentCore*) override {}
    void ForgetTarget() override {}
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    CScore::DrumTrackSetting m_oldSetting;
    CScore::DrumTrackSetting m_newSetting;
    std::int32_t m_nOldPartId = -1;
    std::int32_t m_nNewPartId = -1;
    CScore* m_pTargetScore;
};

} // namespace jx
