// The print-job record of a view's print command: the printer with its print
// dialog and the state of the page being printed.
#pragma once

#include "CString.h"
#include "Geometry.h"

class QPrinter;
class QPrintDialog;

namespace jx {

struct CPrintInfo {
    // A printer in screen-resolution mode and a print dialog on it with the
    // page range 1 to 0xFFFF.
    CPrintInfo();
    // Destroys the dialog, then the printer.
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    // The page range of the print dialog.
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    void SetMaxPage(UINT nMaxPage);

    BOOL m_bDocObject = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;                // the page being printed
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;                   // printable rectangle of the page, device pixels
    int m_nJobNumber = -1;
    QPrinter* m_pPrinter = nullptr;     // owned
    QPrintDialog* m_pPD = nullptr;      // owned; on m_pPrinter
};

} // namespace jx
