/*
 * Adds a place for the status bar, a conversion hint and console tracking to the plain child
 * frame. Each override lets the base class work first and then adds its own step. The hint comes
 * up during the initial update and remembers its answer in a program option. Activation hands the
 * newly active document to the mini console and to the process-wide console, if that one is set to
 * follow.
 */
#include "CMidiBaseFrame.h"

#include "CCheckedMessageBox.h"
#include "CMelvane4Doc.h"
#include "CMidiConsole.h"
#include "ChildFrameStatusBar.h"
#include "Document/CView.h"
#include "IMiniConsole.h"
#include "Options/ProgramOptions.h"

#include <QCoreApplication>

namespace jx {

IMPLEMENT_DYNCREATE(CMidiBaseFrame, CChildFrame)

BOOL CMidiBaseFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (!CChildFrame::OnCreateClient(lpcs, pContext))
        return FALSE;
    // The overview's bar, made by the view, holds its texts and the tool search.
    PlaceStatusBarBelowClient(*this, kStatusBarHeight);
    return TRUE;
}

void CMidiBaseFrame::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CChildFrame::InitialUpdateFrame(pDoc, bMakeVisible);
    ShowConvertHint(pDoc);
}

void CMidiBaseFrame::ShowConvertHint(CDocument* document)
{
    auto* score = dynamic_cast<CMelvane4Doc*>(document);
    // The option reads as 1 until it has been stored, so the hint is shown by default.
    if (score == nullptr || score->GetMidi() == nullptr || score->HasOwnScore() ||
        GetProgramOption(kOptionConvertMidiHint, 1) == 0)
        return;
    const auto tr = [](const char* text) { return CString(QCoreApplication::translate("CCheckedMessageBox", text)); };
    CCheckedMessageBox box(this);
    box.Show(tr("Convert MIDI to LNF information"),
             tr("Convert MIDI data to a Melvane document.\nOr select EDIT > Convert MIDI to LNF"),
             tr("Got it! Never show this dialog again"), MB_ICONINFORMATION, 1);
    // A ticked box stops the hint for good.
    SetProgramOption(kOptionConvertMidiHint, box.m_nCheck != 0 ? 0 : 1);
}

void CMidiBaseFrame::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CChildFrame::OnActivate(state, other, minimized);
    CMidiConsole* console = CMidiConsole::Get();
    // State 0 is the frame losing activation; only the frame that gains it may move the console.
    if (state == 0 || console == nullptr || console->m_bFollowActiveDocument == 0)
        return;
    const auto* previous = dynamic_cast<const CFrameWnd*>(other);
    const CView* previousView = previous != nullptr ? previous->GetActiveView() : nullptr;
    const CDocument* previousDocument = previousView != nullptr ? previousView->GetDocument() : nullptr;
    CView* view = GetActiveView();
    auto* document = view != nullptr ? dynamic_cast<CMelvane4Doc*>(view->GetDocument()) : nullptr;
    // Switching between two windows of one document leaves the console as it is. Without a
    // previous frame or view the comparison is with null, so the switch goes ahead.
    if (document == nullptr || document == previousDocument)
        return;
    SetMiniConsoleMidi(document->GetMidi());
    // This may close and delete the console, so the pointer fetched above must not be used
    // afterwards.
    CMidiConsole::FollowDocument(*document);
}

} // namespace jx
