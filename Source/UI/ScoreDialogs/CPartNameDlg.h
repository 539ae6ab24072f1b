// "Part Name": asks for the name of a part, at most 64 characters. The
// recognition dialog names a group of page files with it.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"

namespace jx {

class CPartNameDlg : public CDialog {
    DECLARE_DYNAMIC(CPartNameDlg)

public:
    static constexpr UINT kTemplateId = 160;
    static constexpr int kNameId = 1152;
    static constexpr int kMaxNameLength = 64;

    explicit CPartNameDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    // The text up to (not including) its last "."; the whole text without one.
    static CString ProposeName(const CString& text);

    CString m_strName;
};

} // namespace jx
