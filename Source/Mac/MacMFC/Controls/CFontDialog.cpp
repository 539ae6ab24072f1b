/*
 * Shows Qt's font dialog modally and reports through a CHOOSEFONT record. The constructor fills
 * the record and preselects the caller's font; DoModal runs the dialog and, on acceptance,
 * converts the chosen QFont to a LOGFONT where the record points. A file-wide pointer to the
 * running dialog lets the static CloseFontDialog end it from elsewhere.
 */
#include "Controls/CFontDialog.h"

#include "GDI/CDC.h"
#include "GDI/CFont.h"

#include <cstring>

namespace jx {

namespace {

// The font dialog whose DoModal is running; null between runs.
CFontDialog* g_runningFontDialog = nullptr;

// The hook the record names; it handles nothing.
UINT_PTR FontDialogHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

} // namespace

// Not a CObject: the record only names the class.
const CRuntimeClass CFontDialog::classCFontDialog = {"CFontDialog", sizeof(CFontDialog), 0xFFFF, nullptr,
                                                      nullptr, nullptr, nullptr};

const CRuntimeClass* CFontDialog::GetRuntimeClass() const { return &classCFontDialog; }

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : QFontDialog(nullptr), m_pParentWnd(pParentWnd)
{
    std::memset(&m_cf, 0, sizeof(m_cf));
    std::memset(&m_lf, 0, sizeof(m_lf));
    std::memset(m_szStyleName, 0, sizeof(m_szStyleName));
    m_cf.lStructSize = sizeof(m_cf);
    m_cf.lpszStyle = m_szStyleName;
    m_cf.Flags = dwFlags | CF_ENABLEHOOK;
    m_cf.lpfnHook = FontDialogHook;
    if (lplfInitial != nullptr) {
        CFont initial;
        initial.CreateFontIndirect(lplfInitial);
        setCurrentFont(initial.ToQFont(this));
        // The caller's pointer is kept, so its LOGFONT must live until DoModal has returned; the
        // result overwrites it. m_lf gets just a copy of the starting values.
        m_cf.lpLogFont = lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
        m_lf = *lplfInitial;
    } else {
        m_cf.lpLogFont = &m_lf;
    }
    if (pdcPrinter != nullptr) {
        m_cf.hDC = pdcPrinter->m_hDC;
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

INT_PTR CFontDialog::DoModal()
{
    // Set before exec, which blocks in its own event loop; a handler run there can call
    // CloseFontDialog.
    g_runningFontDialog = this;
    const int answer = exec();
    g_runningFontDialog = nullptr;
    if (answer != QDialog::Accepted)
        return IDCANCEL;
    CFont chosen;
    chosen.CreateFromQFont(selectedFont(), this);
    chosen.GetLogFont(m_cf.lpLogFont);
    return IDOK;
}

BOOL CFontDialog::CloseFontDialog()
{
    // close() rejects a visible dialog, so the waiting DoModal answers IDCANCEL.
    if (g_runningFontDialog != nullptr) {
        g_runningFontDialog->close();
        g_runningFontDialog = nullptr;
    }
    return TRUE;
}

} // namespace jx
