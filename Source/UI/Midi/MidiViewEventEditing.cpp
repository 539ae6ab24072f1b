// The MIDI views' openers of the event dialog and their undo steps.
#include "CMidi.h"
#include "CMidiEventDialog.h"
#include "CMidiParam.h"
#include "CMidiProgramChange.h"
#include "CMidiTrackEvent.h"
#include "CMidiView.h"
#include "Document/CView.h"
#include "Operations/CEditTransaction.h"

namespace jx {

namespace {

constexpr UINT kIdsStepDeleteMidiEvent = 44182;
constexpr int kHintEventEdited = 0;

} // namespace

INT_PTR CMidiView::EditEvent(CMidiTrackEvent* event, CView* parent, CEditTransaction* transaction,
                             bool allowProgramFlag)
{
    return EditMidiEvent(GetMidi(), event, parent, transaction, allowProgramFlag);
}

INT_PTR CMidiView::EditMidiEvent(CMidi* midi, CMidiTrackEvent* event, CWnd* parent, CEditTransaction* transaction,
                                 bool allowProgramFlag)
{
    if (!midi || !event)
        return IDCANCEL;
    const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
    // The program flag reaches the dialog only for a program change that does not follow its
    // instrument, even when the caller allows it.
    CMidiEventDialog dialog(event, parent, allowProgramFlag && change && !change->FollowsInstrument());
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK) {
        // OK keeps what was changed in the caller's open step. Without a transaction there is no
        // step to close, but the views are still told to redraw.
        if (transaction)
            transaction->End();
        midi->SendHint(kHintEventEdited, nullptr);
    } else if (result == IDCANCEL) {
        if (transaction)
            transaction->Cancel();
    } else if (result == CMidiEventDialog::kDeleteId) {
        // The caller's step is neither ended nor cancelled here, because DeleteEvent cancels it
        // itself. The event must not be used after this call.
        DeleteEvent(midi, event, transaction);
    }
    return result;
}

void CMidiView::DeleteEvent(CMidi* midi, CMidiTrackEvent* event, CEditTransaction* transaction)
{
    if (!midi || !event)
        return;
    // Cancelling the caller's step may take a just-inserted event away:
    // the event is looked for again by its id.
    const CMidiTrack* track = event->GetTrack();
    // Track and id are read before the cancel, as the event pointer may no longer be valid after
    // it.
    const MidiId id = event->GetId();
    if (transaction)
        transaction->Cancel();
    else
        transaction = midi->GetOperationManager();
    if (!transaction)
        return;
    if (track)
        event = FindTrackEvent(track, id);
    // When the cancel already removed the event, no step is begun, so no empty deletion is left to
    // undo.
    if (!event)
        return;
    transaction->Begin(kIdsStepDeleteMidiEvent);
    event->Delete(*transaction);
    transaction->End();
    midi->SendHint(kHintEventEdited, nullptr);
}

} // namespace jx
