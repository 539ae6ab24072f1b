#include "CScoreDialogFactory.h"

#include "CCheckedMessageBox.h"
#include "TextTable.h"
#include "TransposeCommand.h"

namespace jx {

namespace {

constexpr UINT kDialogsAutoTupletsTitle = 25130;
constexpr UINT kDialogsStopAutoTuplets = 25131;
constexpr UINT kDialogsTransposeCommand = 32851;

} // namespace

bool CScoreDialogFactory::RunAutoTupletOffer(const CString& message, bool& stopAsking)
{
    CCheckedMessageBox box;
    const int answer = box.Show(GetTextTableEntry(kDialogsAutoTupletsTitle), message,
                                GetTextTableEntry(kDialogsStopAutoTuplets), MB_YESNO | MB_ICONQUESTION, 0);
    stopAsking = box.m_nCheck != 0;
    return answer == IDYES;
}

bool CScoreDialogFactory::CanRunViewDialog(UINT command) const
{
    return command == kDialogsTransposeCommand;
}

void CScoreDialogFactory::RunViewDialog(UINT command, CScoreContext& context)
{
    if (command == kDialogsTransposeCommand)
        RunTransposeCommand(context);
}

} // namespace jx
