/*
 * Both entry points build a string and hand it to one helper, which walks from the main window to
 * the active frame's status bar and gives up quietly when a link of that chain is missing.
 */
#include "Commands/CommandPrompt.h"

#include "AfxState.h"
#include "CFrameWnd.h"
#include "CStatusBarMac.h"
#include "Controls/CommandText.h"

#include <QCoreApplication>

namespace jx {

namespace {

void CommandPromptText(const CString& text)
{
    auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (mainFrame == nullptr)
        return;
    CFrameWnd* frame = mainFrame->GetActiveFrame();
    // The guard tells whether a parent widget has already deleted the bar.
    if (frame == nullptr || frame->m_pStatusBar == nullptr || frame->m_statusBarGuard.isNull())
        return;
    frame->m_pStatusBar->SetPaneText(0, text, TRUE);
}

} // namespace

void ShowCommandPrompt(UINT nCommandId) { CommandPromptText(SplitCommandText(nCommandId).first); }

void ShowIdlePrompt()
{
    // Translated on each call, so a translator installed later takes effect.
    CommandPromptText(CString(QCoreApplication::translate("CFrameWnd", "Ready").toUtf8().constData()));
}

} // namespace jx
