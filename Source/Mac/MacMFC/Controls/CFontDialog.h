// The font chooser: Qt's font dialog with the Win32 interface. The chosen
// font comes back as a LOGFONT through the choice record.
#pragma once

#include <QFontDialog>

#include "CObject.h"

namespace jx {

class CDC;
class CWnd;

class CFontDialog : public QFontDialog {
public:
    static const CRuntimeClass classCFontDialog;

    // Without an initial record the dialog's own record receives the result.
    // A printer DC adds CF_PRINTERFONTS.
    explicit CFontDialog(LPLOGFONT lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);

    virtual const CRuntimeClass* GetRuntimeClass() const;
    // IDOK with the chosen font written to m_cf.lpLogFont, else IDCANCEL
    // with the record untouched.
    virtual INT_PTR DoModal();

    // Closes the font dialog that is running, if any; TRUE in every case.
    static BOOL CloseFontDialog();

    CHOOSEFONT m_cf;            // callers read and set Flags and rgbColors
    LOGFONT m_lf;               // used when the caller gives no record
    char m_szStyleName[64];     // what m_cf.lpszStyle points to; stays empty
    CWnd* m_pParentWnd;         // stored, not used
};

} // namespace jx
