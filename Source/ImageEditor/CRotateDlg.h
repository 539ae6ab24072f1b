// Asks for the angle by which the image editor turns the current page and
// whether the page keeps its size (corners clipped) or grows to hold it.
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CRotateDlg : public CDialog {
    DECLARE_DYNAMIC(CRotateDlg)

public:
    static constexpr UINT kTemplateId = 11006;
    static constexpr int kAngleId = 1152;
    static constexpr int kModeId = 1056;
    enum Mode { kModeClip = 0, kModeExpand = 1 };

    explicit CRotateDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    double m_dAngle = 45.0;      // degrees
    int m_nMode = kModeExpand;   // the checked button's index
};

} // namespace jx
