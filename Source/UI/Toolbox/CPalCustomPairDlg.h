// The base of the custom tools' dialogs with two numbers (time signature,
// rhythmic group): a tool window with two spin boxes of 1 to 64.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CSpinButtonCtrl.h"

namespace jx {

class JXQtUI;

class CPalCustomPairDlg : public CDialog {
    DECLARE_DYNAMIC(CPalCustomPairDlg)

public:
    BOOL OnInitDialog() override;

    CSpinButtonCtrl m_spinFirst;
    CSpinButtonCtrl m_spinSecond;

protected:
    // The form comes from the maker; each spin box's change goes to the
    // handler with the new value.
    CPalCustomPairDlg(UINT nIDTemplate, CWnd* pParentWnd, JXQtUI* (*makeForm)());

    virtual void OnFirstChanged(int value) = 0;
    virtual void OnSecondChanged(int value) = 0;

    // Binds the spin controls, then exchanges both numbers with the spin
    // boxes quiet; with validate each must lie in 1 to 64, and a failure
    // keeps both members as they were.
    void ExchangePair(CDataExchange* pDX, int& first, int& second, bool validate);
};

} // namespace jx
