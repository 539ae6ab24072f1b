// The custom rhythmic group tool's dialog: divisions and value of the
// tuplet, each 1 to 64.
#pragma once

#include "CPalCustomPairDlg.h"

namespace jx {

class CPalCustomRhytmicGroupDlg : public CPalCustomPairDlg {
    DECLARE_DYNAMIC(CPalCustomRhytmicGroupDlg)

public:
    static constexpr UINT kTemplateId = 148;

    explicit CPalCustomRhytmicGroupDlg(CWnd* pParentWnd);

    void DoDataExchange(CDataExchange* pDX) override;

    int m_nDivisions = 3;
    int m_nValue = 1;

protected:
    void OnFirstChanged(int value) override;
    void OnSecondChanged(int value) override;

private:
    void TakeValues();
};

} // namespace jx
