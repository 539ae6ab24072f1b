/*
 * Drives the scrolling MIDI views' display-mode, snap, synchronisation and selection commands by
 * forwarding each to a shared helper that receives the view itself. Handlers act and their update
 * counterparts set the command's state. The model is fetched from the document on each call, so
 * the view holds no pointer to it.
 */
#include "CMidiScrView.h"

#include "CMelvane4Doc.h"
#include "MidiViewCommands.h"

namespace jx {

IMPLEMENT_DYNCREATE(CMidiScrView, CScrView)

namespace {

struct MidiScrViewCommandsRegistration {
    MidiScrViewCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MidiScrView, &CMidiScrView::RegisterCommands);
    }
};
// Constructed during static initialisation, so the command table's function is registered before
// any such view exists.
const MidiScrViewCommandsRegistration g_midiScrViewCommandsRegistration;

} // namespace

CMidiScrView::CMidiScrView() = default;

CMidi* CMidiScrView::GetMidi() const
{
    // The cast also yields null for a missing document, so callers must expect a null model.
    const auto* document = dynamic_cast<const CMelvane4Doc*>(GetDocument());
    return document ? document->GetMidi() : nullptr;
}

void CMidiScrView::Update(CView* sender, LPARAM hint, CObject* hintObject)
{
    OnUpdate(sender, hint, hintObject);
}

void CMidiScrView::OnToggleActualPlayback()
{
    ToggleActualPlayback(*this);
}

void CMidiScrView::OnUpdateToggleActualPlayback(CCmdUI* cmdUI)
{
    // The performed playback differs from the notes only where a score
    // stands behind them.
    const auto* document = dynamic_cast<const CMelvane4Doc*>(GetDocument());
    UpdateToggleActualPlayback(*this, cmdUI, document && document->HasOwnMidi() && document->HasOwnScore());
}

void CMidiScrView::SetSnap(UINT command)
{
    SetMidiSnap(*this, command);
}

void CMidiScrView::OnUpdateSnap(CCmdUI* cmdUI)
{
    UpdateMidiSnap(*this, cmdUI);
}

void CMidiScrView::OnSynchronize()
{
    ToggleSynchronizeMidiViews();
}

void CMidiScrView::OnUpdateSynchronize(CCmdUI* cmdUI)
{
    UpdateSynchronizeMidiViews(cmdUI);
}

void CMidiScrView::OnSelect()
{
    SelectMidiEvents(*this, this);
}

void CMidiScrView::RegisterCommands()
{
    RegisterMidiViewCommands<CMidiScrView>();
}

} // namespace jx
