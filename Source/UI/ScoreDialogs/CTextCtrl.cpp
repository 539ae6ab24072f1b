/*
 * Draws one line of sample text in a chosen text style. The control borrows the style table
 * through m_pStyles and reads it at each paint, so an edited style shows after the next
 * Invalidate.
 */
#include "CTextCtrl.h"

#include "CTextDataDrawer.h"
#include "Controls/JXQtPaintFrame.h"
#include "GDI/CDC.h"
#include "GDI/CFont.h"
#include "Items/CTextData.h"
#include "Tables/ETextStyle.h"

#include <cstring>

namespace jx {

namespace {

constexpr int kTextCtrlMargin = 8;
constexpr COLORREF kTextCtrlBackground = 0xFFFFFF;

} // namespace

IMPLEMENT_DYNAMIC(CTextCtrl, CStatic)

void CTextCtrl::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    if (auto* frame = dynamic_cast<JXQtPaintFrame*>(HandleWidget()))
        frame->SetOwner(this);
}

void CTextCtrl::OnDraw(CDC* dc)
{
    if (dc == nullptr || m_pStyles == nullptr || m_pStyles->GetSize() == 0)
        return;
    CRect rect;
    GetClientRect(&rect);
    // An index outside the table, such as -1 for no selection, falls back to style 0.
    const int index = m_nStyle >= 0 && m_nStyle < m_pStyles->GetSize() ? m_nStyle : 0;
    const tagETextStyle& style = m_pStyles->GetAt(index);

    LOGFONT record{};
    // Relies on the style's fields from height onwards having the layout of a LOGFONT.
    std::memcpy(&record, &style.height, sizeof record);
    CFont font;
    font.CreateFontIndirect(&record);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetTextColor(style.colour);
    dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(&rect, kTextCtrlBackground);

    const CString text = m_strText.IsEmpty() ? ETextStyleName(style) : m_strText;
    const CTextData data(text, index);
    {
        CTextDataDrawer drawer(dc, &data, m_pStyles, 1.0, 0);
        drawer.Draw(kTextCtrlMargin, kTextCtrlMargin);
    }
    // The old font goes back before font is destroyed at the end of the function.
    dc->SelectObject(oldFont);
}

} // namespace jx
