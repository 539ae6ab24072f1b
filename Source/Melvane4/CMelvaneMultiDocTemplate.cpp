/*
 * Decides which window a document gets: a visible MIDI-only document loses its score frame and
 * opens in a MIDI view, while others, or a missing piano roll template, take the inherited path.
 */
#include "CMelvaneMultiDocTemplate.h"

#include "CFrameWnd.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "DocumentRequests.h"
#include "MidiViewTemplates.h"

#include <utility>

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
    int kind = HasApplicationRequest(requestOverviewConverts) ? midiViewOverview : midiViewPianoRoll;
    // A kind requested beforehand wins over the rule and counts once: the exchange puts back -1,
    // so the next MIDI document follows the rule again.
    if (m_nNextMidiView >= 0)
        kind = std::exchange(m_nNextMidiView, -1);
    // The empty score frame goes without taking the document with it.
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    pFrame->DestroyWindow();
    document->m_bAutoDelete = autoDelete;
    CMidi* midi = document->GetMidi();
    CMidiPart* first = kind == midiViewOverview && midi != nullptr && midi->GetPartCount() > 0 ? midi->GetPart(0) : nullptr;
    OpenMidiView(document, kind, first, nullptr);
}

} // namespace jx
