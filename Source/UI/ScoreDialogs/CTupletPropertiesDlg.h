// "Tuplet Properties": the ratio (Division notes in the time of Value), the
// number shown with the division only, the tuplet hidden, and how far each
// change reaches: the number text to every tuplet of the ratio, the
// visibility to the following tuplets of the ratio on the staff.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CSpinButtonCtrl.h"

namespace jx {

class CTupletPropertiesDlg : public CDialog {
    DECLARE_DYNAMIC(CTupletPropertiesDlg)

public:
    static constexpr UINT kTemplateId = 353;
    static constexpr int kDivisionEditId = 1185;
    static constexpr int kValueEditId = 1162;
    static constexpr int kDivisionSpinId = 1168;
    static constexpr int kValueSpinId = 1170;
    static constexpr int kHideNumberId = 1158;
    static constexpr int kNumberScopeId = 2036;
    static constexpr int kHideSymbolId = 1182;
    static constexpr int kSymbolScopeId = 2037;
    static constexpr int kMinimum = 1;
    static constexpr int kMaximum = 100;

    explicit CTupletPropertiesDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nDivision = 0;
    int m_nValue = 0;
    int m_bHideNumber = 0;
    int m_nNumberScope = 0;
    int m_bHideSymbol = 0;
    int m_nSymbolScope = 0;
    CSpinButtonCtrl m_divisionSpin;
    CSpinButtonCtrl m_valueSpin;
};

} // namespace jx
