// The commands every MIDI view class carries alike: the display mode, the
// snap grid and the synchronisation switch, registered once per class with
// the active view as target.
#pragma once

#include "CMidiView.h"
#include "Commands/JXQtActionManager.h"

namespace jx {

class CCmdUI;
class CView;

// The shared handlers, given the view's interface.
void ToggleActualPlayback(CMidiView& view);
void UpdateToggleActualPlayback(const CMidiView& view, CCmdUI* cmdUI, bool enabled);
// The model's choice and quantum for the command; nothing without a model.
void SetMidiSnap(CMidiView& view, UINT command);
void UpdateMidiSnap(const CMidiView& view, CCmdUI* cmdUI);
void ToggleSynchronizeMidiViews();
// Runs the selection dialog over the view's model.
void SelectMidiEvents(CMidiView& view, CView* parent);
void UpdateSynchronizeMidiViews(CCmdUI* cmdUI);

template <class View>
void RegisterMidiViewCommands()
{
    using Registrar = JXQtCommandRegistrar<View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, kCmdToggleActualPlayback, &View::OnToggleActualPlayback,
                               &View::OnUpdateToggleActualPlayback);
    for (UINT id = kCmdSnapNothing; id <= kCmdSnapLast; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &View::SetSnap, &View::OnUpdateSnap);
    Registrar::RegisterCommand(registry, kCmdSynchronize, &View::OnSynchronize, &View::OnUpdateSynchronize);
    Registrar::RegisterCommand(registry, kCmdMidiSelect, &View::OnSelect);
}

} // namespace jx
