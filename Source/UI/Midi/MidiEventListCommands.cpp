// The event list's commands: copy as text, the edit commands on the
// model's selection, snapping, track removal and stepping, undo and redo.
#include "CCmdUI.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiEditService.h"
#include "CMidiEventList.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"
#include "CMidiViewBase.h"
#include "ClipboardText.h"
#include "Commands/JXQtActionManager.h"
#include "Convert/CMidiQuantizer.h"
#include "Convert/MidiScoreRebuild.h"
#include "CFrameWnd.h"
#include "MidiEditCommit.h"
#include "MidiStepNames.h"
#include "Operations/CEditTransaction.h"
#include "ScoreContext/CScoreLayout.h"

#include <QListWidget>

#include <algorithm>
#include <string>

namespace jx {

namespace {

constexpr UINT kIdsStepSnapNotes = 44198;

struct EventListCommandsRegistration {
    EventListCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MidiEventList,
                                                   &CMidiEventList::RegisterCommands);
    }
};
// Its constructor runs during static initialisation and hands over only the address of
// RegisterCommands(), so SetRegistrationFunction() must not depend on globals that other source
// files set up.
const EventListCommandsRegistration g_eventListCommandsRegistration;

} // namespace

// The base class copies first; the text is added only if that worked and at least one row is
// selected. It holds a line of header labels and then one line per selected row, with tabs between
// the cells and '\r' after each line.
bool CMidiEventList::CopyTrack()
{
    if (!CMidiPerTrackView::CopyTrack() || listBox.GetSelCount() <= 0)
        return false;
    std::string text;
    for (int i = 0; i < 6; ++i) {
        CString label;
        // A missing header leaves an empty cell, so the later labels keep their columns.
        if (CWnd* header = HeaderLabel(i))
            header->GetWindowText(label);
        text += (i > 0 ? "\t" : "") + std::string(static_cast<const char*>(label));
    }
    text += '\r';
    for (int row = 0; row < listBox.GetCount(); ++row) {
        // A selected row without an event is passed over like an unselected one and leaves no
        // blank line.
        const CMidiTrackEvent* event = listBox.GetSel(row) > 0 ? listBox.RowEvent(row) : nullptr;
        if (!event)
            continue;
        for (int column = 0; column < CMidiEventListBox::kColumns; ++column)
            text += (column > 0 ? "\t" : "") + std::string(static_cast<const char*>(event->GetParamText(column, 1)));
        text += '\r';
    }
    SetClipboardText(text.c_str());
    return true;
}

void CMidiEventList::RunQuietly(const std::function<void()>& command)
{
    // The earlier state is put back rather than plain true, so a call nested in another leaves
    // drawing off until the outer one is done.
    const bool redraw = listBox.redrawOn != 0;
    listBox.SetRedraw(false);
    command();
    listBox.SetRedraw(redraw);
}

// Unlike OnEditClear() this has no displayMode test, does not switch off drawing and reports
// whether DeleteTrack() did anything.
bool CMidiEventList::OnDeleteButton()
{
    // The track commands work on the model's selection, so the rows selected in the list have to
    // be passed on to it first.
    listBox.CommitSelection();
    listBox.switchingEdit = true;
    const bool done = DeleteTrack();
    listBox.switchingEdit = false;
    return done;
}

void CMidiEventList::OnEditCut()
{
    listBox.CommitSelection();
    // Commands that change the events through cut, clear or paste run only in displayMode 1; the
    // selection is committed in the other modes too.
    if (displayMode == 1)
        RunQuietly([this] { CutTrack(); });
}

void CMidiEventList::OnEditClear()
{
    listBox.CommitSelection();
    if (displayMode != 1)
        return;
    listBox.CommitSelection();
    RunQuietly([this] {
        listBox.switchingEdit = true;
        DeleteTrack();
        listBox.switchingEdit = false;
    });
}

namespace {

// The paste goes to the written time of the edited event or the one at the caret, and to time 0
// when there is neither, as in an empty list.
int PastePosition(const CMidiEventListBox& list)
{
    const CMidiTrackEvent* event = list.GetEditedOrCaretEvent();
    return event ? static_cast<int>(event->GetWrittenTime()) : 0;
}

} // namespace

void CMidiEventList::OnEditPaste()
{
    listBox.CommitSelection();
    // The position is worked out before PasteTrack() starts, while the caret still refers to the
    // list as it was.
    if (displayMode == 1)
        RunQuietly([this] { PasteTrack(PastePosition(listBox)); });
}

void CMidiEventList::OnEditPasteSpecial()
{
    listBox.CommitSelection();
    if (displayMode == 1)
        RunQuietly([this] { PasteSpecialTrack(PastePosition(listBox), this); });
}

void CMidiEventList::OnVelocityDuration()
{
    listBox.CommitSelection();
    RunQuietly([this] { ChangeVelocityDurationTrack(this); });
}

void CMidiEventList::OnEditSelectAll()
{
    // The list is selected first, so that the other views find the new selection when the hint
    // reaches them.
    listBox.SelectAllEvents();
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument()))
        document->UpdateAllViews(this, CMidiViewBase::hintSelectionChanged, nullptr);
}

void CMidiEventList::OnUpdateEditCopy(CCmdUI* cmdUI)
{
    // Copying changes nothing, so a selection is enough here, whereas cutting also needs
    // displayMode 1.
    cmdUI->Enable(listBox.GetSelCount() > 0);
}

void CMidiEventList::OnUpdateEditCut(CCmdUI* cmdUI)
{
    cmdUI->Enable(displayMode == 1 && listBox.GetSelCount() > 0);
}

void CMidiEventList::OnUpdateEditPaste(CCmdUI* cmdUI)
{
    const CMidiEditService* service = GetAppMidiEditService();
    // Serves both paste and paste special, and stays off when there is no edit service or it holds
    // nothing.
    cmdUI->Enable(displayMode == 1 && service && !service->IsEmpty());
}

// ---- Snapping ------------------------------------------------------------------------------------

void CMidiEventList::SetSnap(UINT command)
{
    // The base class handles the choice of snap value in every case; the code after it only
    // applies the value to selected notes, if there are any.
    CMidiFormView::SetSnap(command);
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    if (!track || displayMode != 1 || !transaction || !track->HasSelection())
        return;
    listBox.CommitSelection();
    RunQuietly([&] {
        // Kept at 1 or more, so the quantizer never gets a zero or negative grid.
        const int quantum = std::max(GetSnapQuantum(), 1);
        // Everything up to End() belongs to one undo step: the moved notes, and the rebuilt
        // measures or reassigned instruments.
        transaction->Begin(kIdsStepSnapNotes);
        CMidiQuantizer quantizer;
        // A third of the grid, but at least 1: a quantum of 120 gives 40, while 2 would give 0 and
        // is raised to 1.
        quantizer.tolerance = std::max(1, quantum / 3);
        quantizer.flaggedOnly = true;
        quantizer.transaction = transaction;
        quantizer.QuantizeByDuration(*track, quantum, quantum);
        // A track with a staff is also shown in the score, so its measures are rebuilt and the
        // score laid out again; without one only the instruments need to follow.
        if (track->GetStaff()) {
            RebuildTrackMeasures(*track, *transaction);
            RelayoutScore();
        } else {
            ReassignInstruments(*transaction, *track);
        }
        transaction->End();
        // Comes after End(), so the views read the finished step, and inside RunQuietly(), so this
        // list refills with drawing off.
        UpdateAllMidiViews(0);
    });
}

// ---- Tracks --------------------------------------------------------------------------------------

void CMidiEventList::OnRemoveTrack()
{
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    CMidiPart* part = track ? track->GetPart() : nullptr;
    // Tested here as well as in the update handler, so a call that does not come from an enabled
    // menu item cannot remove a track the part must keep.
    if (!transaction || !part || !part->CanRemoveTrack(track))
        return;
    CFrameWnd* frame = GetParentFrame();
    CMidiTrack* removed = track;
    // Ends the edit while the edited event still exists; deleting the track takes its events away.
    listBox.EndEdit(false);
    removed->Delete(*transaction);
    UpdateAllMidiViews(0);
    // Must stay last: destroying the frame takes this view along, so no member may be touched
    // afterwards. The frame was looked up before the track was deleted for use here.
    if (frame)
        frame->DestroyWindow();
}

void CMidiEventList::OnUpdateRemoveTrack(CCmdUI* cmdUI)
{
    const CMidiPart* part = track ? track->GetPart() : nullptr;
    cmdUI->Enable(part && part->CanRemoveTrack(track));
}

// Goes round at both ends: with tracks A, B and C, the next after C is A and the one before A is
// C. A single track is its own neighbour; null comes back only without a model or a current track,
// or if the model has no tracks.
CMidiTrack* CMidiEventList::NeighbourTrack(bool next) const
{
    CMidi* midi = GetMidi();
    if (!midi || !track)
        return nullptr;
    if (CMidiTrack* neighbour = next ? midi->GetNextTrack(track) : midi->GetPrevTrack(track))
        return neighbour;
    // Round to the first or the last track of the whole model.
    CMidiTrack* end = midi->GetFirstTrack();
    // Going back from the first track needs the last one, which is found by stepping forward until
    // no track follows.
    if (!next)
        while (CMidiTrack* further = end ? midi->GetNextTrack(end) : nullptr)
            end = further;
    return end;
}

void CMidiEventList::OnNextTrack()
{
    if (CMidiTrack* next = NeighbourTrack(true)) {
        SetTrack(next);
        // SetTrack() comes first, so this update, which carries no hint, fills the view from the
        // new track.
        OnUpdate(nullptr, 0, nullptr);
    }
}

void CMidiEventList::OnPrevTrack()
{
    if (CMidiTrack* previous = NeighbourTrack(false)) {
        SetTrack(previous);
        OnUpdate(nullptr, 0, nullptr);
    }
}

void CMidiEventList::OnUpdateNextTrack(CCmdUI* cmdUI)
{
    CMidi* midi = GetMidi();
    // Asks for a real neighbour and does not go round, so the command is greyed on the last track
    // even though NeighbourTrack() would return the first.
    cmdUI->Enable(midi && track && midi->GetNextTrack(track));
}

void CMidiEventList::OnUpdatePrevTrack(CCmdUI* cmdUI)
{
    CMidi* midi = GetMidi();
    cmdUI->Enable(midi && track && midi->GetPrevTrack(track));
}

void CMidiEventList::OnFileSettings()
{
    // The track is passed along with its part so that the key signature is applied to this track's
    // measure in the first column.
    if (track)
        EditPartSettings(track->GetPart(), track);
}

// ---- Undo ----------------------------------------------------------------------------------------

void CMidiEventList::RelayoutScore()
{
    // Does nothing when the document is of another type or has no layout; otherwise the whole
    // score is laid out, not just this track's part.
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument()))
        if (CScoreLayout* layout = document->GetLayout())
            layout->RelayoutAll();
}

void CMidiEventList::OnEditUndo()
{
    // The steps may take the edited event away.
    listBox.EndEdit(false);
    // The flag gives the direction in all the history calls here: false for undo, true for redo.
    CMidiViewBase::StepHistory(GetDocument(), false);
}

void CMidiEventList::OnEditRedo()
{
    // Ended first for the same reason as in OnEditUndo(): a redone step can remove the event being
    // edited.
    listBox.EndEdit(false);
    CMidiViewBase::StepHistory(GetDocument(), true);
}

void CMidiEventList::OnUpdateEditUndo(CCmdUI* cmdUI)
{
    cmdUI->Enable(CMidiViewBase::CanStepHistory(GetDocument(), false));
}

void CMidiEventList::OnUpdateEditRedo(CCmdUI* cmdUI)
{
    cmdUI->Enable(CMidiViewBase::CanStepHistory(GetDocument(), true));
}

void CMidiEventList::OnUndoList()
{
    CMidiViewBase::ShowHistoryList(GetDocument(), false);
}

void CMidiEventList::OnRedoList()
{
    CMidiViewBase::ShowHistoryList(GetDocument(), true);
}

void CMidiEventList::OnUpdateHistoryList(CCmdUI* cmdUI)
{
    // Takes no direction, so the undo list and the redo list are enabled and disabled together.
    cmdUI->Enable(CMidiViewBase::HasHistoryList());
}

// Pairs each command id with its handler and, where the command can be unavailable, an update
// handler. File settings and select all have none.
void CMidiEventList::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMidiEventList, TargetView>;
    using View = CMidiEventList;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, kCmdFileSettings, &View::OnFileSettings);
    Registrar::RegisterCommand(registry, kCmdCopy, &View::OnEditCopy, &View::OnUpdateEditCopy);
    Registrar::RegisterCommand(registry, kCmdPaste, &View::OnEditPaste, &View::OnUpdateEditPaste);
    Registrar::RegisterCommand(registry, kCmdPasteSpecial, &View::OnEditPasteSpecial, &View::OnUpdateEditPaste);
    Registrar::RegisterCommand(registry, kCmdSelectAll, &View::OnEditSelectAll);
    Registrar::RegisterCommand(registry, kCmdDeleteTrack, &View::OnRemoveTrack, &View::OnUpdateRemoveTrack);
    Registrar::RegisterCommand(registry, kCmdCut, &View::OnEditCut, &View::OnUpdateEditCut);
    Registrar::RegisterCommand(registry, kCmdClear, &View::OnEditClear, &View::OnUpdateEditCut);
    // Shares its update handler with cut and clear, so all three need displayMode 1 and a
    // selection.
    Registrar::RegisterCommand(registry, kCmdVelocityDuration, &View::OnVelocityDuration, &View::OnUpdateEditCut);
    // One handler serves the whole range and is told the chosen id, so the snap ids must stay
    // consecutive from kCmdSnapNothing to kCmdSnapLast.
    for (UINT id = kCmdSnapNothing; id <= kCmdSnapLast; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &View::SetSnap, &View::OnUpdateSnap);
    Registrar::RegisterCommand(registry, kCmdNextTrack, &View::OnNextTrack, &View::OnUpdateNextTrack);
    Registrar::RegisterCommand(registry, kCmdPrevTrack, &View::OnPrevTrack, &View::OnUpdatePrevTrack);
    Registrar::RegisterCommand(registry, kCmdUndo, &View::OnEditUndo, &View::OnUpdateEditUndo);
    Registrar::RegisterCommand(registry, kCmdRedo, &View::OnEditRedo, &View::OnUpdateEditRedo);
    Registrar::RegisterCommand(registry, kCmdUndoList, &View::OnUndoList, &View::OnUpdateHistoryList);
    Registrar::RegisterCommand(registry, kCmdRedoList, &View::OnRedoList, &View::OnUpdateHistoryList);
}

} // namespace jx
