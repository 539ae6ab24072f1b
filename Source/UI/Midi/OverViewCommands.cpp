// The overview's commands: track 0, part navigation, removing the selected
// track, the part's clipboard and snapping the part's selected notes.
#include "CMidiOverView.h"

#include "CCmdUI.h"
#include "CMidi.h"
#include "CMidiEditService.h"
#include "CMidiPart.h"
#include "CMidiPianoRoll.h"
#include "CMidiTrack.h"
#include "Convert/CMidiQuantizer.h"
#include "Convert/MidiScoreRebuild.h"
#include "MidiViewCommands.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

namespace jx {

namespace {

struct OverViewCommandsRegistration {
    OverViewCommandsRegistration()
    {
        // Runs while the program's globals are initialised and only stores the function's address.
        // The commands themselves are registered when RegisterCommands is called.
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MidiOverView,
                                                   &CMidiOverView::RegisterCommands);
    }
};
const OverViewCommandsRegistration g_overViewCommandsRegistration;

// True as soon as one track of the part has a selection; a null part counts as having none. The
// copy and cut states and SetSnap rely on this.
bool PartHasSelection(const CMidiPart* part)
{
    if (!part)
        return false;
    for (int index = 0; index < part->GetTrackCount(false); ++index)
        if (part->GetTrack(index)->HasSelection())
            return true;
    return false;
}

} // namespace

void CMidiOverView::OnShowTrack0()
{
    showTrack0 = !showTrack0;
    OnUpdate(this, hintRebuild, nullptr);
}

void CMidiOverView::OnUpdateShowTrack0(CCmdUI* cmdUI)
{
    CMidiPart* part = GetPart();
    cmdUI->SetCheck(showTrack0 ? 1 : 0);
    // Available only when the part's first track is a master track. The check mark is set
    // regardless, so it stays right while the command is disabled.
    cmdUI->Enable(part && part->GetTrackCount(false) > 0 && part->GetTrack(0)->IsMaster());
}

void CMidiOverView::OnNextPart()
{
    // Without a model the part stays as it is, yet the view is still rebuilt.
    if (CMidi* midi = GetMidi())
        SetPart(midi->GetNextPart(GetPart()));
    OnUpdate(nullptr, hintRebuild, nullptr);
}

void CMidiOverView::OnPrevPart()
{
    if (CMidi* midi = GetMidi())
        SetPart(midi->GetPrevPart(GetPart()));
    OnUpdate(nullptr, hintRebuild, nullptr);
}

void CMidiOverView::OnUpdateNextPart(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}

void CMidiOverView::OnDeleteTrack()
{
    CMidiPart* part = GetPart();
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    CMidiTrack* track = GetSelectedTrack();
    // The same test as in the update handler is repeated, so a command that arrives while it
    // should be disabled changes nothing.
    if (!part || !track || !transaction || !part->CanRemoveTrack(track))
        return;
    track->Delete(*transaction);
    SendViewsHint(hintRebuild, nullptr, false);
}

void CMidiOverView::OnUpdateDeleteTrack(CCmdUI* cmdUI)
{
    CMidiPart* part = GetPart();
    CMidiTrack* track = GetSelectedTrack();
    cmdUI->Enable(part && track && part->CanRemoveTrack(track));
}

void CMidiOverView::OnEditCopy()
{
    CopyPart();
}

void CMidiOverView::OnEditCut()
{
    // Cut, clear and both pastes work in display mode 1 only, while copying is possible in either
    // mode because it leaves the part unchanged.
    if (displayMode == 1)
        CutPart();
}

void CMidiOverView::OnEditClear()
{
    if (displayMode == 1)
        DeletePart();
}

void CMidiOverView::OnEditPaste()
{
    CMidi* midi = GetMidi();
    // A negative play cursor is raised to 0, so a cursor of -1 pastes at tick 0.
    if (displayMode == 1 && midi)
        PastePart(std::max(midi->GetPlayCursor(), 0));
}

void CMidiOverView::OnPasteSpecial()
{
    CMidi* midi = GetMidi();
    if (displayMode != 1 || !midi)
        return;
    // The first row gets the same lower limit as the tick, since GetFirstRow may be negative.
    PasteSpecialPart(std::max(midi->GetPlayCursor(), 0), std::max(GetFirstRow(), 0), this);
}

void CMidiOverView::OnVelocityDuration()
{
    ChangeVelocityDurationPart(this);
}

void CMidiOverView::OnSelectAll()
{
    CMidi* midi = GetMidi();
    CMidiPart* part = GetPart();
    if (!midi || !part)
        return;
    // The whole model is deselected first; otherwise selected events in other parts would stay
    // selected beside this part's.
    midi->DeselectAll(true);
    part->SelectAll(true);
    SendViewsHint(hintSelectionChanged, nullptr, false);
}

void CMidiOverView::OnUpdateEditCopy(CCmdUI* cmdUI)
{
    cmdUI->Enable(PartHasSelection(GetPart()));
}

void CMidiOverView::OnUpdateEditCut(CCmdUI* cmdUI)
{
    // Also serves the clear and the velocity and duration commands, which need a selection in mode
    // 1 just as cut does.
    cmdUI->Enable(displayMode == 1 && PartHasSelection(GetPart()));
}

void CMidiOverView::OnUpdateEditPaste(CCmdUI* cmdUI)
{
    const CMidiEditService* service = GetAppMidiEditService();
    // Without the application's edit service, pasting is disabled just as with an empty clipboard.
    cmdUI->Enable(displayMode == 1 && service && !service->IsEmpty());
}

void CMidiOverView::SetSnap(UINT command)
{
    // The base class takes the new grid first, so GetSnapQuantum below already answers for this
    // command. The grid changes even when nothing is selected and the method returns early.
    CMidiViewBase::SetSnap(command);
    CMidiPart* part = GetPart();
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    if (displayMode != 1 || !transaction || !PartHasSelection(part))
        return;
    // At least 1, so that the quantizer never gets a grid of zero.
    const int quantum = std::max(GetSnapQuantum(), 1);
    transaction->Begin(kIdsSnapNotes);
    CMidiQuantizer quantizer;
    // A third of the grid in whole ticks: a quantum of 120 gives 40, while 2 would give 0 and is
    // raised to 1.
    quantizer.tolerance = std::max(1, quantum / 3);
    quantizer.flaggedOnly = true;
    quantizer.transaction = transaction;
    quantizer.QuantizeByDuration(*part, quantum, quantum);
    // A part linked to the score has its measures rebuilt while the step is still open, so that
    // the score's change belongs to the same undo step as the notes'. Other parts only need their
    // pending updates flushed.
    if (part->GetScorePart()) {
        RebuildPartMeasures(*part, *transaction);
        RelayoutScore();
    } else {
        part->Flush(true);
    }
    transaction->End();
    SendViewsHint(hintRebuild, nullptr, false);
}

void CMidiOverView::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMidiOverView, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, kCmdMidiShowTrack0, &CMidiOverView::OnShowTrack0,
                               &CMidiOverView::OnUpdateShowTrack0);
    Registrar::RegisterCommand(registry, kCmdMidiPasteSpecial, &CMidiOverView::OnPasteSpecial,
                               &CMidiOverView::OnUpdateEditPaste);
    Registrar::RegisterCommand(registry, kCmdMidiCopy, &CMidiOverView::OnEditCopy, &CMidiOverView::OnUpdateEditCopy);
    Registrar::RegisterCommand(registry, kCmdMidiPaste, &CMidiOverView::OnEditPaste, &CMidiOverView::OnUpdateEditPaste);
    Registrar::RegisterCommand(registry, kCmdMidiCut, &CMidiOverView::OnEditCut, &CMidiOverView::OnUpdateEditCut);
    Registrar::RegisterCommand(registry, kCmdMidiClear, &CMidiOverView::OnEditClear, &CMidiOverView::OnUpdateEditCut);
    Registrar::RegisterCommand(registry, kCmdMidiSelectAll, &CMidiOverView::OnSelectAll);
    Registrar::RegisterCommand(registry, kCmdMidiDeleteTrack, &CMidiOverView::OnDeleteTrack,
                               &CMidiOverView::OnUpdateDeleteTrack);
    Registrar::RegisterCommand(registry, kCmdMidiVelocityDuration, &CMidiOverView::OnVelocityDuration,
                               &CMidiOverView::OnUpdateEditCut);
    for (UINT id = kCmdSnapNothing; id <= kCmdSnapLast; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMidiOverView::SetSnap);
    // The shared page commands step through parts in this view.
    Registrar::RegisterCommand(registry, kCmdMidiNextPage, &CMidiOverView::OnNextPart,
                               &CMidiOverView::OnUpdateNextPart);
    Registrar::RegisterCommand(registry, kCmdMidiPrevPage, &CMidiOverView::OnPrevPart,
                               &CMidiOverView::OnUpdateNextPart);
}

} // namespace jx
