/*
 * Carries out clipboard and editing commands on a single track, which EditableTrack supplies once
 * its part, model and service are known to exist. Changing commands run as one step on the track's
 * part, with an edit callback and a commit callback. Both pastes go through PasteTrackAt, which
 * directs everything into this track. Scaling notes does not use the service and commits the whole
 * track.
 */
#include "CMidiPerTrackView.h"

#include "CMidi.h"
#include "CMidiEditService.h"
#include "CMidiPart.h"
#include "CMidiPasteDialog.h"
#include "CMidiTrack.h"
#include "CMidiVelocityDurationDialog.h"
#include "MidiEditCommit.h"
#include "MidiNoteScaling.h"
#include "MidiViewEditStep.h"

namespace jx {

namespace {

// The callers rely on the whole chain after a non-null result: they dereference the track's part
// and the service without further tests.
CMidiTrack* EditableTrack(const CMidiPerTrackView& view)
{
    CMidiTrack* track = view.GetTrack();
    return track && track->GetPart() && track->GetPart()->GetMidi() && GetAppMidiEditService() ? track : nullptr;
}

void CommitTrackTouched(CEditTransaction& transaction, CMidiTrack& track)
{
    // Uses the measures the service reports after its edit, so it suits service edits only;
    // scaling commits through CommitWholeTrackEdit.
    CommitTrackEdit(transaction, track, GetAppMidiEditService()->GetTouchedMeasures());
}

} // namespace

bool CMidiPerTrackView::CopyTrack()
{
    CMidiTrack* track = EditableTrack(*this);
    return track && GetAppMidiEditService()->CopyTrack(*track);
}

bool CMidiPerTrackView::CutTrack()
{
    CMidiTrack* track = EditableTrack(*this);
    return track && RunMidiEditStep(
                        *track->GetPart(), kIdsMidiCut,
                        [track](CEditTransaction&) { return GetAppMidiEditService()->CutTrack(*track); },
                        [track](CEditTransaction& transaction) { CommitTrackTouched(transaction, *track); });
}

bool CMidiPerTrackView::DeleteTrack()
{
    CMidiTrack* track = EditableTrack(*this);
    return track && RunMidiEditStep(
                        *track->GetPart(), kIdsMidiCut,
                        [track](CEditTransaction&) { return GetAppMidiEditService()->DeleteTrackSelection(*track); },
                        [track](CEditTransaction& transaction) { CommitTrackTouched(transaction, *track); });
}

bool CMidiPerTrackView::PasteTrackAt(int position, unsigned copies, int kind, bool createTracks)
{
    CMidiTrack* track = EditableTrack(*this);
    return track && RunMidiEditStep(
                        *track->GetPart(), kIdsMidiPaste,
                        [=](CEditTransaction&) {
                            // The fixed true sends all pasted tracks into one, and the index makes
                            // that one this view's track within its part.
                            return GetAppMidiEditService()->Paste(*track->GetPart(), copies, position,
                                                                  track->GetIndex(), kind, true, createTracks);
                        },
                        [track](CEditTransaction& transaction) { CommitTrackTouched(transaction, *track); });
}

bool CMidiPerTrackView::PasteTrack(int tick)
{
    // Needs no check of its own, as nothing is dereferenced before PasteTrackAt tests the track.
    return PasteTrackAt(tick, 1, midiPasteAdd, false);
}

bool CMidiPerTrackView::PasteSpecialTrack(int tick, CView* parent)
{
    CMidiTrack* track = EditableTrack(*this);
    if (!track)
        return false;
    CMidiPasteDialog dialog(track->GetPart(), parent);
    dialog.m_nRefTime = tick;
    dialog.m_pTrack = track;
    // The target is settled in advance: all into this track, with the track list disabled. All of
    // this must be set before DoModal, because the dialog's initialization reads it.
    dialog.m_nTrackMode = 1;
    dialog.m_bTrackChoice = false;
    if (dialog.DoModal() != IDOK || !dialog.m_pTrack)
        return true;
    // Time, count and mode come from the dialog, but the target does not: PasteTrackAt takes the
    // view's own track again. The dialog's track serves only in the null test above.
    return PasteTrackAt(dialog.m_nStartTime, dialog.m_nRepetitions, dialog.GetServiceMode(),
                        dialog.m_nPasteMode == 0);
}

bool CMidiPerTrackView::ChangeVelocityDurationTrack(CView* parent)
{
    CMidiTrack* track = EditableTrack(*this);
    // Asks GetTrack again because the local pointer is also null when a track exists but its part,
    // model or service does not.
    if (!track || !track->IsEditable())
        return GetTrack() != nullptr;
    CMidiVelocityDurationDialog dialog(parent);
    // Cancelling, or leaving both values at 100 %, counts as handled and opens no undo step.
    if (dialog.DoModal() != IDOK || (dialog.m_nVelocityPercent == 100 && dialog.m_nDurationPercent == 100))
        return true;
    const double velocity = dialog.m_nVelocityPercent / 100.0;
    const double duration = dialog.m_nDurationPercent / 100.0;
    // No touched measures exist for this edit, as the service takes no part in it; the commit
    // therefore covers the whole track.
    return RunMidiEditStep(
        *track->GetPart(), kIdsChangeVelocitiesDurations,
        [=](CEditTransaction& transaction) { return ScaleTrackNotes(transaction, *track, velocity, duration); },
        [track](CEditTransaction& transaction) { CommitWholeTrackEdit(transaction, *track); });
}

} // namespace jx
