// "Measure Properties": the tempo, time signature and key with its mode of
// one measure column. Selecting the tempo's text when the edit gains the
// focus is posted, so that it outlasts the focus event's own handling; a
// selection posted for a dialog that has closed since does nothing.
#pragma once

#include "CMidiColumnDialog.h"

#include <memory>

namespace jx {

class CMidiSystemDialog : public CMidiColumnDialog {
    DECLARE_DYNAMIC(CMidiSystemDialog)

public:
    static constexpr UINT kTemplateId = 313;

    CMidiSystemDialog(CMidiSystem* pSystem, CWnd* pParent = nullptr);
    ~CMidiSystemDialog() override;

    BOOL OnInitDialog() override;

private:
    void SelectTempoLater();

    // Owns nothing: posted calls hold weak references made from it.
    std::shared_ptr<CMidiSystemDialog> m_self;
};

} // namespace jx
