// The template of score documents.
#pragma once

#include "Document/CMultiExtDocTemplate.h"

namespace jx {

class CMelvaneMultiDocTemplate : public CMultiExtDocTemplate {
    DECLARE_DYNAMIC(CMelvaneMultiDocTemplate)

public:
    using CMultiExtDocTemplate::CMultiExtDocTemplate;

    // A document of MIDI data alone has no score to show: it opens in a MIDI
    // view's frame instead of the score frame made for it. That is the
    // overview when the overview is to convert it into a score or when the
    // caller asked for it, the piano roll otherwise.
    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE) override;

    // The next MIDI document this template shows opens in the MIDI view of
    // `kind`; -1 returns to the rule above.
    void SetNextMidiView(int kind) { m_nNextMidiView = kind; }

private:
    int m_nNextMidiView = -1;
};

} // namespace jx
