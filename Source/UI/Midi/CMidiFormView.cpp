/*
 * Gives form views of a MIDI document their shared commands by handing each one to the helpers of
 * MidiViewCommands, with the view itself as argument where the command depends on it. A static
 * object registers the command table's function with the action manager at program start.
 */
#include "CMidiFormView.h"

#include "CMelvane4Doc.h"
#include "MidiViewCommands.h"

namespace jx {

IMPLEMENT_DYNAMIC(CMidiFormView, CFormView)

namespace {

struct MidiFormViewCommandsRegistration {
    MidiFormViewCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MidiFormView, &CMidiFormView::RegisterCommands);
    }
};
const MidiFormViewCommandsRegistration g_midiFormViewCommandsRegistration;

} // namespace

CMidiFormView::CMidiFormView(UINT templateId) : CFormView(templateId) {}

// Null when the view has no document or one of another type, so callers have to check.
CMidi* CMidiFormView::GetMidi() const
{
    const auto* document = dynamic_cast<const CMelvane4Doc*>(GetDocument());
    return document ? document->GetMidi() : nullptr;
}

void CMidiFormView::Update(CView* sender, LPARAM hint, CObject* hintObject)
{
    // Lets a caller refresh this one view directly, without a document-wide update.
    OnUpdate(sender, hint, hintObject);
}

void CMidiFormView::OnToggleActualPlayback()
{
    ToggleActualPlayback(*this);
}

void CMidiFormView::OnUpdateToggleActualPlayback(CCmdUI* cmdUI)
{
    UpdateToggleActualPlayback(*this, cmdUI, true);
}

void CMidiFormView::SetSnap(UINT command)
{
    SetMidiSnap(*this, command);
}

void CMidiFormView::OnUpdateSnap(CCmdUI* cmdUI)
{
    UpdateMidiSnap(*this, cmdUI);
}

void CMidiFormView::OnSynchronize()
{
    ToggleSynchronizeMidiViews();
}

void CMidiFormView::OnUpdateSynchronize(CCmdUI* cmdUI)
{
    UpdateSynchronizeMidiViews(cmdUI);
}

void CMidiFormView::OnSelect()
{
    SelectMidiEvents(*this, this);
}

void CMidiFormView::RegisterCommands()
{
    RegisterMidiViewCommands<CMidiFormView>();
}

} // namespace jx
