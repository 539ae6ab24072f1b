// "Midi Event List": the events of one MIDI track in an owner-drawn table
// under ten column labels, with buttons to step between tracks and to
// insert, delete, apply and cancel, check boxes choosing the kinds listed,
// and "Scroll when playing", which keeps the list at the play position. It
// carries the MIDI editor's edit commands for its track; copying also puts
// the selected rows on the system clipboard as tab-separated text.
#pragma once

#include <QPointer>

#include "CMidiEventListBox.h"
#include "CMidiFormView.h"
#include "CMidiPerTrackView.h"
#include "Controls/CButton.h"
#include "Controls/CStatic.h"
#include "GDI/CBrush.h"

#include <array>
#include <memory>

namespace jx {

struct MidiEventListForm;

class CMidiEventList : public CMidiFormView, public CMidiPerTrackView {
    DECLARE_DYNCREATE(CMidiEventList)

public:
    static constexpr UINT kTemplateId = 20779;
    static constexpr int kListId = 20891;
    static constexpr int kNewId = 20901;
    static constexpr int kDeleteId = 20905;
    static constexpr int kApplyId = 20900;
    static constexpr int kCancelId = 20904;
    static constexpr int kNotesOnId = 20920;
    static constexpr int kNotesOffId = 20921;
    static constexpr int kControlId = 20922;
    static constexpr int kMetaId = 20923;
    static constexpr int kSysExId = 20924;
    static constexpr int kScrollId = 1109;
    static constexpr std::array<int, CMidiEventListBox::kColumns> kHeaderIds{20907, 20908, 20909, 20910, 20911,
                                                                              20912, 20927, 20929, 20931, 20933};
    static constexpr std::uint32_t kControlBits = 0x1E4;
    static constexpr UINT kCmdNextTrack = 32808;
    static constexpr UINT kCmdPrevTrack = 32807;
    static constexpr UINT kCmdFileSettings = 22418;
    static constexpr UINT kCmdCopy = 57634;
    static constexpr UINT kCmdPaste = 57637;
    static constexpr UINT kCmdPasteSpecial = 22457;
    static constexpr UINT kCmdSelectAll = 57642;
    static constexpr UINT kCmdDeleteTrack = 22460;
    static constexpr UINT kCmdCut = 57635;
    static constexpr UINT kCmdClear = 57632;
    static constexpr UINT kCmdVelocityDuration = 22465;
    static constexpr UINT kCmdUndo = 57643;
    static constexpr UINT kCmdRedo = 57644;
    static constexpr UINT kCmdUndoList = 34110;
    static constexpr UINT kCmdRedoList = 34111;

    CMidiEventList();
    ~CMidiEventList() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlType) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnSize(UINT, int, int) override {}
    void SetSnap(UINT command) override;

    CMidiTrack* GetTrack() const override { return track; }
    void SetTrack(CMidiTrack* newTrack) override;
    bool CopyTrack() override;

    virtual void OnNewEvent() { listBox.OnNewEvent(); }
    virtual bool OnDeleteButton();
    virtual void OnApplyEdit() { listBox.OnApplyEdit(); }
    virtual void OnCancelEdit() { listBox.OnCancelEdit(); }
    virtual void OnNotesOnCheck() { FilterCheck(notesOnCheck, 0x001); }
    virtual void OnNotesOffCheck() { FilterCheck(notesOffCheck, 0x002); }
    virtual void OnControlCheck() { FilterCheck(controlCheck, kControlBits); }
    virtual void OnMetaCheck() { FilterCheck(metaCheck, 0x008); }
    virtual void OnSysExCheck() { FilterCheck(sysExCheck, 0x010); }
    virtual bool OnScrollCheck();
    virtual void OnListSelectionChanged();
    virtual void OnEditCopy() { CopyTrack(); }
    virtual void OnEditPaste();
    virtual void OnEditCut();
    virtual void OnEditClear();
    virtual void OnEditSelectAll();
    virtual void OnRemoveTrack();
    virtual void OnUpdateRemoveTrack(CCmdUI* cmdUI);
    virtual void OnEditPasteSpecial();
    virtual void OnUpdateEditCopy(CCmdUI* cmdUI);
    virtual void OnUpdateEditCut(CCmdUI* cmdUI);
    virtual void OnUpdateEditPaste(CCmdUI* cmdUI);
    virtual void OnVelocityDuration();
    virtual void OnNextTrack();
    virtual void OnUpdateNextTrack(CCmdUI* cmdUI);
    virtual void OnPrevTrack();
    virtual void OnUpdatePrevTrack(CCmdUI* cmdUI);
    virtual void OnFileSettings();
    virtual void OnEditUndo();
    virtual void OnUndoList();
    virtual void OnUpdateEditUndo(CCmdUI* cmdUI);
    virtual void OnEditRedo();
    virtual void OnRedoList();
    virtual void OnUpdateEditRedo(CCmdUI* cmdUI);
    // The main frame's lists of undo and redo steps, where it offers them.
    virtual void OnUpdateHistoryList(CCmdUI* cmdUI);

    // The frame title's suffix from the track.
    void UpdateTitle();
    // Moves the other views to the tick while views are synchronised.
    void BroadcastTime(std::int64_t tick);
    // Every view of the document (or of the model without one) gets the hint.
    void UpdateAllMidiViews(int hint, CObject* object = nullptr);
    CWnd* HeaderLabel(int column);
    // The document's score laid out again after a change of its rendition.
    void RelayoutScore();

    static void RegisterCommands();

    CMidiEventListBox listBox;
    CButton newButton;
    CButton deleteButton;
    CButton applyButton;
    CButton cancelButton;
    CButton notesOnCheck;
    CButton notesOffCheck;
    CButton controlCheck;
    CButton metaCheck;
    CButton sysExCheck;
    CButton scrollCheck;
    CBrush backgroundBrush;
    std::unique_ptr<MidiEventListForm> form;
    // Keeps the list and its editors placed; it must not outlive the view,
    // whose widgets Qt may delete only later.
    QPointer<QObject> listParentFilter;
    int initialized = 0;
    bool scrollWhenPlaying = false;
    CMidiTrack* track = nullptr;
    std::array<std::unique_ptr<CStatic>, CMidiEventListBox::kColumns> headerLabels;

private:
    void FilterCheck(CButton& check, std::uint32_t bits);
    // Runs a command on the model's selection with the list's painting off.
    void RunQuietly(const std::function<void()>& command);
    void ConnectForm();
    // The next (previous) track of the model, wrapping round.
    CMidiTrack* NeighbourTrack(bool next) const;
};

} // namespace jx
