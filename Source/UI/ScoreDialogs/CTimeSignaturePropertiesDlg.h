// "Time Signature properties": the meter chosen from a list as text ("3/4",
// "C" common time, "C|" cut time) and whether the change is left out at the
// end of the system. The caller sets numerator and denominator (0 for the
// two signs) and reads them back; a text that does not parse keeps them.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"

namespace jx {

class CTimeSignaturePropertiesDlg : public CDialog {
    DECLARE_DYNAMIC(CTimeSignaturePropertiesDlg)

public:
    static constexpr UINT kTemplateId = 339;
    static constexpr int kSignatureId = 2036;
    static constexpr int kNoCourtesyId = 1158;

    explicit CTimeSignaturePropertiesDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The meter of a text, as OK reads it; false, changing nothing, when
    // the text is no meter.
    static bool ParseSignature(const CString& text, int& numerator, int& denominator);
    static CString FormatSignature(int numerator, int denominator);

    int m_nNumerator = 4;
    int m_nDenominator = 4;
    CString m_strSignature;
    int m_bDontShow = 0;
};

} // namespace jx
