// The Welcome dialog of the start: a banner, three buttons that open help
// pages while the dialog stays, and "Don't show this window again", whose
// answer the caller keeps in an option.
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CWelcomeDlg : public CDialog {
    DECLARE_DYNAMIC(CWelcomeDlg)

public:
    static constexpr UINT kTemplateId = 648006;

    explicit CWelcomeDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    // OK takes the check box's answer; Cancel leaves show-again as it was.
    void OnOK() override;
    BOOL GetShowAgain() const { return m_bShowAgain ? TRUE : FALSE; }

    // The banner of the interface language: ":/logo/WelcomeBanner_" and its
    // three-letter code; no picture for a language without one.
    static QString BannerPath(const QString& languageCode);

private:
    bool m_bShowAgain = true;
};

} // namespace jx
