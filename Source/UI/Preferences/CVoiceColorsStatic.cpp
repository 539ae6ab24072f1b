/*
 * Paints a colour swatch for each wholly visible list row, with position and colour read from the
 * list at paint time.
 */
#include "CVoiceColorsStatic.h"

#include "Controls/CListBox.h"
#include "Controls/JXQtPaintFrame.h"
#include "GDI/CDC.h"

#include <algorithm>

namespace jx {

namespace {
constexpr int kSwatchInset = 4;
constexpr int kSwatchTopGap = 2;
} // namespace

IMPLEMENT_DYNAMIC(CVoiceColorsStatic, CStatic)

CVoiceColorsStatic::~CVoiceColorsStatic()
{
    // The link is cleared only if it is still ours; the QPointer is null once the widget is gone.
    if (m_pFrame != nullptr && m_pFrame->GetOwner() == this)
        m_pFrame->SetOwner(nullptr);
}

void CVoiceColorsStatic::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    m_pFrame = dynamic_cast<JXQtPaintFrame*>(HandleWidget());
    if (m_pFrame != nullptr)
        m_pFrame->SetOwner(this);
}

void CVoiceColorsStatic::OnDraw(CDC* dc)
{
    if (dc == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int count = m_list.GetCount();
    for (int row = std::max(m_list.GetTopIndex(), 0); row < count; ++row) {
        CRect rect;
        m_list.GetItemRect(row, &rect);
        // A row cut off by the bottom edge ends the loop.
        if (rect.IsRectEmpty() || rect.bottom > client.bottom)
            break;
        // List coordinates are used unchanged, so both windows must start level: a row from 20 to
        // 36 gets a swatch from 22 to 36.
        const CRect swatch(kSwatchInset, rect.top + kSwatchTopGap, client.Width() - kSwatchInset, rect.bottom);
        dc->FillSolidRect(&swatch, static_cast<COLORREF>(m_list.GetItemData(row)));
    }
}

} // namespace jx
