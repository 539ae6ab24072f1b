// "Track Properties": renames one MIDI track and offers to open a piano roll
// or an event list on it, to add a track after the last one of its part, or
// to delete it. Each edit is an undo step of the document's transaction.
#pragma once

#include "CString.h"
#include "Controls/CButton.h"
#include "Controls/CDialog.h"
#include "Controls/CEdit.h"
#include "MidiStepNames.h"

#include <functional>

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiPart;
class CMidiTrack;

class CMidiTrackDialog : public CDialog {
    DECLARE_DYNAMIC(CMidiTrackDialog)

public:
    static constexpr UINT kTemplateId = 20594;
    static constexpr int kNewTrackId = 20484;
    static constexpr int kDeleteId = 20485;
    static constexpr int kPianoRollId = 20486;
    static constexpr int kEventListId = 20487;
    static constexpr int kNameId = 20928;
    // The document's MIDI view templates.
    static constexpr int kPianoRollTemplate = 0;
    static constexpr int kEventListTemplate = 1;

    explicit CMidiTrackDialog(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnPianoRoll();
    void OnNewTrack();
    void OnEventList();
    void OnDelete();

    // Opens a MIDI view of a template number on a part and track of the
    // model's document; installed by the document layer.
    using ViewOpener = std::function<void(CMidi* midi, int templateNumber, CMidiPart* part, CMidiTrack* track)>;
    static ViewOpener SetViewOpener(ViewOpener opener);
    static void OpenMidiView(CMidi* midi, int templateNumber, CMidiPart* part, CMidiTrack* track);

    CButton m_btnPianoRoll;
    CButton m_btnNewTrack;
    CButton m_btnEventList;
    CButton m_btnDelete;
    CEdit m_editName;
    CString m_strName;
    CMidiTrack* m_pTrack = nullptr;
    CEditTransaction* m_pTransaction = nullptr;

private:
    CMidi* GetMidi() const;
    bool CanDelete() const;
    void UpdateViews();
};

} // namespace jx
