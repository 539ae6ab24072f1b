// "Save as template": asks for the name under which the current settings are
// stored, offering the names the store holds (built-in ones too) so that one
// can be overwritten. A name that is blank keeps the dialog open.
#pragma once

#include "CString.h"
#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"

namespace jx {

class CSaveTemplateDlg : public CDialog {
    DECLARE_DYNAMIC(CSaveTemplateDlg)

public:
    static constexpr UINT kTemplateId = 369;
    static constexpr int kNameComboId = 2176;

    explicit CSaveTemplateDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CComboBox m_nameCombo;
    CString m_strName;   // as typed, blanks at either end included
};

class CCustTabSaveTemplateDlg : public CSaveTemplateDlg {
public:
    using CSaveTemplateDlg::CSaveTemplateDlg;
    BOOL OnInitDialog() override;
};

class CDrumSetSaveTemplateDlg : public CSaveTemplateDlg {
public:
    using CSaveTemplateDlg::CSaveTemplateDlg;
    BOOL OnInitDialog() override;
};

} // namespace jx
