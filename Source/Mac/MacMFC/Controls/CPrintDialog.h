// Holder of the Win32 print record. Printing itself goes through Qt's print
// dialog in the views, so this dialog is never shown.
#pragma once

#include "Controls/CCommonDialog.h"

namespace jx {

class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
    DECLARE_MESSAGE_MAP()

public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);

    // Shows nothing.
    INT_PTR DoModal() override { return 0; }
    // A new setup dialog sharing this dialog's print record; the caller owns it.
    virtual CPrintDialog* AttachOnSetup();
    virtual void OnPrintSetup();

    PRINTDLG& m_pd;          // the record in use: m_pdActual or a shared one
    PRINTDLG m_pdActual;

protected:
    // A plain setup dialog on another dialog's record.
    explicit CPrintDialog(PRINTDLG& pdShared);
};

} // namespace jx
