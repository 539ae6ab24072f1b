// "Select template to load": picks the name of a stored template. The
// tablature and drum-set forms each list their own store, the first name
// chosen; the caller reads the name and the map after IDOK.
#pragma once

#include "CString.h"
#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "DrumSetTemplateStore.h"
#include "TabTemplateStore.h"

namespace jx {

class CLoadTemplateDlg : public CDialog {
    DECLARE_DYNAMIC(CLoadTemplateDlg)

public:
    static constexpr UINT kTemplateId = 368;
    static constexpr int kTemplateComboId = 2177;

    explicit CLoadTemplateDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    CComboBox m_templateCombo;
    CString m_strName;   // the chosen display name
};

class CCustTabLoadTemplateDlg : public CLoadTemplateDlg {
public:
    using CLoadTemplateDlg::CLoadTemplateDlg;
    BOOL OnInitDialog() override;

    CTabTemplateMap m_templates;
};

class CDrumSetLoadTemplateDlg : public CLoadTemplateDlg {
public:
    using CLoadTemplateDlg::CLoadTemplateDlg;
    BOOL OnInitDialog() override;

    CDrumSetTemplateMap m_templates;
};

} // namespace jx
