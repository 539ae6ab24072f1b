// The choice after a scan: save the pages and recognise them (IDOK), open
// them in the image editor (kOpenId) or drop them (IDCANCEL).
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CPostScanDlg : public CDialog {
    DECLARE_DYNAMIC(CPostScanDlg)

public:
    static constexpr UINT kTemplateId = 182;
    static constexpr int kOpenId = 1024;

    explicit CPostScanDlg(CWnd* pParentWnd = nullptr);
};

} // namespace jx
