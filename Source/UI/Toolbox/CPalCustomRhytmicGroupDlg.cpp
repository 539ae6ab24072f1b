/*
 * Supplies the form and the two members to the pair dialog and passes changes on to the palette.
 */
#include "CPalCustomRhytmicGroupDlg.h"

#include "CPaletteManager.h"
#include "PalCustomForms.h"

namespace jx {

IMPLEMENT_DYNAMIC(CPalCustomRhytmicGroupDlg, CPalCustomPairDlg)

CPalCustomRhytmicGroupDlg::CPalCustomRhytmicGroupDlg(CWnd* pParentWnd)
    : CPalCustomPairDlg(kTemplateId, pParentWnd, &MakePalCustomRhytmicGroupForm)
{
}

void CPalCustomRhytmicGroupDlg::DoDataExchange(CDataExchange* pDX)
{
    ExchangePair(pDX, m_nDivisions, m_nValue, true);
}

void CPalCustomRhytmicGroupDlg::OnFirstChanged(int /*value*/) { TakeValues(); }

void CPalCustomRhytmicGroupDlg::OnSecondChanged(int /*value*/) { TakeValues(); }

// One exchange reads both boxes, so either change can end here: stepping the first from 3 to 5
// beside a 1 stores 5 and 1. While the palette is restoring, only the members change.
void CPalCustomRhytmicGroupDlg::TakeValues()
{
    UpdateData(TRUE);
    CPaletteManager& palette = CPaletteManager::Instance();
    if ((palette.GetMode() & modeRestoring) != 0)
        return;
    if (auto* dialog = dynamic_cast<CPalCustomRhytmicGroupDlg*>(palette.GetCustomDialog(customDialogRhythmicGroup))) {
        palette.m_nCustomGroupDivisions = static_cast<std::uint16_t>(dialog->m_nDivisions);
        palette.m_nCustomGroupValue = static_cast<std::uint16_t>(dialog->m_nValue);
    }
}

} // namespace jx
