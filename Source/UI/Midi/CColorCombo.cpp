/*
 * Fills a combo box with colour swatches and texts and tells the list how large each row is.
 * AddColor stores an entry in items and has it insert itself into the Qt combo as an icon with
 * text; MeasureItem later finds the text again by row number, so items and rows share one order.
 */
#include "CColorCombo.h"

#include "Controls/ControlStyles.h"

#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>

#include <cstdlib>

namespace jx {

namespace {

// Window styles: the variable-height owner draw and has-strings bits go,
// a drop-down list of fixed-height owner-drawn entries comes.
constexpr DWORD kDroppedStyles = 0x220;
// The low two bits make a drop-down list whatever kind was asked for: a style of 0x221 loses
// 0x220, leaving 0x1, and becomes 0x13.
constexpr DWORD kAddedStyles = 0x13;
constexpr int kSwatchSize = 50;

} // namespace

IMPLEMENT_DYNAMIC(CColorCombo, CComboBox)

void CColorCombo::ColorComboItem::InsertInto(QComboBox* combo, int index)
{
    QPixmap swatch(kSwatchSize, kSwatchSize);
    swatch.fill(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    combo->insertItem(index, QIcon(swatch), QString::fromUtf8(text.operator const char*()));
}

CColorCombo::CColorCombo() = default;

CColorCombo::~CColorCombo()
{
    // Done here while items and this class's overrides still exist; both are gone once the base
    // destructor runs.
    DestroyWindow();
}

int CColorCombo::AddColor(COLORREF color, const CString& text)
{
    // The entry is stored before the widget is looked up, so it stays in items even when the
    // answer is CB_ERR.
    items.push_back(std::make_unique<ColorComboItem>(color, text));
    auto* combo = qobject_cast<QComboBox*>(HandleWidget());
    if (!combo)
        return CB_ERR;
    const int index = combo->count();
    items.back()->InsertInto(combo, index);
    return index;
}

void CColorCombo::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    const QWidget* widget = HandleWidget();
    if (!item || !widget)
        return;
    const QFontMetrics metrics(widget->font());
    const int height = std::abs(metrics.height());
    const auto index = static_cast<std::size_t>(item->itemID);
    // A row number outside items, such as -1 turned unsigned, measures as empty text: a font
    // height of 16 then gives a width of 19.
    const QString text = index < items.size() ? QString::fromUtf8(items[index]->text.operator const char*()) : QString();
    item->itemHeight = static_cast<UINT>(height);
    item->itemWidth = static_cast<UINT>(height + metrics.horizontalAdvance(text) + 3);
}

BOOL CColorCombo::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = (cs.style & ~kDroppedStyles) | kAddedStyles;
    return TRUE;
}

} // namespace jx
