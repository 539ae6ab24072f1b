/*
 * Draws and measures list rows made of a colour swatch and a text. AddColor keeps the entry in
 * m_items and hangs its address on the row as item data; DrawItem and MeasureItem work from that
 * address alone and never look into m_items. The rows therefore depend on the entries staying
 * alive, which is why OnDestroy empties the list before it frees them.
 */
#include "CColorListBox.h"

#include "Controls/ColorConversion.h"
#include "Themes/CurrentTheme.h"
#include "Themes/CTheme.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

constexpr DWORD kListDroppedStyles = 0x60;
constexpr DWORD kListAddedStyles = 0x10;
constexpr UINT kStateFocus = 0x0010;   // ODS_FOCUS
constexpr int kListFrameColour = 0;
constexpr int kListTextColour = 1;
constexpr int kSelectedFrameColour = 23;
constexpr int kSelectedTextColour = 24;

QColor ThemeColour(int index)
{
    const CTheme* theme = GetCurrentTheme();
    return theme ? theme->GetColor(index) : QColor(index == kListTextColour ? Qt::black : Qt::white);
}

} // namespace

IMPLEMENT_DYNAMIC(CColorListBox, CListBox)

CColorListBox::CColorListBox() = default;

CColorListBox::~CColorListBox() = default;

int CColorListBox::AddColor(COLORREF color, const CString& text)
{
    // Each entry has its own allocation, so the address given to the row stays valid when the
    // vector grows and moves its pointers.
    m_items.push_back(std::make_unique<Item>(Item{color, text}));
    const int index = AddString(text);
    if (index >= 0)
        SetItemData(index, reinterpret_cast<DWORD_PTR>(m_items.back().get()));
    return index;
}

void CColorListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    // The device context handle carries a QPainter here, not a Windows one. A row without a
    // painter or without item data is left undrawn.
    auto* painter = item ? static_cast<QPainter*>(item->hDC) : nullptr;
    const auto* data = painter ? reinterpret_cast<const Item*>(item->itemData) : nullptr;
    if (!data)
        return;
    const bool marked = (item->itemState & (ODS_SELECTED | kStateFocus)) != 0;
    const QColor frame = ThemeColour(marked ? kSelectedFrameColour : kListFrameColour);
    const QColor text = ThemeColour(marked ? kSelectedTextColour : kListTextColour);
    // Right and bottom count as part of the row: edges 0 to 100 and 0 to 19 give 101 by 20 pixels.
    const QRect row(item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left + 1,
                    item->rcItem.bottom - item->rcItem.top + 1);
    painter->save();
    painter->setPen(QPen(frame, 0));
    painter->setBrush(frame);
    // The outline reaches one pixel beyond the rectangle's width and height, so one is taken off
    // each to stay inside the row. The same holds for the swatch below.
    painter->drawRect(row.adjusted(0, 0, -1, -1));
    // The swatch: the row less 2 pixels all round, made square.
    QRect swatch = row.adjusted(2, 2, -2, -2);
    // In a row 20 high starting at 0, the swatch spans 2 to 17 both ways, 16 pixels square.
    swatch.setWidth(swatch.height());
    painter->setBrush(QColorFromColorRef(data->color));
    painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    if (useArialFont) {
        QFont arial(QStringLiteral("Arial"));
        arial.setWeight(QFont::Normal);
        arial.setPixelSize(std::max(1, row.height()));
        painter->setFont(arial);
    }
    painter->setPen(text);
    // The text starts one pixel clear of the swatch and ends at the row's right edge: with the
    // swatch ending at 17 and the row at 100, it starts at 19 and is 82 wide. The width stops at 0
    // in a row too narrow for text.
    const QRect textRect(swatch.right() + 2, row.top(), std::max(0, row.right() - swatch.right() - 1), row.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QString::fromUtf8(data->text.operator const char*()));
    // Gives back the pen, brush and font, since the painter belongs to the caller and may go on to
    // other rows.
    painter->restore();
}

void CColorListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    const QWidget* widget = HandleWidget();
    if (!item || !widget)
        return;
    const QFontMetrics metrics(widget->font());
    const auto* data = reinterpret_cast<const Item*>(item->itemData);
    const int height = std::abs(metrics.height());
    item->itemHeight = static_cast<UINT>(height);
    item->itemWidth =
        static_cast<UINT>(height + (data ? metrics.horizontalAdvance(QString::fromUtf8(data->text.operator const char*())) : 0) + 3);
}

void CColorListBox::OnDestroy()
{
    // The rows go first because they hold plain pointers into m_items; clearing the entries first
    // would leave rows pointing at freed memory.
    ResetContent();
    m_items.clear();
    CListBox::OnDestroy();
}

BOOL CColorListBox::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = (cs.style & ~kListDroppedStyles) | kListAddedStyles;
    return TRUE;
}

} // namespace jx
