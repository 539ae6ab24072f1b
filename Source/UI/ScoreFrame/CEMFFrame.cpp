/*
 * Routes a score window's life cycle and its view commands to the two-pane splitter it holds as a
 * member. Creation builds the splitter, whose first view also makes the status bar, and the
 * initial update then makes the score pane active. The split commands change the splitter's mode
 * and afterwards have the document's views update, while the view commands only move the bar. The
 * update handlers read the splitter's present mode and pane sizes, so the check marks follow what
 * is on screen and not the last command chosen.
 */
#include "CEMFFrame.h"

#include "ChildFrameStatusBar.h"

#include "CCmdUI.h"
#include "CCheckedMessageBox.h"
#include "CMelvane4Doc.h"
#include "CMidiConsole.h"
#include "CMidiPlayRangeDialog.h"
#include "CMelvane4View.h"
#include "CStatusBarMac.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Document/CCreateContext.h"
#include "Document/CDocument.h"
#include "Options/ProgramOptions.h"

#include <QBoxLayout>
#include <QMdiSubWindow>

namespace jx {

IMPLEMENT_DYNCREATE(CEMFFrame, CMDIChildWnd)

namespace {

// The one global object of this type runs the constructor during static initialisation, so the
// frame's commands are announced without other code calling this class.
struct EmfFrameCommandsRegistration {
    EmfFrameCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::EMFFrame, &CEMFFrame::RegisterCommands);
    }
};
const EmfFrameCommandsRegistration g_emfFrameCommandsRegistration;

// Texts of the overlay question.
constexpr UINT kEmfOverlayTitle = 22507;
constexpr UINT kEmfOverlayText = 22504;
constexpr UINT kEmfOverlayCheck = 63051;
constexpr UINT kEmfOverlayKeep = 22505;
constexpr UINT kEmfOverlaySplit = 22506;

} // namespace

// The split mode decides the grid: stacked asks for at most 2 rows and 1 column, side by side for
// 1 row and 2 columns. Returning FALSE makes the creation of the frame fail.
BOOL CEMFFrame::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext)
{
    const bool sideBySide = m_splitter.m_nSplitMode == CEMFSplitter::splitVertical;
    if (!m_splitter.Create(this, sideBySide ? 1 : 2, sideBySide ? 2 : 1, CSize(10, 10), pContext,
                           WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT, AFX_IDW_PANE_FIRST))
        return FALSE;
    // Has to follow Create: the bar to be placed comes from the first view, which exists only once
    // the splitter has made its panes.
    PlaceStatusBar();
    return TRUE;
}

void CEMFFrame::PlaceStatusBar()
{
    // The first view made the bar; it runs along the bottom of the window,
    // below the splitter, which keeps the rest.
    PlaceStatusBarBelowClient(*this, kStatusBarHeight);
}

void CEMFFrame::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CMDIChildWnd::InitialUpdateFrame(pDoc, bMakeVisible);
    // The score pane takes the editing input from the start.
    for (CWnd* pane : {m_splitter.GetPane(0, 0), m_splitter.GetSecondPane()})
        if (auto* view = dynamic_cast<CMelvane4View*>(pane); view != nullptr && view->IsEditingPane())
            SetActiveView(view, FALSE);
    // The base named the frame before it had an active view, so without the
    // document: the tab and the main window take the document's name now.
    OnUpdateFrameTitle(TRUE);
}

// The console and the play range change only when the document does. Going between two windows of
// one document leaves them alone, as does a deactivation (state 0) or a frame that has no active
// view yet.
void CEMFFrame::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CMDIChildWnd::OnActivate(state, other, minimized);
    CView* view = GetActiveView();
    if (state == 0 || view == nullptr)
        return;
    auto* document = dynamic_cast<CMelvane4Doc*>(view->GetDocument());
    const auto* previous = dynamic_cast<const CFrameWnd*>(other);
    const CView* previousView = previous != nullptr ? previous->GetActiveView() : nullptr;
    // A previous window that is no frame, or a frame without a view, counts as another document,
    // so the console follows in that case too.
    if (document != nullptr && (previousView == nullptr || previousView->GetDocument() != document)) {
        CMidiConsole::FollowDocument(*document);
        CMidiPlayRangeDialog::Follow(document->GetMidi());
    }
}

// The base class is not called, so this handler destroys nothing itself: the window goes only if
// the triggered command closes it.
void CEMFFrame::OnClose()
{
    // The document's close path decides, save prompt included.
    if (JXQtAction* close = JXQtActionManager::Instance()->FindAction(kFileClose))
        close->trigger();
}

void CEMFFrame::OnDestroy()
{
    // The panes go before the base class handles the destruction, while the frame they reach for
    // the status bar is still whole.
    m_splitter.DestroyPanes();
    CMDIChildWnd::OnDestroy();
}

void CEMFFrame::UpdateDocumentViews()
{
    // The null sender leaves no view out: both panes and other windows of the document update.
    if (CDocument* document = GetActiveDocument())
        document->UpdateAllViews(nullptr);
}

void CEMFFrame::OnSplitVertical()
{
    // Choosing the present mode again stops here, which also spares the update of the document's
    // views.
    if (m_splitter.m_nSplitMode == CEMFSplitter::splitVertical)
        return;
    m_splitter.SwitchMode(CEMFSplitter::splitVertical);
    UpdateDocumentViews();
}

void CEMFFrame::OnSplitHorizontal()
{
    if (m_splitter.m_nSplitMode == CEMFSplitter::splitHorizontal)
        return;
    m_splitter.SwitchMode(CEMFSplitter::splitHorizontal);
    UpdateDocumentViews();
}

// Asks only while the option is on, which it is by default (1). The answer is merely stored: Yes
// gives 1, another button or a dismissed box gives 0. The panes end up stacked in either case.
void CEMFFrame::OnCloseOverlay()
{
    if (GetProgramOption(kOptionAskOverlay, 1) != 0) {
        CCheckedMessageBox box;
        const int answer = box.ShowButtons(kEmfOverlayTitle, kEmfOverlayText, kEmfOverlayCheck, kEmfOverlayKeep,
                                           kEmfOverlaySplit, 0, 0, 0, 0);
        SetProgramOption(kOptionAlwaysOverlay, answer == IDYES ? 1 : 0);
        // Ticking the box sets the option to 0, so later calls go straight to the split and the
        // stored answer keeps its last value.
        if (box.m_nCheck != 0)
            SetProgramOption(kOptionAskOverlay, 0);
    }
    OnSplitHorizontal();
}

void CEMFFrame::OnUpdateSplitVertical(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_splitter.m_nSplitMode == CEMFSplitter::splitVertical);
}

void CEMFFrame::OnUpdateSplitHorizontal(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_splitter.m_nSplitMode == CEMFSplitter::splitHorizontal);
}

void CEMFFrame::OnUpdateOverlay(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_splitter.m_nSplitMode == CEMFSplitter::splitOverlay);
}

void CEMFFrame::OnUpdateSplitterSlider(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// The check comes from the sizes of the panes, so dragging the bar to an edge moves it to one of
// the single-pane commands.
void CEMFFrame::OnUpdateViewBoth(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_splitter.GetVisiblePanes() == CEMFSplitter::visibleBoth);
}

void CEMFFrame::OnViewBoth() { m_splitter.CenterSplitter(); }

void CEMFFrame::OnUpdateViewImageOnly(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_splitter.GetVisiblePanes() == CEMFSplitter::visibleImageOnly);
}

void CEMFFrame::OnViewImageOnly()
{
    // Stacked, the image pane is the first one and takes the whole share (1.0); side by side it is
    // the second, so the first gets 0.0. The literals must stay doubles: an int would pick the
    // overload that takes pixels.
    m_splitter.SetSplitPosition(m_splitter.m_nSplitMode == CEMFSplitter::splitVertical ? 0.0 : 1.0);
}

void CEMFFrame::OnUpdateViewScoreOnly(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_splitter.GetVisiblePanes() == CEMFSplitter::visibleScoreOnly);
}

void CEMFFrame::OnViewScoreOnly() { m_splitter.ShowScoreOnly(); }

// Pairs each command number with its handler and, where there is one, the handler that sets its
// enabled and checked state. The handlers are virtual, so a derived frame's overrides are reached
// through these same member pointers.
void CEMFFrame::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CEMFFrame, TargetFrame>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, kSplitHorizontal, &CEMFFrame::OnSplitHorizontal,
                               &CEMFFrame::OnUpdateSplitHorizontal);
    Registrar::RegisterCommand(registry, kSplitVertical, &CEMFFrame::OnSplitVertical, &CEMFFrame::OnUpdateSplitVertical);
    Registrar::RegisterCommand(registry, kOverlay, &CEMFFrame::OnOverlay, &CEMFFrame::OnUpdateOverlay);
    Registrar::RegisterCommand(registry, kCloseOverlay, &CEMFFrame::OnCloseOverlay);
    Registrar::RegisterCommand(registry, kViewBoth, &CEMFFrame::OnViewBoth, &CEMFFrame::OnUpdateViewBoth);
    Registrar::RegisterCommand(registry, kViewScoreOnly, &CEMFFrame::OnViewScoreOnly, &CEMFFrame::OnUpdateViewScoreOnly);
    Registrar::RegisterCommand(registry, kViewImageOnly, &CEMFFrame::OnViewImageOnly, &CEMFFrame::OnUpdateViewImageOnly);
    Registrar::RegisterCommand(registry, kSplitterSlider, &CEMFFrame::OnSplitterSlider,
                               &CEMFFrame::OnUpdateSplitterSlider);
}

} // namespace jx
