// What the MIDI model needs of its score document beyond the score-model
// side (ids, options, instruments): telling the MIDI views of changes, the
// document's edit transaction, its playback styles and whether it has its
// per-track MIDI view, laying the score out again. The defaults do nothing;
// the score document implements them.
#pragma once

namespace jx {

class CEditTransaction;
class CMidiView;
class CObject;
class CPart;
class IMidiDrumPlan;

class IMidiDocumentServices {
public:
    virtual ~IMidiDocumentServices() = default;

    // Updates all views, then tells every MIDI view other than the sender.
    virtual void UpdateMidiViews(CMidiView* /*sender*/, int /*code*/, CObject* /*hint*/) {}
    // Null while the document keeps no edit transaction.
    virtual CEditTransaction* GetEditTransaction() { return nullptr; }
    // The swing and random styles follow the document's options again.
    virtual void UpdateStyles() {}
    virtual bool HasTrackView() const { return false; }
    // Whether the program's own sound devices have their instrument plug-in
    // device open.
    virtual bool HasVstDevice() const { return false; }
    // The plan the automatic drum track is filled from; null without one.
    virtual IMidiDrumPlan* GetDrumPlan() { return nullptr; }
    // The score's pages are laid out again after a MIDI edit changed it:
    // the part's, or every part's when null.
    virtual void RelayoutScore(CPart* /*part*/) {}
};

class CNoMidiDocumentServices final : public IMidiDocumentServices {};

} // namespace jx
