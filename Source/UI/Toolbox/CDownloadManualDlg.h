// The offer to download the manual. It has no form in this program, so
// running it says "Not implemented yet. " and answers IDCANCEL.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"

namespace jx {

class CDownloadManualDlg : public CDialog {
    DECLARE_DYNAMIC(CDownloadManualDlg)

public:
    static constexpr UINT kTemplateId = 362;

    explicit CDownloadManualDlg(CWnd* parent);

    // Where the manual would be saved.
    CString m_strPath;
};

} // namespace jx
