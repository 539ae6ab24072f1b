// The piano roll's commands: track navigation and removal, the per-track
// clipboard, program changes, snapping the selected notes and recording.
#include "CMidiPianoRoll.h"

#include "CCmdUI.h"
#include "CFrameWnd.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiEditService.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiTrack.h"
#include "Convert/CMidiQuantizer.h"
#include "Convert/MidiScoreRebuild.h"
#include "MidiStepNames.h"
#include "MidiTrackSteps.h"
#include "MidiViewCommands.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

namespace jx {

namespace {

struct PianoRollCommandsRegistration {
    PianoRollCommandsRegistration()
    {
        // Stores only the address of RegisterCommands while the globals are initialised; the
        // commands are registered once that function is called.
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MidiPianoRoll,
                                                   &CMidiPianoRoll::RegisterCommands);
    }
};
const PianoRollCommandsRegistration g_pianoRollCommandsRegistration;

// A missing edit service counts as an empty clipboard.
bool ClipboardHoldsData()
{
    const CMidiEditService* service = GetAppMidiEditService();
    return service && !service->IsEmpty();
}

} // namespace

// Both directions and their update handlers share helpers; the flag is true for the next track and
// false for the previous one.
void CMidiPianoRoll::OnNextTrack() { StepTrack(*this, true); }

void CMidiPianoRoll::OnPrevTrack() { StepTrack(*this, false); }

void CMidiPianoRoll::OnUpdateNextTrack(CCmdUI* cmdUI) { UpdateTrackStep(*this, cmdUI, true); }

void CMidiPianoRoll::OnUpdatePrevTrack(CCmdUI* cmdUI) { UpdateTrackStep(*this, cmdUI, false); }

void CMidiPianoRoll::OnDeleteTrack()
{
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    // The view may have no track, or one without a part; in both cases part is null and nothing is
    // deleted.
    if (!transaction || !part || !part->CanRemoveTrack(m_pTrack))
        return;
    // The track and the frame are fetched before the deletion, so neither has to be looked up
    // through the view once the track is gone.
    CMidiTrack* track = m_pTrack;
    CFrameWnd* frame = GetParentFrame();
    track->Delete(*transaction);
    SendViewsHint(hintRebuild, nullptr, false);
    // The window has nothing left to show. Closing it comes last because it can destroy this view
    // too, so no member may be used after it.
    if (frame)
        frame->DestroyWindow();
}

void CMidiPianoRoll::OnUpdateDeleteTrack(CCmdUI* cmdUI)
{
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    cmdUI->Enable(part && part->CanRemoveTrack(m_pTrack));
}

void CMidiPianoRoll::OnRecord()
{
    auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument());
    if (!document)
        return;
    // Works as a switch: if this view is already the target, target 0 is cleared, otherwise it
    // becomes this view. Target 1 is cleared either way.
    const bool wasTarget = document->IsRecordTarget(this);
    document->SetRecordTarget(0, wasTarget ? nullptr : this);
    document->SetRecordTarget(1, nullptr);
}

void CMidiPianoRoll::OnUpdateRecord(CCmdUI* cmdUI)
{
    const auto* document = dynamic_cast<const CMelvane4Doc*>(GetDocument());
    cmdUI->Enable(FALSE);
    // Checked only while this view has a track and is a record target of the document.
    cmdUI->SetCheck(document && m_pTrack && document->IsRecordTarget(this) ? 1 : 0);
}

void CMidiPianoRoll::OnEditCopy()
{
    CopyTrack();
}

void CMidiPianoRoll::OnEditCut()
{
    // Cutting, clearing and pasting are limited to mode 1; copying is not, as it changes nothing
    // in the track.
    if (displayMode == 1)
        CutTrack();
}

void CMidiPianoRoll::OnEditClear()
{
    if (displayMode == 1)
        DeleteTrack();
}

void CMidiPianoRoll::OnEditPaste()
{
    CMidi* midi = GetMidi();
    // The track is pasted at the play cursor, or at tick 0 if the cursor is negative.
    if (displayMode == 1 && midi)
        PasteTrack(std::max(midi->GetPlayCursor(), 0));
}

void CMidiPianoRoll::OnPasteSpecial()
{
    CMidi* midi = GetMidi();
    if (displayMode == 1 && midi)
        PasteSpecialTrack(std::max(midi->GetPlayCursor(), 0), this);
}

void CMidiPianoRoll::OnVelocityDuration()
{
    ChangeVelocityDurationTrack(this);
}

void CMidiPianoRoll::OnSelectAll()
{
    CMidi* midi = GetMidi();
    if (!midi || !m_pTrack)
        return;
    // Clears the selection in the whole model first, so that only this view's track is selected
    // afterwards.
    midi->DeselectAll(true);
    m_pTrack->SelectAll(false);
    SendViewsHint(hintSelectionChanged, nullptr, false);
}

void CMidiPianoRoll::OnUpdateEditCopy(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_pTrack && m_pTrack->HasSelection());
}

// Shared with the clear and the velocity and duration commands, which have the same condition.
void CMidiPianoRoll::OnUpdateEditCut(CCmdUI* cmdUI)
{
    cmdUI->Enable(displayMode == 1 && m_pTrack && m_pTrack->HasSelection());
}

void CMidiPianoRoll::OnUpdateEditPaste(CCmdUI* cmdUI)
{
    cmdUI->Enable(displayMode == 1 && ClipboardHoldsData());
}

void CMidiPianoRoll::OnProgramChange()
{
    CMidi* midi = GetMidi();
    if (displayMode != 1 || !m_pTrack || !midi)
        return;
    // Filled in by FindOrInsertProgramChange when it opens a step; it stays null if no step was
    // opened.
    CEditTransaction* transaction = nullptr;
    int inserted = 0;
    CMidiProgramChange* program = FindOrInsertProgramChange(midi, m_pTrack, 0, transaction,
                                                            std::max(midi->GetPlayCursor(), 0), inserted);
    // EditEvent closes the step according to the dialog's result: OK ends it, Cancel drops it
    // together with a newly inserted program change, and Delete cancels it before deleting.
    // Without a program change there is no dialog, so the step is cancelled here.
    if (program)
        EditEvent(program, this, transaction, true);
    else if (transaction)
        transaction->Cancel();
    // Sent after every outcome, a cancelled dialog included, since an event may have been inserted
    // and taken away again.
    SendViewsHint(hintRebuild, nullptr, false);
}

void CMidiPianoRoll::OnUpdateProgramChange(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(0);
}

void CMidiPianoRoll::SetSnap(UINT command)
{
    // Sets the grid before anything else, so that the quantum read below is the new one. Without a
    // selection in the track, the command ends up changing only the grid.
    CMidiViewBase::SetSnap(command);
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    if (displayMode != 1 || !m_pTrack || !transaction || !m_pTrack->HasSelection())
        return;
    const int quantum = std::max(GetSnapQuantum(), 1);
    transaction->Begin(kIdsSnapNotes);
    CMidiQuantizer quantizer;
    // A third of the grid, rounded down but at least 1: a quantum of 240 gives 80, a quantum of 1
    // gives 1.
    quantizer.tolerance = std::max(1, quantum / 3);
    quantizer.flaggedOnly = true;
    quantizer.transaction = transaction;
    quantizer.QuantizeByDuration(*m_pTrack, quantum, quantum);
    // A track with a staff has its score measures rebuilt before the step ends, so undo takes back
    // the notes and the score together. A track without one only has its part flushed.
    if (m_pTrack->GetStaff()) {
        RebuildTrackMeasures(*m_pTrack, *transaction);
        RelayoutScore();
    } else if (CMidiPart* part = m_pTrack->GetPart()) {
        part->Flush(true);
    }
    transaction->End();
    SendViewsHint(hintRebuild, nullptr, false);
}

void CMidiPianoRoll::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMidiPianoRoll, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    // The page commands move between tracks here, whereas the overview uses the same two commands
    // to move between parts.
    Registrar::RegisterCommand(registry, kCmdMidiNextPage, &CMidiPianoRoll::OnNextTrack,
                               &CMidiPianoRoll::OnUpdateNextTrack);
    Registrar::RegisterCommand(registry, kCmdMidiPrevPage, &CMidiPianoRoll::OnPrevTrack,
                               &CMidiPianoRoll::OnUpdatePrevTrack);
    Registrar::RegisterCommand(registry, kCmdMidiPasteSpecial, &CMidiPianoRoll::OnPasteSpecial,
                               &CMidiPianoRoll::OnUpdateEditPaste);
    Registrar::RegisterCommand(registry, kCmdMidiCopy, &CMidiPianoRoll::OnEditCopy, &CMidiPianoRoll::OnUpdateEditCopy);
    Registrar::RegisterCommand(registry, kCmdMidiPaste, &CMidiPianoRoll::OnEditPaste,
                               &CMidiPianoRoll::OnUpdateEditPaste);
    Registrar::RegisterCommand(registry, kCmdMidiCut, &CMidiPianoRoll::OnEditCut, &CMidiPianoRoll::OnUpdateEditCut);
    Registrar::RegisterCommand(registry, kCmdMidiClear, &CMidiPianoRoll::OnEditClear, &CMidiPianoRoll::OnUpdateEditCut);
    Registrar::RegisterCommand(registry, kCmdMidiSelectAll, &CMidiPianoRoll::OnSelectAll);
    Registrar::RegisterCommand(registry, kCmdMidiDeleteTrack, &CMidiPianoRoll::OnDeleteTrack,
                               &CMidiPianoRoll::OnUpdateDeleteTrack);
    Registrar::RegisterCommand(registry, kCmdMidiRecord, &CMidiPianoRoll::OnRecord, &CMidiPianoRoll::OnUpdateRecord);
    Registrar::RegisterCommand(registry, kCmdMidiProgramChange, &CMidiPianoRoll::OnProgramChange,
                               &CMidiPianoRoll::OnUpdateProgramChange);
    Registrar::RegisterCommand(registry, kCmdMidiVelocityDuration, &CMidiPianoRoll::OnVelocityDuration,
                               &CMidiPianoRoll::OnUpdateEditCut);
    // One handler serves the whole range of snap commands and gets the command's id as its
    // argument. The loop relies on these ids being consecutive, with the last one included.
    for (UINT id = kCmdSnapNothing; id <= kCmdSnapLast; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMidiPianoRoll::SetSnap,
                                   &CMidiPianoRoll::OnUpdateSnap);
}

} // namespace jx
