// "Format Score": five independent actions on the current part, each behind
// its own check box: the first system's indent, measures per system, staff
// and system spacing, a scale of the whole score and punctuation. The
// caller fills the members (distances in the unit the unit text names) and
// reads them after IDOK; fit to page runs the dialog unseen.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"
#include "Controls/CSpinButtonCtrl.h"

namespace jx {

class CFormatScoreDlg : public CDialog {
    DECLARE_DYNAMIC(CFormatScoreDlg)

public:
    static constexpr UINT kTemplateId = 346;
    static constexpr UINT kPageSetupCommand = 32818;
    static constexpr int kMaxMeasuresPerSystem = 10;
    static constexpr int kSetMeasuresId = 1158;
    static constexpr int kPunctuationId = 1182;
    static constexpr int kSetupIndentsId = 2008;
    static constexpr int kSetupSpacingId = 2009;
    static constexpr int kScaleScoreId = 2010;
    static constexpr int kFindOptimalId = 2012;
    static constexpr int kOpenPageSetupId = 2191;
    static constexpr int kMeasuresEditId = 1185;
    static constexpr int kMeasuresSpinId = 1168;
    static constexpr int kScaleEditId = 1186;
    static constexpr int kScaleSpinId = 1169;
    static constexpr int kIndentEditId = 1162;
    static constexpr int kOverStaffEditId = 1163;
    static constexpr int kBelowStaffEditId = 1164;
    static constexpr int kBetweenSystemsEditId = 1165;
    static constexpr int kIndentLabelId = 2078;
    static constexpr int kOverStaffLabelId = 2083;
    static constexpr int kBelowStaffLabelId = 2084;
    static constexpr int kBetweenSystemsLabelId = 2085;
    static constexpr int kUnitLabelIds[] = {2079, 2080, 2081, 2082};
    static constexpr int kPercentLabelId = 2128;

    explicit CFormatScoreDlg(CWnd* parent);
    ~CFormatScoreDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // One of the five boxes was toggled: the values are read, then the
    // controls of each action follow its box.
    void OnActionToggled();
    void UpdateEnableStates();
    // The scale becomes the optimal percent.
    void OnFindOptimal();
    // Ticks "Scale entire score" and finds the optimal scale.
    void OnFitToPage();
    // The page setup instead: asked of the main window, this dialog cancelled.
    void OnOpenPageSetup();

    int m_nMeasuresPerSystem = 0;
    int m_bSetMeasures = 0;
    int m_bApplyPunctuation = 0;
    int m_bSetupIndents = 0;
    int m_bSetupSpacing = 0;
    int m_bScaleScore = 0;
    CString m_strUnit{"mm"};
    double m_dBetweenSystems = 0;
    double m_dBelowStaff = 0;
    double m_dOverStaff = 0;
    double m_dIndent = 0;
    int m_nScalePercent = 100;
    int m_nOptimalScalePercent = 100;
    CSpinButtonCtrl m_measuresSpin;
    CSpinButtonCtrl m_scaleSpin;
};

} // namespace jx
