// "Tempo": the beat note of a metronome mark (eighth, quarter, dotted
// quarter or half) and its beats per minute, 30 to 200, with a slider in
// steps of ten and a preview of the mark. Changing the beat keeps the
// speed of the music. The callers set and read the three values.
#pragma once

#include "CTempoCtrl.h"
#include "Controls/CDialog.h"
#include "Controls/CSliderCtrl.h"
#include "Controls/CSpinButtonCtrl.h"

namespace jx {

class CTempoDlg : public CDialog {
    DECLARE_DYNAMIC(CTempoDlg)

public:
    static constexpr UINT kTemplateId = 171;
    static constexpr int kVisibilityId = 1040;
    static constexpr int kPreviewId = 1088;
    static constexpr int kBaseNoteId = 1136;
    static constexpr int kTempoEditId = 1152;
    static constexpr int kSpinId = 1168;
    static constexpr int kSliderId = 1169;
    static constexpr int kMinimumTempo = 30;
    static constexpr int kMaximumTempo = 200;

    explicit CTempoDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnTempoEdited();
    void OnBaseNoteChanged();
    // The slider was moved: its step times ten goes into the field.
    void OnSliderAction(UINT position);
    // With read set, the chosen item into the members; otherwise the item
    // of the members is chosen ("quarter" when none matches). FALSE until
    // the controls exist.
    BOOL SelectBaseNoteItem(BOOL read);
    void UpdatePreview();

    int m_nBaseNote = 4;
    int m_nDots = 0;
    int m_nTempo = 120;
    BOOL m_bControlsReady = FALSE;
    CTempoCtrl m_preview;
    CSliderCtrl m_slider;
    CSpinButtonCtrl m_spin;

private:
    // The field's number within 30..200.
    int ReadTempo();
};

} // namespace jx
