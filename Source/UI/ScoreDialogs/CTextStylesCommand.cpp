/*
 * Lets the user edit a copy of the score's text styles and applies the result as one transaction.
 * The score is not touched until the dialog has returned IDOK.
 */
#include "CTextStylesCommand.h"

#include "CTextStylesDlg.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpPartScoreValue.h"
#include "Skeleton/CScore.h"
#include "TextTable.h"

#include <memory>

namespace jx {

int CTextStylesCommand::Run(int initialStyle, bool lock)
{
    CETextStyleMgr styles;
    // Starts the copy empty, so that index i means the same style in the copy and in the score.
    styles.RemoveAll();
    const CETextStyleMgr& current = m_score.GetTextStyles();
    for (int i = 0; i < current.GetSize(); ++i)
        styles.Add(current.GetAt(i));

    CTextStylesDlg dialog(&styles, GetTextTableEntry(kIdsExampleText));
    dialog.m_nCurStyle = initialStyle;
    dialog.m_bLockStyle = lock ? TRUE : FALSE;
    if (dialog.DoModal() != IDOK)
        return -1;

    m_transaction.Begin(kIdsChangeTextStyles);
    for (int slot : dialog.m_deletedSlots)
        m_score.ResetTextStyle(m_transaction, slot);
    m_transaction.Execute(std::make_unique<COpScoreTextStylesChange>(m_score, styles));
    // OnOK has already turned m_nCurStyle into an index of the edited table.
    if (dialog.m_nCurStyle >= 0)
        m_score.SetStyleOfSelectedTexts(m_transaction, dialog.m_nCurStyle);
    m_transaction.End();
    return dialog.m_nCurStyle;
}

} // namespace jx
