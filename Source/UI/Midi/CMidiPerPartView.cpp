/*
 * Carries out clipboard and editing commands on a whole part through the application's MIDI edit
 * service. Each command first obtains the part from EditablePart; the changing ones then give
 * RunMidiEditStep one callback that edits and one that commits. The plain and the special paste
 * both end in PastePartAt. Scaling velocities and durations bypasses the service and commits the
 * whole part instead of the touched measures.
 */
#include "CMidiPerPartView.h"

#include "CMidi.h"
#include "CMidiEditService.h"
#include "CMidiPart.h"
#include "CMidiPasteDialog.h"
#include "CMidiTrack.h"
#include "CMidiVelocityDurationDialog.h"
#include "MidiEditCommit.h"
#include "MidiNoteScaling.h"
#include "MidiViewEditStep.h"

#include <algorithm>

namespace jx {

namespace {

// Checks part, model and service together; after a non-null result the callers use all three
// without testing them again.
CMidiPart* EditablePart(const CMidiPerPartView& view)
{
    CMidiPart* part = view.GetPart();
    return part && part->GetMidi() && GetAppMidiEditService() ? part : nullptr;
}

// The service's touched measures decide what a score-linked part rebuilds.
void CommitPartTouched(CEditTransaction& transaction, CMidiPart& part)
{
    // Read after the edit callback has run, so the list is that of the edit now being committed.
    CommitPartEdit(transaction, part, GetAppMidiEditService()->GetTouchedMeasures());
}

} // namespace

bool CMidiPerPartView::CopyPart()
{
    CMidiPart* part = EditablePart(*this);
    return part && GetAppMidiEditService()->CopyPart(*part);
}

bool CMidiPerPartView::CutPart()
{
    CMidiPart* part = EditablePart(*this);
    // The first callback's result tells whether the edit succeeded; the second commits it within
    // the same transaction.
    return part && RunMidiEditStep(
                       *part, kIdsMidiCut, [part](CEditTransaction&) { return GetAppMidiEditService()->CutPart(*part); },
                       [part](CEditTransaction& transaction) { CommitPartTouched(transaction, *part); });
}

bool CMidiPerPartView::DeletePart()
{
    CMidiPart* part = EditablePart(*this);
    return part && RunMidiEditStep(
                       *part, kIdsMidiCut,
                       [part](CEditTransaction&) { return GetAppMidiEditService()->DeletePartSelection(*part); },
                       [part](CEditTransaction& transaction) { CommitPartTouched(transaction, *part); });
}

bool CMidiPerPartView::PastePartAt(int position, unsigned copies, int trackIndex, int kind, bool allIntoOne,
                                   bool createTracks)
{
    CMidiPart* part = EditablePart(*this);
    return part && RunMidiEditStep(
                       *part, kIdsMidiPaste,
                       [=](CEditTransaction&) {
                           // The service takes the copies before the position, the reverse of this
                           // method's own order; both are integers, so a mix-up would compile.
                           return GetAppMidiEditService()->Paste(*part, copies, position, trackIndex, kind,
                                                                 allIntoOne, createTracks);
                       },
                       [part](CEditTransaction& transaction) { CommitPartTouched(transaction, *part); });
}

bool CMidiPerPartView::PastePart(int tick)
{
    // Checked here as well as in PastePartAt, because the service is already dereferenced to work
    // out the track argument.
    return EditablePart(*this) &&
           PastePartAt(tick, 1, GetAppMidiEditService()->GetFirstTrackIndex(), midiPasteAdd, false, false);
}

bool CMidiPerPartView::PasteSpecialPart(int tick, int trackIndex, CView* parent)
{
    CMidiPart* part = EditablePart(*this);
    if (!part)
        return false;
    CMidiPasteDialog dialog(part, parent);
    // Must be set before DoModal, since OnInitDialog copies it into the start time.
    dialog.m_nRefTime = tick;
    const int count = part->GetTrackCount(false);
    // An index past the end selects the last track: 9 with four tracks gives track 3. A negative
    // index or an empty part leaves no track selected, so the user has to pick one.
    if (trackIndex >= 0 && count > 0)
        dialog.m_pTrack = part->GetTrack(std::min(trackIndex, count - 1));
    dialog.m_nTrackMode = 0;
    // A cancelled dialog or a missing track still returns true: the command was handled, though
    // nothing changed.
    if (dialog.DoModal() != IDOK || !dialog.m_pTrack)
        return true;
    return PastePartAt(dialog.m_nStartTime, dialog.m_nRepetitions, dialog.m_pTrack->GetIndex(),
                       dialog.GetServiceMode(), dialog.m_nTrackMode == 1, dialog.m_nPasteMode == 0);
}

bool CMidiPerPartView::ChangeVelocityDurationPart(CView* parent)
{
    CMidiPart* part = EditablePart(*this);
    if (!part)
        return false;
    CMidiVelocityDurationDialog dialog(parent);
    // 100 % for both would change nothing, so no undo step is opened.
    if (dialog.DoModal() != IDOK || (dialog.m_nVelocityPercent == 100 && dialog.m_nDurationPercent == 100))
        return true;
    // Percentages become factors, such as 150 to 1.5.
    const double velocity = dialog.m_nVelocityPercent / 100.0;
    const double duration = dialog.m_nDurationPercent / 100.0;
    return RunMidiEditStep(
        *part, kIdsChangeVelocitiesDurations,
        [=](CEditTransaction& transaction) { return ScalePartNotes(transaction, *part, velocity, duration); },
        [part](CEditTransaction& transaction) { CommitWholePartEdit(transaction, *part); });
}

} // namespace jx
