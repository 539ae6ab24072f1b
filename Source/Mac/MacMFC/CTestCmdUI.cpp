/*
 * Records the handler's answer and the fact that one was given.
 */
#include "CTestCmdUI.h"

namespace jx {

void CTestCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
}

} // namespace jx
