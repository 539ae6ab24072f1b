/*
 * Fills in and shares a Win32 print record without showing a dialog. m_pd refers either to the
 * dialog's own m_pdActual or, in a setup dialog made by AttachOnSetup, to the record its maker
 * uses, which must therefore outlive the setup dialog.
 */
#include "Controls/CPrintDialog.h"

#include "MessageMap.h"

#include <cstring>

namespace jx {

namespace {

constexpr UINT kPrintDialogHelpId = 28680;
constexpr UINT kPrintSetupHelpId = 28681;

// The hooks the record names; they handle nothing.
UINT_PTR PrintDialogHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

} // namespace

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

BEGIN_MESSAGE_MAP(CPrintDialog, CCommonDialog)
END_MESSAGE_MAP()

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_pd(m_pdActual)
{
    m_lpszTemplateName = nullptr;
    std::memset(&m_pdActual, 0, sizeof(m_pdActual));
    m_pdActual.lStructSize = sizeof(PRINTDLG);
    m_pdActual.Flags = dwFlags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
    m_pdActual.lpfnPrintHook = PrintDialogHook;
    m_pdActual.lpfnSetupHook = PrintDialogHook;
    if (bPrintSetupOnly) {
        m_nIDHelp = kPrintSetupHelpId;
        m_pdActual.Flags |= PD_PRINTSETUP;
    } else {
        m_nIDHelp = kPrintDialogHelpId;
        m_pdActual.Flags |= PD_RETURNDC;
    }
    // Done last, so that a PD_RETURNIC passed in dwFlags is removed as well.
    m_pdActual.Flags &= ~PD_RETURNIC;
}

CPrintDialog::CPrintDialog(PRINTDLG& pdShared) : CCommonDialog(nullptr), m_pd(pdShared)
{
    m_lpszTemplateName = nullptr;
    std::memset(&m_pdActual, 0, sizeof(m_pdActual));
    m_nIDHelp = kPrintSetupHelpId;
}

CPrintDialog* CPrintDialog::AttachOnSetup()
{
    auto* setup = new CPrintDialog(m_pd);
    setup->m_pParentWnd = m_pParentWnd;
    return setup;
}

void CPrintDialog::OnPrintSetup()
{
    CPrintDialog* setup = AttachOnSetup();
    Default();
    // Only the setup object goes; the record it referred to is not part of it and stays valid.
    delete setup;
}

} // namespace jx
