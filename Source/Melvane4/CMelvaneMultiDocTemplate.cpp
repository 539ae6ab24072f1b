#include "CMelvaneMultiDocTemplate.h"

#include "CFrameWnd.h"
#include "CMelvane4Doc.h"
#include "MidiViewTemplates.h"

namespace jx {

IMPLEMENT_DYNAMIC(CMelvaneMultiDocTemplate, CMultiExtDocTemplate)

void CMelvaneMultiDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    auto* document = dynamic_cast<CMelvane4Doc*>(pDoc);
    if (document == nullptr || !document->IsMidiOnly() || !bMakeVisible ||
        GetMidiViewTemplate(midiViewPianoRoll) == nullptr) {
        CMultiExtDocTemplate::InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
        return;
    }
    // The empty score frame goes without taking the document with it.
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    pFrame->DestroyWindow();
    document->m_bAutoDelete = autoDelete;
    OpenMidiView(document, midiViewPianoRoll, nullptr, nullptr);
}

} // namespace jx
