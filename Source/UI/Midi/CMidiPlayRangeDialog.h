// "Set Playback Range": the one modeless tool window of the process that
// limits playback of the active document to a range of measures, with
// looping, and starts playback. It writes the range into the MIDI data
// itself whenever the user plays, closes or cancels, and tells the document.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CSpinButtonCtrl.h"

namespace jx {

class CMidi;

class CMidiPlayRangeDialog : public CDialog {
    DECLARE_DYNAMIC(CMidiPlayRangeDialog)

public:
    static constexpr UINT kTemplateId = 168;
    static constexpr int kFromSpinId = 1168;
    static constexpr int kToSpinId = 1169;
    static constexpr int kFromEditId = 1152;
    static constexpr int kToEditId = 1153;
    static constexpr int kFirstMeasureId = 1024;
    static constexpr int kLastMeasureId = 1025;
    static constexpr int kCloseId = 1026;
    static constexpr int kCancelId = 1027;
    static constexpr int kLoopId = 1040;

    CMidiPlayRangeDialog(CMidi* midi, CWnd* parent);
    ~CMidiPlayRangeDialog() override;

    // The open dialog, or null.
    static CMidiPlayRangeDialog* GetOpen();
    // Opens the dialog for the model, or refreshes the open one for it.
    static void Open(CMidi& midi);
    // Refills the open dialog, if any, from the model (after an edit, or when
    // another document becomes current). Without a model it stays as it is.
    static void Follow(CMidi* midi);

    // Shows the model's range; null closes the dialog (and deletes it).
    void SetMidi(CMidi* midi);
    CMidi* GetMidi() const { return m_pMidi; }
    // The typed range into the model; FALSE (the model untouched) when the
    // numbers are refused.
    BOOL Apply();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Window close, Esc, "Close" and "Cancel": hides, destroys the window
    // and deletes the object.
    void OnClose() override;
    void OnCancel() override { OnClose(); }

    void OnPlay();
    void OnCloseButton();
    void OnCancelButton();
    void OnFirstMeasure();
    void OnLastMeasure();

    CMidi* m_pMidi;
    CSpinButtonCtrl m_spinTo;
    CSpinButtonCtrl m_spinFrom;
    int m_nFrom = 0;
    int m_nTo = 0;
    int m_bLoop = 0;
    int m_nFirst = 0;
    int m_nLast = 0;

private:
    // The model's range into the members and controls.
    void Fill();
    void ShowInSpins();
    void NotifyDocument();
    // A model without measures has no range to check or write.
    bool HasMeasures() const { return m_nLast >= m_nFirst; }

    bool m_bClosed = false;
};

} // namespace jx
