// Shown without blocking while a PDF file is converted: which file, and where
// the TIFF file goes. It has no handlers of its own.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"

namespace jx {

class CPDFtoTIFFDlg : public CDialog {
    DECLARE_DYNAMIC(CPDFtoTIFFDlg)

public:
    static constexpr UINT kTemplateId = 301;
    static constexpr int kPdfPathId = 1185;
    static constexpr int kTiffPathId = 1186;

    explicit CPDFtoTIFFDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    CString pdfPath;
    CString tiffPath;
};

} // namespace jx
