// "Raziv Ozara": which of the unification steps run on the current part
// (key signatures by the topmost staff or by each staff's first measure,
// time signatures, clefs, spacing after the active or the first system),
// and whether the dialog comes by itself after every recognition.
#pragma once

#include "Controls/CButton.h"
#include "Controls/CDialog.h"
#include "Skeleton/UnifyOptions.h"

namespace jx {

class CVarorIvezuDlg : public CDialog {
    DECLARE_DYNAMIC(CVarorIvezuDlg)

public:
    static constexpr UINT kTemplateId = 157;
    static constexpr int kDoNotLaunchId = 1182;
    static constexpr int kUnifyKeysId = 1040;
    static constexpr int kUnifyTimesId = 1041;
    static constexpr int kUnifyClefsId = 1042;
    static constexpr int kUnifySpacingId = 1043;
    static constexpr int kKeyBasisId = 1056;
    static constexpr int kSpacingBasisId = 1058;
    static constexpr int kParseForChangesId = 1158;

    explicit CVarorIvezuDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // A unify box clicked: the members taken from the boxes, the enabling
    // applied again.
    void OnOptionClicked();
    void OnDoNotLaunchClicked();
    // Each basis follows the box it belongs to.
    void UpdateEnabling();

    int m_bDoNotLaunch = 0;
    // What the unification reads.
    UnifyOptions m_options;
    CButton m_keyBasis;
    CButton m_spacingBasis;
    CButton m_parseForChanges;
};

} // namespace jx
