// What the views of one track share: the track's measure in a column, the
// next or previous track of the model, and the track that takes over from
// a removed one or from the tracks of a removed part.
#pragma once

#include "CCmdUI.h"
#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "MidiFrameClose.h"
#include "MidiHints.h"

namespace jx {

// The track's measure in a column of the part; null without one.
inline CMidiMeasure* TrackMeasureIn(const CMidiPart* part, const CMidiTrack* track, CMidiSystem* system)
{
    if (!system || !track || !part)
        return nullptr;
    const int index = part->GetTrackIndex(track);
    return index >= 0 && index < system->GetTrackSlotCount() ? system->GetMeasure(index) : nullptr;
}

// The next track of the model, else the previous one; null when neither.
inline CMidiTrack* TrackAfterRemoval(const CMidi* midi, const CMidiTrack* removed)
{
    if (!midi || !removed)
        return nullptr;
    CMidiTrack* next = midi->GetNextTrack(removed);
    return next ? next : midi->GetPrevTrack(removed);
}

// The view's answer to the hint that a track is being removed. Another
// track's removal leaves it as it is (false); its own track gives way to the
// next or previous one (true); with none left the view lets go of what it
// shows (release) and closes its frame (false).
template <class View, class Release>
bool FollowTrackRemoval(View& view, CObject* hintObject, Release release)
{
    auto* removed = dynamic_cast<CMidiTrackRemoveHint*>(hintObject);
    if (!removed || removed->GetObject() != view.GetTrack())
        return false;
    if (CMidiTrack* next = TrackAfterRemoval(view.GetMidi(), view.GetTrack())) {
        view.SetTrack(next);
        return true;
    }
    release();
    CloseParentFrameLater(view);
    return false;
}

// The first track after the part's tracks, else the last one before them;
// null when the part holds every track of the model.
inline CMidiTrack* TrackOutsidePart(const CMidi* midi, const CMidiPart& part)
{
    const int count = part.GetTrackCount(false);
    if (!midi || count == 0)
        return nullptr;
    CMidiTrack* next = midi->GetNextTrack(part.GetTrack(count - 1));
    return next ? next : midi->GetPrevTrack(part.GetTrack(0));
}

// The answer of a view of one track to the hint that a part is going: the
// part takes the shown track along, so the view moves to the nearest track
// of another part (true), or lets go of it (release) and closes its frame.
template <class View, class Release>
bool FollowPartRemoval(View& view, CObject* hintObject, Release release)
{
    auto* removed = dynamic_cast<CMidiPartRemoveHint*>(hintObject);
    CMidiTrack* shown = view.GetTrack();
    if (!removed || !shown || removed->GetObject() != shown->GetPart())
        return false;
    if (CMidiTrack* other = TrackOutsidePart(view.GetMidi(), *shown->GetPart())) {
        view.SetTrack(other);
        return true;
    }
    release();
    CloseParentFrameLater(view);
    return false;
}

// The view moves to the next (or previous) track when there is one and
// draws everything again.
template <class View>
void StepTrack(View& view, bool forward)
{
    CMidi* midi = view.GetMidi();
    CMidiTrack* track = view.GetTrack();
    if (CMidiTrack* other = midi && track ? (forward ? midi->GetNextTrack(track) : midi->GetPrevTrack(track)) : nullptr)
        view.SetTrack(other);
    view.OnUpdate(nullptr, 0, nullptr);
}

template <class View>
void UpdateTrackStep(const View& view, CCmdUI* cmdUI, bool forward)
{
    CMidi* midi = view.GetMidi();
    CMidiTrack* track = view.GetTrack();
    cmdUI->Enable(midi && track && (forward ? midi->GetNextTrack(track) : midi->GetPrevTrack(track)));
}

} // namespace jx
