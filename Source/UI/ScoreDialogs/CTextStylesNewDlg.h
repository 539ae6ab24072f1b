// Asks for the name of a new text style. The style editor keeps one
// instance while it asks, so a refused name is offered again as typed.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"

namespace jx {

class CTextStylesNewDlg : public CDialog {
    DECLARE_DYNAMIC(CTextStylesNewDlg)

public:
    static constexpr UINT kTemplateId = 209;
    static constexpr int kNameId = 1152;

    explicit CTextStylesNewDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strName;
};

} // namespace jx
