/*
 * Hands row drawing to the dialog it refers to and has that dialog repaint its colours while the
 * list scrolls.
 */
#include "CVoiceColorsListBox.h"

#include "CInstrumentTemplatesDialog.h"

namespace jx {

IMPLEMENT_DYNAMIC(CVoiceColorsListBox, CListBox)

void CVoiceColorsListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    m_dialog.OnDrawItem(GetDlgCtrlID(), item);
}

void CVoiceColorsListBox::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    // SB_ENDSCROLL only reports that scrolling has stopped; no rows move.
    if (code != SB_ENDSCROLL)
        m_dialog.InvalidateColors();
    CListBox::OnVScroll(code, position, bar);
}

} // namespace jx
