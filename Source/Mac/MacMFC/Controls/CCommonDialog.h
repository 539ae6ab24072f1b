// Base of the dialogs that stand for the Win32 common dialogs; it registers
// no form factory.
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
    DECLARE_MESSAGE_MAP()

public:
    explicit CCommonDialog(CWnd* pParentWnd);

    // Exchanges the data and leaves the event to Qt; the dialog is not ended.
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
};

} // namespace jx
