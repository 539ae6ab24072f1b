// What every window showing a document's MIDI model offers the document,
// the frames and the other views: its MIDI model, update hints, the
// display mode (1 the notated events, editable; 0 the playback as
// performed, read-only), and the shared snapping of ticks to the model's
// grid.
#pragma once

#include "WinTypes.h"

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;
class CObject;
class CView;
class CWnd;

// Program option 1444: all MIDI views show the same time range.
constexpr UINT kOptionSynchronizeMidiViews = 1444;
constexpr UINT kCmdToggleActualPlayback = 33216;
constexpr UINT kCmdSnapNothing = 22401;
constexpr UINT kCmdSnapLast = 22410;
constexpr UINT kCmdSynchronize = 22400;
constexpr UINT kCmdMidiSelect = 22458;

class CMidiView {
public:
    virtual ~CMidiView() = default;

    // The MIDI model of the view's document; null without one.
    virtual CMidi* GetMidi() const = 0;
    // Passes the hint to the owning view's OnUpdate.
    virtual void Update(CView* sender, LPARAM hint, CObject* hintObject) = 0;
    virtual void SetMode(int mode) { displayMode = mode; }

    // The nearest grid point (exactly half a quantum rounds down), or the
    // reference when that lies nearer; the tick itself without a model.
    int Snap(int tick, int reference) const;
    // The model's quantum; 1 without a model.
    int GetSnapQuantum() const;
    // Whether the event belongs to the display mode.
    bool IsEventShown(const CMidiTrackEvent& event) const;
    // A freshly opened view takes its part (the given one, the track's, or
    // the model's first) and its track, then draws everything.
    void Initialize(CMidiPart* part, CMidiTrack* track);
    // The part's file settings shown and applied as one step: the first
    // column's time signature, tempo and key (on the track's measure of
    // that column when the track has one), the time base and the
    // instruments; then the score part's layout, the score's instrument
    // identification system and every view. False when nothing was applied.
    static bool EditPartSettings(CMidiPart* part, CMidiTrack* track);

    // The event dialog over the event. OK ends the given open step (an
    // event just inserted stays), Cancel cancels it (the event goes again),
    // "Delete" (offered for a program change of its own when allowed)
    // deletes the event as one step "Delete midi event". Answers the
    // dialog's result.
    INT_PTR EditEvent(CMidiTrackEvent* event, CView* parent, CEditTransaction* transaction, bool allowProgramFlag);
    // The same for callers that hold only the model.
    static INT_PTR EditMidiEvent(CMidi* midi, CMidiTrackEvent* event, CWnd* parent, CEditTransaction* transaction,
                                 bool allowProgramFlag);
    // Cancels the given step (or takes the model's own) and deletes the
    // event as one step "Delete midi event"; nothing when the cancelled step
    // took the event away already.
    static void DeleteEvent(CMidi* midi, CMidiTrackEvent* event, CEditTransaction* transaction);

    int displayMode = 1;
};

} // namespace jx
