// "Repeats": which alternative endings (1 to 8) begin at a barline. Bit i of
// the mask is ending i + 1; bits above the eighth pass through unchanged.
#pragma once

#include "Controls/CDialog.h"

#include <cstdint>

namespace jx {

class CAltEndRepDlg : public CDialog {
    DECLARE_DYNAMIC(CAltEndRepDlg)

public:
    static constexpr UINT kTemplateId = 215;
    static constexpr int kFirstEndingId = 1040;
    static constexpr int kEndingCount = 8;

    explicit CAltEndRepDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    std::int32_t m_nEndingMask = 0;
};

} // namespace jx
