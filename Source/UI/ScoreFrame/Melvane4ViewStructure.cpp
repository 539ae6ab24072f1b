// The score view's structure commands: systems, staves, parts and ossias
// inserted and removed, empty pages and the part's bracketing, each carried
// out by the controller at its cursor.
#include "CMelvane4View.h"
#include "AfxState.h"
#include "CCmdUI.h"
#include "CScoreContext.h"
#include "Document/CDocTemplate.h"
#include "CWinApp.h"
#include "DocumentRequests.h"
#include "Tables/CDrumData.h"
#include "Commands/JXQtActionManager.h"

namespace jx {

namespace {

// Turns menu commands into structural edits of the score. A handler gives up quietly when
// EnsureContext fails, otherwise passes the edit to the controller and then calls
// AfterStructureCommand, the common last step that repaints this view and refreshes the others.
// Related commands share one handler, which tells them apart by id, and the update handlers ask
// the controller whether the same edit is possible now. OpenDrumPatternDocument stands apart: it
// hands a pattern to a new document through application-wide requests.
enum Melvane4ViewStructureCommand : UINT {
    cmdStructureAddSystem = 32830,
    cmdStructureInsertSystem = 32827,
    cmdStructureStaffAbove = 64774,
    cmdStructureStaffBelow = 64775,
    cmdStructurePartAbove = 32828,
    cmdStructurePartBelow = 32829,
    cmdStructureRemovePart = 32831,
    cmdStructureOssiaAbove = 33213,
    cmdStructureOssiaBelow = 33214,
    cmdStructureEmptyPages = 906,
    cmdStructurePageSetup = 32818,
    cmdStructurePercussionMap = 22446,
};

} // namespace

// The last step after a controller command. With relayout true the whole layout is rebuilt before
// anything is repainted, so that no view draws the old positions; with false only the painting is
// done again.
void CMelvane4View::AfterStructureCommand(bool relayout)
{
    if (relayout)
        RelayoutScore();
    Invalidate(FALSE);
    UpdateAllViews();
}

void CMelvane4View::OnStructureSystem(UINT id)
{
    if (!EnsureContext())
        return;
    // Two ids reach this handler, so the else branch means 32827: 32830 adds a system below, 32827
    // inserts one above.
    if (id == cmdStructureAddSystem)
        m_pContext->InsertSystemBelow();
    else
        m_pContext->InsertSystemAbove();
    // Unlike the staff and part commands, a system change asks for a full relayout here.
    AfterStructureCommand(true);
}

void CMelvane4View::OnStructureStaff(UINT id)
{
    if (!EnsureContext())
        return;
    if (id == cmdStructureStaffAbove)
        m_pContext->InsertStaffAbove();
    else
        m_pContext->InsertStaffBelow();
    AfterStructureCommand(false);
}

void CMelvane4View::OnUpdateStructureStaff(CCmdUI* pCmdUI)
{
    // The two directions are tested separately, because a staff may be allowed on one side of the
    // cursor and not on the other.
    const bool above = pCmdUI->m_nID == cmdStructureStaffAbove;
    pCmdUI->Enable(EnsureContext() &&
                   (above ? m_pContext->CanInsertStaffAbove() : m_pContext->CanInsertStaffBelow()));
}

void CMelvane4View::OnStructurePart(UINT id)
{
    if (!EnsureContext())
        return;
    if (id == cmdStructurePartAbove)
        m_pContext->InsertPartAbove();
    else
        m_pContext->InsertPartBelow();
    AfterStructureCommand(false);
}

// One test serves both directions, so the above and below commands are enabled and greyed
// together.
void CMelvane4View::OnUpdateStructurePart(CCmdUI* pCmdUI) { pCmdUI->Enable(EnsureContext() && m_pContext->CanInsertPart()); }

void CMelvane4View::OnStructureRemovePart()
{
    if (!EnsureContext())
        return;
    m_pContext->RemovePart();
    AfterStructureCommand(false);
}

void CMelvane4View::OnUpdateStructureRemovePart(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(EnsureContext() && m_pContext->CanRemovePart());
}

void CMelvane4View::OnStructureOssia(UINT id)
{
    if (!EnsureContext())
        return;
    // The ossia goes where the context menu was opened, so m_ptContextMenu must still hold that
    // point when the command arrives. 33213 passes true for above, 33214 false.
    m_pContext->InsertOssia(DevicePoint(m_ptContextMenu), id == cmdStructureOssiaAbove);
    AfterStructureCommand(false);
}

void CMelvane4View::OnStructureEmptyPages()
{
    if (!EnsureContext())
        return;
    m_pContext->AddEmptyPages();
    AfterStructureCommand(false);
}

void CMelvane4View::OnUpdateStructureEmptyPages(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(EnsureContext() && m_pContext->CanAddEmptyPages());
}

void CMelvane4View::OnPercussionMap()
{
    if (!EnsureContext())
        return;
    m_pContext->OpenDrumSetDialog();
    AfterStructureCommand(false);
}

void CMelvane4View::OnUpdatePercussionMap(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(EnsureContext() && m_pContext->CanOpenDrumSetDialog());
}

// Opens a new document either to edit the given pattern or, with null, to record one. The request
// flags and the pattern are application-wide state that the new document picks up while it is
// being created, so they are set before the open call and cleared after it.
void CMelvane4View::OpenDrumPatternDocument(const CDrumData* pattern)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    if (pattern != nullptr) {
        SetApplicationRequests(requestDrumPatternEdit);
        // The pattern is copied, so the caller's object need not outlive this call.
        ApplicationDrumPattern() = *pattern;
        POSITION position = app->GetFirstDocTemplatePosition();
        // The first registered document template makes the document; a null file name asks it for
        // an untitled one. With no template nothing opens, and the request is still cleared below.
        if (CDocTemplate* first = position != nullptr ? app->GetNextDocTemplate(position) : nullptr)
            first->OpenDocumentFile(nullptr, TRUE);
    } else {
        SetApplicationRequests(requestDrumPatternRecord);
        app->OnFileNew();
    }
    // A request no new document took must not reach the next one.
    ClearApplicationRequests(requestDrumPatternEdit | requestDrumPatternRecord);
}

void CMelvane4View::OnBracketing(UINT id)
{
    if (!EnsureContext())
        return;
    m_pContext->SetBracketing(id);
    AfterStructureCommand(false);
}

void CMelvane4View::OnUpdateBracketing(CCmdUI* pCmdUI)
{
    // The group behaves as radio buttons: the entry the controller reports for this id is marked,
    // and none is marked without a controller.
    pCmdUI->SetRadio(EnsureContext() && m_pContext->IsBracketingChecked(pCmdUI->m_nID));
}

void CMelvane4View::RegisterStructureCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    for (UINT id : {cmdStructureAddSystem, cmdStructureInsertSystem})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnStructureSystem);
    for (UINT id : {cmdStructureStaffAbove, cmdStructureStaffBelow})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnStructureStaff,
                                   &CMelvane4View::OnUpdateStructureStaff);
    for (UINT id : {cmdStructurePartAbove, cmdStructurePartBelow})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnStructurePart,
                                   &CMelvane4View::OnUpdateStructurePart);
    Registrar::RegisterCommand(registry, cmdStructureRemovePart, &CMelvane4View::OnStructureRemovePart,
                               &CMelvane4View::OnUpdateStructureRemovePart);
    for (UINT id : {cmdStructureOssiaAbove, cmdStructureOssiaBelow})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnStructureOssia);
    Registrar::RegisterCommand(registry, cmdStructureEmptyPages, &CMelvane4View::OnStructureEmptyPages,
                               &CMelvane4View::OnUpdateStructureEmptyPages);
    Registrar::RegisterCommand(registry, cmdStructurePageSetup, &CMelvane4View::OnPageSetup,
                               &CMelvane4View::OnUpdatePageSetup);
    Registrar::RegisterCommand(registry, cmdStructurePercussionMap, &CMelvane4View::OnPercussionMap,
                               &CMelvane4View::OnUpdatePercussionMap);
    // Relies on the bracket ids being consecutive, with kCmdBracketNone the lowest and
    // kCmdBracketGrandStaff the highest. The id is passed unchanged to SetBracketing, so a new
    // kind inside this range is registered without a change here.
    for (UINT id = CScoreContext::kCmdBracketNone; id <= CScoreContext::kCmdBracketGrandStaff; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnBracketing,
                                   &CMelvane4View::OnUpdateBracketing);
}

} // namespace jx
