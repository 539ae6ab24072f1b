// The score view's dialogs that work on the current line or part and step
// through the score without closing, and Format Score and the header, each
// one step of the controller. The controller draws its dialog marks
// while one runs, and every view shows the result afterwards.
#include "CLNFSpacingDlg.h"
#include "CMelvane4View.h"
#include "CRelinkDlg.h"
#include "CScoreContext.h"
#include "Commands/JXQtActionManager.h"

namespace jx {

namespace {

enum Melvane4ViewScoreDialogCommand : UINT {
    cmdScoreDialogStaffSpacing = 35025,
    cmdScoreDialogPartLinking = 32939,
    cmdScoreDialogSystemManager = 32819,
    cmdScoreDialogFormatScore = 32947,
    cmdScoreDialogHeader = 32888,
};

} // namespace

void CMelvane4View::OnStaffSpacing()
{
    if (!EnsureContext())
        return;
    CScoreContext& context = *m_pContext;
    context.m_bSpacingOverlay = true;
    context.m_bLinkingOverlay = true;
    Invalidate(FALSE);
    {
        CLNFSpacingDlg dialog(this);
        dialog.SetController(&context);
        dialog.DoModal();
    }
    context.m_bSpacingOverlay = false;
    context.m_bLinkingOverlay = false;
    AfterStructureCommand(true);
}

void CMelvane4View::OnPartLinking()
{
    if (!EnsureContext())
        return;
    CScoreContext& context = *m_pContext;
    context.m_bLinkingOverlay = true;
    Invalidate(FALSE);
    {
        CRelinkDlg dialog(this);
        dialog.SetController(&context);
        dialog.DoModal();
    }
    context.m_bLinkingOverlay = false;
    AfterStructureCommand(true);
}

void CMelvane4View::OnFormatScore()
{
    if (!EnsureContext())
        return;
    SampleRecognizedLayout();
    m_pContext->FormatScore(false);
    AfterStructureCommand(false);
    AfterEdit(true);
}

void CMelvane4View::OnScoreHeader()
{
    if (!EnsureContext())
        return;
    m_pContext->EditScoreHeader();
    AfterStructureCommand(false);
}

void CMelvane4View::RegisterScoreDialogCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, cmdScoreDialogStaffSpacing, &CMelvane4View::OnStaffSpacing);
    Registrar::RegisterCommand(registry, cmdScoreDialogPartLinking, &CMelvane4View::OnPartLinking);
    Registrar::RegisterCommand(registry, cmdScoreDialogSystemManager, &CMelvane4View::OnSystemManager);
    Registrar::RegisterCommand(registry, cmdScoreDialogFormatScore, &CMelvane4View::OnFormatScore);
    Registrar::RegisterCommand(registry, cmdScoreDialogHeader, &CMelvane4View::OnScoreHeader);
}

} // namespace jx
