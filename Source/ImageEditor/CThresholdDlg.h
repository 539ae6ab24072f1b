// "Thresholding": the grey level at which a grey page becomes black and
// white, on a slider shown as a percentage, with "Apply to all pages" and a
// Preview that ends the dialog so the caller can show the effect and ask
// again.
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CThresholdDlg : public CDialog {
    DECLARE_DYNAMIC(CThresholdDlg)

public:
    static constexpr UINT kTemplateId = 300;
    static constexpr int kSliderId = 1156;
    static constexpr int kDescriptionId = 2033;
    static constexpr int kApplyToAllId = 1158;
    static constexpr int kPercentId = 2178;
    static constexpr int kPreviewResult = 2012;

    explicit CThresholdDlg(CWnd* pParentWnd = nullptr);

    void HideDescription() { showDescription = FALSE; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnPreview();

    // The percentage text of a level: 0 gives "0%", 255 "100%", truncated.
    static CString PercentText(int level);

    int threshold = 0;
    BOOL showDescription = TRUE;
    BOOL showApplyToAll = TRUE;
    CRect windowRect;   // where Preview left the dialog; empty before
    BOOL applyToAll = TRUE;

private:
    void ShowPercent(int level);
};

// Offers the level computed for a grey page; the level chosen with OK,
// else the initial level (Cancel and Preview alike).
int RunThresholdDialog(int initialLevel);

} // namespace jx
