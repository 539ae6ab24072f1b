// The template of score documents.
#pragma once

#include "Document/CMultiExtDocTemplate.h"

namespace jx {

class CMelvaneMultiDocTemplate : public CMultiExtDocTemplate {
    DECLARE_DYNAMIC(CMelvaneMultiDocTemplate)

public:
    using CMultiExtDocTemplate::CMultiExtDocTemplate;

    // A document of MIDI data alone has no score to show: it opens in the
    // piano roll's frame instead of the score frame made for it.
    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE) override;
};

} // namespace jx
