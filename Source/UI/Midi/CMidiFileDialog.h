// "File Settings": the tempo, the time base, the time signature and key of
// a MIDI part's first measure column, and the instrument identification
// system of the score. A time base that a MIDI file cannot hold (a whole
// number from 1 to 32,767) is refused at OK and the dialog stays open.
#pragma once

#include "CMidiColumnDialog.h"
#include "CString.h"

namespace jx {

class CMidiPart;

class CMidiFileDialog : public CMidiColumnDialog {
    DECLARE_DYNAMIC(CMidiFileDialog)

public:
    static constexpr UINT kTemplateId = 20595;
    static constexpr int kTimeBaseId = 20948;
    static constexpr int kIdSystemId = 20981;
    static constexpr int kLargestTimeBase = 32767;

    CMidiFileDialog(CMidiPart* part, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The time base typed; 0 for text that is not a whole number.
    int GetTimeBase() const;

    CComboBox m_comboTimeBase;
    CString m_strTimeBase;
    int m_nIdSystem = 0;
};

} // namespace jx
