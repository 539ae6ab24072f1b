// The staff template dialogs of the score view: the instrument templates
// over the score's voice table, and the percussion map of a drum staff.
#include "CDrumSetDlg.h"
#include "CInstrumentTemplatesDialog.h"
#include "CScoreDialogFactory.h"

namespace jx {

bool CScoreDialogFactory::RunInstrumentTemplates(CScoreVoiceTable& table)
{
    CInstrumentTemplatesDialog dialog(m_pOwner);
    dialog.m_table = table;
    if (dialog.DoModal() != IDOK)
        return false;
    table = dialog.m_table;
    return true;
}

bool CScoreDialogFactory::RunPercussionMap(CPercussionMap& map, int& lines)
{
    // Opened without a parent window, as from the staff properties.
    CDrumSetDlg dialog(nullptr);
    dialog.m_percussionMap = map;
    dialog.m_nLines = lines;
    if (dialog.DoModal() != IDOK)
        return false;
    map = dialog.m_percussionMap;
    lines = dialog.m_nLines;
    return true;
}

} // namespace jx
