#include "Commands/CommandPrompt.h"

#include "AfxState.h"
#include "CFrameWnd.h"
#include "CStatusBarMac.h"
#include "Controls/CommandText.h"

namespace jx {

void ShowCommandPrompt(UINT nCommandId)
{
    auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (mainFrame == nullptr)
        return;
    CFrameWnd* frame = mainFrame->GetActiveFrame();
    // The guard tells whether a parent widget has already deleted the bar.
    if (frame == nullptr || frame->m_pStatusBar == nullptr || frame->m_statusBarGuard.isNull())
        return;
    frame->m_pStatusBar->SetPaneText(0, SplitCommandText(nCommandId).first, TRUE);
}

} // namespace jx
