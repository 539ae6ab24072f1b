// "Generate Automatic Drumtrack Pattern": makes a drum pattern from the drum
// notes of a MIDI document over a range of measures of one track or of all
// tracks, and saves it into the user's pattern folder under the name and
// style the user gives.
#pragma once

#include "CString.h"
#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CSpinButtonCtrl.h"

namespace jx {

class CMidi;

class CDrumTrackCreateDialog : public CDialog {
    DECLARE_DYNAMIC(CDrumTrackCreateDialog)

public:
    static constexpr UINT kTemplateId = 274;
    static constexpr int kBeginEditId = 1167;
    static constexpr int kBeginSpinId = 1168;
    static constexpr int kLengthEditId = 1169;
    static constexpr int kLengthSpinId = 1170;
    static constexpr int kStyleId = 1171;
    static constexpr int kNameId = 1172;
    static constexpr int kTrackId = 20996;

    // The MIDI document may be null: the lists stay empty.
    CDrumTrackCreateDialog(CMidi* midi, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Generates and saves the pattern; the dialog stays open on a missing
    // name, a declined overwrite, a range without drum notes or a failed save.
    void OnOK() override;
    // The measure count of the chosen source limits begin and length.
    void UpdateRanges();

    CComboBox m_style;
    CSpinButtonCtrl m_length;
    CSpinButtonCtrl m_begin;
    CComboBox m_track;
    int m_nBeginMeasure = 1;   // 1-based in the field
    int m_nLength = 1;
    int m_nTrackIndex = -1;
    CString m_strName;
    int m_nStyleIndex = 0;
    CMidi* m_pMidi;
    bool m_bInitialised = false;

private:
    bool m_bUpdating = false;
};

} // namespace jx
