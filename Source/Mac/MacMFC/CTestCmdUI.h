// An update object that only records whether the command is enabled; used
// to ask a command's update handler before running the command.
#pragma once

#include "CCmdUI.h"

namespace jx {

class CTestCmdUI : public CCmdUI {
public:
    CTestCmdUI() = default;

    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override {}
    void SetRadio(BOOL bOn = TRUE) override {}
    void SetText(LPCTSTR lpszText) override {}

    BOOL m_bEnabled = TRUE;
};

} // namespace jx
