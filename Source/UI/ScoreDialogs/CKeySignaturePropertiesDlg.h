// "Key Signature properties": the key as a list position (0 seven flats,
// 7 none, 14 seven sharps) and whether the key change is left out at the
// end of the staff. The caller fills the members and reads them back.
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CKeySignaturePropertiesDlg : public CDialog {
    DECLARE_DYNAMIC(CKeySignaturePropertiesDlg)

public:
    static constexpr UINT kTemplateId = 337;
    static constexpr int kSignatureId = 2036;
    static constexpr int kNoCourtesyId = 1158;

    explicit CKeySignaturePropertiesDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    int m_bDontShow = 0;
    int m_nSignature = 0;
};

} // namespace jx
