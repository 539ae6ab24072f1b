// A MIDI view that shows one MIDI part, with the part-level clipboard and
// editing operations its menus call. Each returns false, doing nothing,
// without a part or a MIDI model; a failing service call cancels its undo
// step, so the document stays as it was.
#pragma once

namespace jx {

class CMidiPart;
class CView;

class CMidiPerPartView {
public:
    virtual ~CMidiPerPartView() = default;

    virtual CMidiPart* GetPart() const { return m_pPart; }
    virtual void SetPart(CMidiPart* part) { m_pPart = part; }

    bool CopyPart();
    // One step "Cut" each.
    bool CutPart();
    bool DeletePart();
    // One step "Paste": one copy at the tick from the clipboard's first track.
    bool PastePart(int tick);
    // The "Paste Special" dialog for the part, the given track preselected.
    bool PasteSpecialPart(int tick, int trackIndex, CView* parent);
    // The "Velocity and Duration" dialog, then one step scaling the part's
    // selected notes.
    bool ChangeVelocityDurationPart(CView* parent);
    // kind: 0 add, 1 replace, 2 make room.
    bool PastePartAt(int position, unsigned copies, int trackIndex, int kind, bool allIntoOne, bool createTracks);

protected:
    CMidiPart* m_pPart = nullptr;
};

} // namespace jx
