// "Custom tabulature": the number of strings of a tablature staff and the
// note of each, with the name of the stored template that matches them and
// buttons to load a template or save the tuning as one. The caller sets the
// tuning before DoModal and reads it after IDOK.
#pragma once

#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CSpinButtonCtrl.h"
#include "Controls/CStatic.h"
#include "TCustomTuning.h"
#include "TabTemplateStore.h"

namespace jx {

class CCustTabDlg : public CDialog {
    DECLARE_DYNAMIC(CCustTabDlg)

public:
    static constexpr UINT kTemplateId = 366;
    static constexpr int kFirstNoteBoxId = 12101;
    static constexpr int kFirstStringLabelId = 12201;
    static constexpr int kStringsSpinId = 2173;
    static constexpr int kStringsEditId = 2172;
    static constexpr int kTemplateNameId = 1172;
    static constexpr int kLoadTemplateId = 2178;
    static constexpr int kSaveAsTemplateId = 2174;
    // The template name follows note changes once they have rested this long.
    static constexpr UINT_PTR kNameTimer = 1;
    static constexpr UINT kNameTimerDelay = 200;

    explicit CCustTabDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR id) override;

    virtual void OnNumStringsChanged();
    virtual void OnLoadTemplate();
    virtual void OnSaveAsTemplate();
    virtual void OnStringNoteChanged();

    TCustomTuning m_tuning;
    CComboBox m_noteBoxes[kCustomTuningMaxStrings];
    CStatic m_stringLabels[kCustomTuningMaxStrings];
    CSpinButtonCtrl m_stringsSpin;
    CStatic m_templateName;
    CTabTemplateMap m_templates;
    bool m_bInitialized = false;

private:
    void UpdateStringRows();
    void UpdateTemplateName();
};

} // namespace jx
