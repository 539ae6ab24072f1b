// "Percussion map": which drum key each position of a percussion staff
// plays, for the staff variants of 1 to 5 lines, edited on a drawn staff
// with one tab per variant. The caller sets the map and the lines before
// DoModal and reads the map after IDOK; the map receives the edited row only
// when a tab is left and at OK. Whole maps load from and save to the
// drum-set templates.
#pragma once

#include "CDrumStatic.h"
#include "CString.h"
#include "Controls/CDialog.h"
#include "DrumSetTemplateStore.h"
#include "Tables/CPercussionMap.h"

class QWidget;

namespace jx {

class CDrumSetDlg : public CDialog {
    DECLARE_DYNAMIC(CDrumSetDlg)

public:
    static constexpr UINT kTemplateId = 102;
    static constexpr int kDefaultId = 1024;
    static constexpr int kLoadTemplateId = 1025;
    static constexpr int kSaveAsTemplateId = 1026;
    static constexpr int kViewId = 1088;
    static constexpr int kHintId = 1090;
    static constexpr int kTabsId = 2015;
    static constexpr int kTemplateNameId = 2189;

    explicit CDrumSetDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    virtual void OnDefault();
    virtual void OnLoadTemplate();
    virtual void OnSaveAsTemplate();
    virtual void OnTabChanged();
    // The view changed its working row.
    virtual void OnMapChanged(int id, QWidget* widget);

    CDrumStatic& GetView() { return m_view; }
    const CPercussionMap& GetTemplateMap() const { return m_templateMap; }

    CPercussionMap m_percussionMap;   // in from the caller, out after IDOK
    int m_nLines = 5;                 // the variant shown, 1 to 5

private:
    // The template-matching map with the working row in place of the
    // variant shown.
    CPercussionMap WithWorkingRow(const CPercussionMap& map) const;
    void ShowTemplateName(const CPercussionMap& map);

    CPercussionMap m_templateMap;
    CDrumSetTemplateMap m_templates;
    CString m_strTemplateName;
    CDrumStatic m_view;
};

} // namespace jx
