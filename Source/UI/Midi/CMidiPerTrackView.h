// A MIDI view that shows one MIDI track, with the track-level clipboard and
// editing operations its menus call, on the track's part at the track's
// index. Each returns false, doing nothing, without a track or a MIDI model.
#pragma once

namespace jx {

class CMidiTrack;
class CView;

class CMidiPerTrackView {
public:
    virtual ~CMidiPerTrackView() = default;

    virtual CMidiTrack* GetTrack() const { return m_pTrack; }
    virtual void SetTrack(CMidiTrack* track) { m_pTrack = track; }
    virtual bool CopyTrack();

    bool CutTrack();
    bool DeleteTrack();
    // All into the track, one copy at the tick.
    bool PasteTrack(int tick);
    bool PasteSpecialTrack(int tick, CView* parent);
    // Only on an editable track; otherwise whether there is a track.
    bool ChangeVelocityDurationTrack(CView* parent);
    bool PasteTrackAt(int position, unsigned copies, int kind, bool createTracks);

protected:
    CMidiTrack* m_pTrack = nullptr;
};

} // namespace jx
