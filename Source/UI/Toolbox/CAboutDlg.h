// The About box: the program's version, its rights notice and the makers'
// contact lines. Opened by the About command, and at start-up on the first
// and every 1000th launch, when it closes itself after 15 seconds.
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CAboutDlg : public CDialog {
    DECLARE_DYNAMIC(CAboutDlg)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kTemplateId = 100;
    // The start-up box's timer and how long it stays.
    static constexpr UINT_PTR kStartupTimer = 19;
    static constexpr UINT kStartupMs = 15000;

    // Any non-zero start-up mode closes the box after a while.
    explicit CAboutDlg(BOOL bStartupMode = FALSE, CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnOK() override;
    void OnCancel() override;

    // The version line: "Version" and the program's three-part version.
    static QString VersionText();

    bool m_bStartupMode;
};

} // namespace jx
