// "System Report": shown once after a recognition run. It says how many
// systems were found on how many pages and how large the largest and the
// smallest systems are, explains the usual causes of wrongly joined or
// split systems, and ends with the user's choice: open the score (IDOK),
// open the page images in the image editor (3) or the largest system (4,
// not offered). The caller acts on the result and on the do-not-show flag.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"

#include <climits>

namespace jx {

class CSummaryAfterRecogDlg : public CDialog {
    DECLARE_DYNAMIC(CSummaryAfterRecogDlg)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kTemplateId = 281;
    static constexpr int kDoNotShowId = 1187;
    static constexpr int kSummaryId = 1190;
    static constexpr int kAdviceId = 1191;
    static constexpr int kSuperSystemId = 4;
    // Results besides IDOK and IDCANCEL.
    static constexpr int kOpenImageEditor = 3;
    static constexpr int kOpenSuperSystem = 4;

    explicit CSummaryAfterRecogDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOpenImageEditor();
    void OnOpenSuperSystem();

    // The recognition's eight counts, in the order the document keeps them.
    int m_nSystems = 0;
    int m_nPages = 0;
    int m_nLargestParts = 0;
    int m_nLargestCount = 0;
    int m_nLargestPage = 0;
    int m_nSmallestParts = INT_MAX;
    int m_nSmallestCount = 0;
    int m_nSmallestPage = 0;
    int m_nDoNotShow = 0;
    CString m_strSummary;
    CString m_strAdvice;
};

} // namespace jx
