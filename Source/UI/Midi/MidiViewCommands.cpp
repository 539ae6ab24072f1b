/*
 * Shared bodies for the display mode, snap grid, selection and synchronisation commands of the
 * MIDI views. Changes go to the view, its model or the program options, and the update functions
 * read that state back to set the check marks.
 */
#include "MidiViewCommands.h"

#include "CCmdUI.h"
#include "CMidi.h"
#include "CMidiSelectionDialog.h"
#include "Options/ProgramOptions.h"

namespace jx {

void ToggleActualPlayback(CMidiView& view)
{
    // Flips between the modes 0 and 1: 1 - 0 gives 1, 1 - 1 gives 0.
    view.SetMode(1 - view.displayMode);
    view.Update(nullptr, 0, nullptr);
}

void UpdateToggleActualPlayback(const CMidiView& view, CCmdUI* cmdUI, bool enabled)
{
    cmdUI->SetCheck(view.displayMode == 0 ? 1 : 0);
    cmdUI->Enable(enabled);
}

void SetMidiSnap(CMidiView& view, UINT command)
{
    if (CMidi* midi = view.GetMidi())
        midi->SetSnap(static_cast<int>(command));
}

void UpdateMidiSnap(const CMidiView& view, CCmdUI* cmdUI)
{
    const CMidi* midi = view.GetMidi();
    // Without a model the default command is the one shown as checked.
    const int chosen = midi ? midi->GetSnapCommand() : CMidi::kDefaultSnapCommand;
    cmdUI->SetCheck(static_cast<int>(cmdUI->m_nID) == chosen ? 1 : 0);
}

void SelectMidiEvents(CMidiView& view, CView* parent)
{
    CMidiSelectionDialog dialog(view.GetMidi(), parent);
    dialog.DoModal();
}

void ToggleSynchronizeMidiViews()
{
    SetProgramOption(kOptionSynchronizeMidiViews, GetProgramOption(kOptionSynchronizeMidiViews, 0) != 0 ? 0 : 1);
}

void UpdateSynchronizeMidiViews(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(GetProgramOption(kOptionSynchronizeMidiViews, 0) != 0 ? 1 : 0);
}

} // namespace jx
