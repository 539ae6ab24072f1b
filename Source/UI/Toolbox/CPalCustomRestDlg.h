// The multiple-measure rest tool's dialog: how many measures the next rest
// spans. The palette keeps one modeless instance; the editing controller
// runs one modally to change an existing rest's count.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CSpinButtonCtrl.h"

namespace jx {

class CPalCustomRestDlg : public CDialog {
    DECLARE_DYNAMIC(CPalCustomRestDlg)

public:
    static constexpr UINT kTemplateId = 146;

    explicit CPalCustomRestDlg(CWnd* pParentWnd = nullptr);

    // Run modally the dialog carries OK and Cancel; the palette's tool
    // window has none.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The spin box changed: the count, and the palette's unless restoring.
    void OnCountChanged();

    CSpinButtonCtrl m_spin;
    int m_nCount = 0;

private:
    bool m_bModal = false;
};

} // namespace jx
