// "Add empty pages": how many systems (lines) to add at the end of the part
// and how many measures each gets. The caller sets both before DoModal and
// reads them after IDOK.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CSpinButtonCtrl.h"

namespace jx {

class CAddEmptyPagesDlg : public CDialog {
    DECLARE_DYNAMIC(CAddEmptyPagesDlg)

public:
    static constexpr UINT kTemplateId = 345;
    static constexpr int kSystemsEditId = 1185;
    static constexpr int kSystemsSpinId = 1168;
    static constexpr int kMeasuresEditId = 1162;
    static constexpr int kMeasuresSpinId = 1170;

    explicit CAddEmptyPagesDlg(CWnd* parent);
    ~CAddEmptyPagesDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nSystems = 3;
    int m_nMeasures = 3;
    CSpinButtonCtrl m_systemsSpin;
    CSpinButtonCtrl m_measuresSpin;
};

} // namespace jx
