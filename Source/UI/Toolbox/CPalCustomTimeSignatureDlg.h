// The custom time signature tool's dialog: numerator and denominator, the
// denominator 1 or even.
#pragma once

#include "CPalCustomPairDlg.h"

namespace jx {

class CPaletteManager;

class CPalCustomTimeSignatureDlg : public CPalCustomPairDlg {
    DECLARE_DYNAMIC(CPalCustomTimeSignatureDlg)

public:
    static constexpr UINT kTemplateId = 147;

    explicit CPalCustomTimeSignatureDlg(CWnd* pParentWnd);

    void DoDataExchange(CDataExchange* pDX) override;

    int m_nNumerator = 4;
    int m_nDenominator = 4;

protected:
    void OnFirstChanged(int value) override;
    // An odd value other than 1 steps on to the even one in the direction
    // of the change.
    void OnSecondChanged(int value) override;

private:
    void TakeValues();
};

} // namespace jx
