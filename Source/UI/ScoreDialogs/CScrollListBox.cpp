/*
 * Draws a list box whose rows are split at tabs into columns, with colours and enabled states kept
 * per row and per column. Each row's item data points to a RowRecord owned by m_records; the
 * insert, delete, reset and destroy handlers keep the two in step. Setters change a record, a
 * column or the style and ask for a repaint, and DrawItem combines them when it paints. Keys,
 * clicks and scrolling are handled by the base class and then passed to the parent, which can call
 * ScrollRows to move the list and the parent's scroll bar together.
 */
#include "CScrollListBox.h"

#include "Themes/CurrentTheme.h"
#include "Themes/ThemeIds.h"
#include "Controls/CScrollBar.h"
#include "Controls/ColorConversion.h"
#include "Controls/ControlStyles.h"
#include "GDI/CDC.h"
#include "Controls/JXQtSignalBlocker.h"
#include "WinApi/WinApiSystem.h"

#include <QEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace jx {

IMPLEMENT_DYNAMIC(CScrollListBox, CListBox)

namespace {

// These are theme ids, not colours; they have to go through GetThemeColor before use.
constexpr int kRowBackground = THEME_COLOR_BASE;
constexpr int kDefaultText = THEME_COLOR_TEXT;
constexpr int kDisabledText = THEME_COLOR_TEXT_DISABLED;
constexpr int kSelectedBackground = THEME_COLOR_HIGHLIGHT;
constexpr int kSelectedText = THEME_COLOR_HIGHLIGHTED_TEXT;

// Pixels between a field's left edge and its text; used only when tab stops divide the row.
constexpr int kFieldTextIndent = 5;
constexpr int kMarkerInset = 2;

QColor ListThemeColor(int id) { return QColorFromColorRef(GetThemeColor(id)); }

} // namespace

CScrollListBox::CScrollListBox() = default;

CScrollListBox::~CScrollListBox()
{
    // The widget may outlive this object: its rows must not point at freed
    // records.
    FreeRecords();
}

// Finds the record by address and destroys it. The row's item data must be cleared beforehand, or
// it would point at freed memory.
void CScrollListBox::DeleteRecord(RowRecord* record)
{
    std::erase_if(m_records, [record](const std::unique_ptr<RowRecord>& owned) { return owned.get() == record; });
}

// Owner-drawn list boxes keep no text unless LBS_HASSTRINGS is set, and DrawItem needs the text to
// split it into fields.
BOOL CScrollListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CListBox::Create(style | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, rect, parent, id);
}

void CScrollListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    EnableOwnerDraw();
    // Keys and clicks go on to the parent dialog.
    FilterQtEvents({QEvent::KeyPress});
    // A Qt item view receives mouse presses on its viewport, not on itself, so clicks need a
    // filter of their own there.
    if (QListWidget* list = Widget())
        FilterQtEvents({QEvent::MouseButtonPress}, list->viewport());
}

// Null when there is no widget or it is not a QListWidget; callers test for this.
QListWidget* CScrollListBox::Widget() const { return qobject_cast<QListWidget*>(HandleWidget()); }

// Falls back on the Qt parent widget when the window has no parent of its own to report.
CWnd* CScrollListBox::ParentWindow() const
{
    if (CWnd* parent = GetParent())
        return parent;
    QWidget* widget = HandleWidget();
    return widget != nullptr ? CWnd::FromHandle(widget->parentWidget()) : nullptr;
}

// The parent handles the message before the sender goes on, as a sent
// window message would be.
void CScrollListBox::SendToParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* parent = ParentWindow())
        parent->WindowProc(message, wParam, lParam);
}

// Null for a row out of range and for a row whose item data has been cleared, so callers need only
// this one test.
CScrollListBox::RowRecord* CScrollListBox::GetRowRecord(int row) const
{
    const QListWidget* list = Widget();
    if (list == nullptr || row < 0 || row >= list->count())
        return nullptr;
    return reinterpret_cast<RowRecord*>(GetItemData(row));
}

// Clears the pointers in the rows before destroying the records, so that a repaint in between
// finds no dangling address. Without a widget only the records are released.
void CScrollListBox::FreeRecords()
{
    const QListWidget* list = Widget();
    for (int row = 0; list != nullptr && row < list->count(); ++row)
        SetItemData(row, 0);
    m_records.clear();
}

// Gives a new row its record: default text colour, enabled, user value 0. If the item data cannot
// be set, the record is destroyed on return and the result is -1. Otherwise m_records takes
// ownership; the address stored in the row stays valid when the vector grows, since only the
// unique_ptr moves.
int CScrollListBox::OnItemInserted(int index, LPARAM /*unused*/)
{
    auto record = std::make_unique<RowRecord>(RowRecord{GetThemeColor(kDefaultText), 1, 0});
    if (SetItemData(index, reinterpret_cast<DWORD_PTR>(record.get())) != 0)
        return -1;
    m_records.push_back(std::move(record));
    if (QListWidget* list = Widget())
        list->item(index)->setSizeHint(QSize(10, QFontMetrics(list->font()).height()));
    return 0;
}

// Has to run while the row still exists, because the record is reached through its item data. The
// pointer is taken out of the row before the record is destroyed.
int CScrollListBox::OnItemDeleting(int index, LPARAM /*unused*/)
{
    RowRecord* record = GetRowRecord(index);
    if (record == nullptr)
        return -1;
    SetItemData(index, 0);
    DeleteRecord(record);
    return 0;
}

int CScrollListBox::OnContentReset(WPARAM /*unused*/, LPARAM /*unused2*/)
{
    FreeRecords();
    return 0;
}

// Stores the stops as pixels and sets up one column more than there are stops, so 86 and 140 give
// three columns. All columns start again enabled and in the default colour, which drops earlier
// SetColumnEnabled calls. A null pointer or a count of 0 removes the stops.
int CScrollListBox::OnSetTabStops(int count, LPINT tabStops)
{
    m_tabStops.clear();
    if (tabStops != nullptr && count > 0)
        m_tabStops.assign(tabStops, tabStops + count);
    m_columns.assign(m_tabStops.size() + 1, ColumnRecord{GetThemeColor(kDefaultText), 1});
    Invalidate();
    return 1;
}

void CScrollListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (const QListWidget* list = Widget())
        item->itemHeight = static_cast<UINT>(QFontMetrics(list->font()).height());
}

// Later rules override earlier ones: row or column colour, then the selection colour, then a row
// colour that differs from its column's, and last the disabled colour. With kRowColour, a red row
// in a default-coloured column therefore stays red when selected.
COLORREF CScrollListBox::FieldTextColor(const RowRecord& row, int column, bool selected) const
{
    if (!IsWindowEnabled())
        return GetThemeColor(kDisabledText);
    const ColumnRecord col = column < static_cast<int>(m_columns.size()) ? m_columns[static_cast<std::size_t>(column)]
                                                                          : ColumnRecord{GetThemeColor(kDefaultText), 1};
    COLORREF color = (m_nStyle & kRowColour) != 0 ? row.color : col.color;
    if (selected && (m_nStyle & kSelectedKeepsColour) == 0)
        color = GetThemeColor(kSelectedText);
    // A row coloured apart from its column keeps its colour even selected.
    if ((m_nStyle & kRowColour) != 0 && row.color != col.color)
        color = row.color;
    // With the style set, either the row or the column being enabled is enough; without it both
    // must be. A disabled row in an enabled column is drawn normally in the first case and greyed
    // in the second.
    const bool enabled = (m_nStyle & kEnabledByRowOrColumn) != 0 ? (row.enabled != 0 || col.enabled != 0)
                                                                   : (row.enabled != 0 && col.enabled != 0);
    return enabled ? color : GetThemeColor(kDisabledText);
}

// Shortens text by growing a prefix until the prefix and the dots no longer fit. If letters are 10
// pixels wide and the dots 15 together, "Violin I" (80) in 50 pixels becomes "Vio...", since 45
// fits and 55 does not. The dots are returned even if they alone are too wide; a width of 0 or
// less gives an empty string.
QString CScrollListBox::CutToWidth(const QString& text, int width, const QFontMetrics& metrics)
{
    if (width <= 0)
        return QString();
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("...");
    int length = 0;
    while (length < text.size() && metrics.horizontalAdvance(text.left(length + 1) + ellipsis) <= width)
        ++length;
    return text.left(length) + ellipsis;
}

void CScrollListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    // The hDC field carries a QPainter pointer here, not a device context. Requests that concern
    // neither the whole row nor the selection are ignored.
    auto* painter = static_cast<QPainter*>(item->hDC);
    if (painter == nullptr || (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0)
        return;
    const RowRecord* record = GetRowRecord(static_cast<int>(item->itemID));
    if (record == nullptr)
        return;
    painter->save();
    // The delegate's rectangle holds its right and bottom edges.
    const CRect row(item->rcItem.left, item->rcItem.top, item->rcItem.right + 1, item->rcItem.bottom + 1);
    // The editor's rectangle is cut out of the clip region so that painting the row does not draw
    // over it. A clip already set on the painter is narrowed rather than replaced.
    if (!m_rcEditor.IsRectEmpty()) {
        const QRegion paintable = QRegion(QRect(row)).subtracted(QRegion(QRect(m_rcEditor)));
        painter->setClipRegion(paintable, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    const bool selected = IsWindowEnabled() && (item->itemState & ODS_SELECTED) != 0 &&
                          !((m_nStyle & kDisabledRowUnselected) != 0 && record->enabled == 0);
    const QColor background = ListThemeColor(selected ? kSelectedBackground : kRowBackground);
    painter->setBackgroundMode(Qt::OpaqueMode);
    painter->setBackground(background);
    const QString text = Widget()->item(static_cast<int>(item->itemID))->text();
    const QFontMetrics metrics(painter->font());

    // Without tab stops the row is one field: no indent, marker or shortening applies, and the
    // text is not split. This early exit has to restore the painter too.
    if (m_tabStops.empty()) {
        painter->fillRect(QRect(row), background);
        painter->setPen(QColorFromColorRef(FieldTextColor(*record, 0, selected)));
        painter->drawText(QRect(row), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
        return;
    }
    const QStringList fields = text.split(QLatin1Char('\t'));
    const int columns = static_cast<int>(m_tabStops.size()) + 1;
    // Tab stops count from the list's edge, as the header labels above it
    // stand; the row's rectangle begins past a check box when it has one.
    QListWidget* list = Widget();
    const int origin = list->visualItemRect(list->item(static_cast<int>(item->itemID))).left();
    for (int j = 0; j < std::min(columns, static_cast<int>(fields.size())); ++j) {
        // Each field runs from one stop to the next and the last to the row's edge. With origin 0,
        // a row starting at 20 after its check box and ending at 200, and stops 86 and 140, the
        // fields are 20 to 86, 86 to 140 and 140 to 200. A stop left of the row's start is moved
        // to it, so no field reaches into the check box.
        CRect field(j == 0 ? row.left : std::max(row.left, origin + m_tabStops[static_cast<std::size_t>(j - 1)]),
                    row.top,
                    j + 1 < columns ? std::max(row.left, origin + m_tabStops[static_cast<std::size_t>(j)]) : row.right,
                    row.bottom);
        painter->fillRect(QRect(field), background);
        const QColor color = QColorFromColorRef(FieldTextColor(*record, j, selected));
        painter->setPen(color);
        if (j == 0)
            field.left += GetFirstColumnIndent();
        // The marker column shows a filled circle in place of its text, at the left and centred
        // vertically. A field of 54 by 16 shrinks to 50 by 12, which gives a circle 12 pixels
        // across.
        if (j == m_nMarkerColumn) {
            CRect circle = field;
            circle.DeflateRect(kMarkerInset, kMarkerInset);
            const int side = std::max(0, std::min(circle.Width(), circle.Height()));
            const QRect square(circle.left, circle.top + (circle.Height() - side) / 2, side, side);
            painter->setPen(QPen(ListThemeColor(kDefaultText), 1));
            painter->setBrush(ListThemeColor(kDefaultText));
            painter->drawEllipse(square);
            continue;
        }
        QString shown = fields[j];
        if ((m_nStyle & kCutLongFields) != 0)
            shown = CutToWidth(shown, field.Width() - m_nColumnGap, metrics);
        const QRect textRect(field.left + kFieldTextIndent, field.top, std::max(0, field.Width() - kFieldTextIndent),
                             field.Height());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // Paints over the strip just left of this field, wiping whatever the previous field's text
        // left there. This relies on the fields being drawn from left to right. With a field at 86
        // and a gap of 4, the strip is 82 to 86.
        if (m_nColumnGap > 0) {
            const int gapLeft = std::max(0, field.left - m_nColumnGap);
            painter->fillRect(QRect(gapLeft, field.top, field.left - gapLeft, field.Height()), background);
        }
    }
    painter->restore();
}

// The bar belongs to the parent dialog and is found by its ID. The result is null for a horizontal
// bar, without a parent, or if the control is not a CScrollBar.
CScrollBar* CScrollListBox::GetScrollBarCtrl(int bar) const
{
    CWnd* parent = bar == SB_VERT ? ParentWindow() : nullptr;
    return parent != nullptr ? dynamic_cast<CScrollBar*>(parent->GetDlgItem(kScrollBarId)) : nullptr;
}

// The highest position is the top row at which the last row is just in view: three rows more than
// kRowsShown give 0 to 3, and a list that fits gives 0 to 0. Inserting and deleting rows here does
// not update the range, so call this afterwards.
void CScrollListBox::SetRowScrollRange()
{
    if (CScrollBar* bar = GetScrollBarCtrl(SB_VERT))
        bar->SetScrollRange(0, std::max(GetCount() - kRowsShown, 0));
}

// Moves the bar and the list to the same top row and returns it, or -1 without a bar. Page codes
// move a single row, just like line codes, and the range limits both: at 5 in a range of 0 to 5, a
// step down stays at 5. Other codes follow the thumb when it is 0 or more and otherwise keep the
// position.
int CScrollListBox::ScrollRows(UINT code, int thumb)
{
    CScrollBar* bar = GetScrollBarCtrl(SB_VERT);
    if (bar == nullptr)
        return -1;
    int position = bar->GetScrollPos();
    int low = 0, high = 0;
    bar->GetScrollRange(&low, &high);
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP: position = std::max(position - 1, low); break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: position = std::min(position + 1, high); break;
    default:
        if (thumb >= 0)
            position = std::clamp(thumb, low, high);
        break;
    }
    bar->SetScrollPos(position);
    SetTopIndex(position);
    return position;
}

int CScrollListBox::OnCreate(LPCREATESTRUCT cs) { return CListBox::OnCreate(cs) == -1 ? -1 : 0; }

void CScrollListBox::OnDestroy()
{
    // Done before the base class tears the window down, while the rows can still be reached to
    // clear their pointers.
    FreeRecords();
    CListBox::OnDestroy();
}

BOOL CScrollListBox::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    if (dc != nullptr)
        dc->FillSolidRect(&client, GetSysColor(m_nBackgroundIndex));
    return TRUE;
}

void CScrollListBox::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    CListBox::OnVScroll(code, position, bar);
    // The list's own handle goes along as the sender, which lets the parent tell this message from
    // one sent by its scroll bar.
    SendToParent(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CScrollListBox::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CListBox::OnKeyDown(key, repeat, flags);
    UINT code = SB_LINEUP;
    switch (key) {
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_END: code = SB_BOTTOM; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_DOWN: code = SB_LINEDOWN; break;
    default: break;
    }
    SendToParent(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), 0), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CScrollListBox::OnLButtonDown(UINT flags, CPoint point)
{
    CListBox::OnLButtonDown(flags, point);
    CWnd* parent = ParentWindow();
    if (parent == nullptr)
        return;
    // The parent expects the point in its own client coordinates, so it is converted by way of the
    // screen.
    ClientToScreen(&point);
    parent->ScreenToClient(&point);
    SendToParent(WM_LBUTTONDOWN, flags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CScrollListBox::NotifyParentScroll()
{
    SendToParent(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

int CScrollListBox::GetFirstColumnIndent() { return 0; }

// Changes the record and repaints; it does not touch the selection. Success returns the row, which
// may be 0, so failure must be tested as -1.
int CScrollListBox::SetRowEnabled(int row, BOOL enabled)
{
    RowRecord* record = GetRowRecord(row);
    if (record == nullptr)
        return -1;
    record->enabled = enabled != FALSE ? 1 : 0;
    RepaintRow(row);
    return row;
}

// Gives 1 or 0, or -1 for a missing row; used as a plain truth value, -1 would pass for enabled.
int CScrollListBox::IsRowEnabled(int row) const
{
    const RowRecord* record = GetRowRecord(row);
    return record != nullptr ? record->enabled : -1;
}

// Columns are created by OnSetTabStops, so the stops have to be set first.
int CScrollListBox::SetColumnEnabled(int column, BOOL enabled)
{
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        return -1;
    m_columns[static_cast<std::size_t>(column)].enabled = enabled != FALSE ? 1 : 0;
    Invalidate();
    return column;
}

// A missing row gives a value with all bits set, which cannot be told from the same value stored
// on purpose.
DWORD_PTR CScrollListBox::GetRowUserValue(int row) const
{
    const RowRecord* record = GetRowRecord(row);
    return record != nullptr ? record->userValue : static_cast<DWORD_PTR>(-1);
}

int CScrollListBox::SetRowUserValue(int row, DWORD_PTR value)
{
    RowRecord* record = GetRowRecord(row);
    if (record == nullptr)
        return -1;
    record->userValue = value;
    return 0;
}

void CScrollListBox::SetListStyle(UINT flags)
{
    // Only the low 16 bits are kept, so kNoRepaint acts on this call alone and is tested on flags.
    // For example, 65552 (0x10010) leaves 0x10 in m_nStyle.
    m_nStyle = flags & 0xFFFF;
    if ((flags & kNoRepaint) != 0)
        return;
    RepaintRow(GetCurSel());
    if ((flags & (kRowColour | kEnabledByRowOrColumn | kCutLongFields)) != 0)
        Invalidate();
}

void CScrollListBox::SetBackgroundColorIndex(int index)
{
    m_nBackgroundIndex = index;
    Invalidate(TRUE);
}

int CScrollListBox::SetColumnGap(int pixels)
{
    if (pixels < 0)
        return -1;
    const int previous = m_nColumnGap;
    m_nColumnGap = pixels;
    Invalidate();
    return previous;
}

// Changes the text in place, so the row keeps its record with colour, enabled state and user
// value. The text is read as UTF-8, and null counts as empty.
int CScrollListBox::ReplaceString(int row, LPCTSTR text)
{
    QListWidget* list = Widget();
    if (list == nullptr || row < 0 || row >= list->count())
        return -1;
    {
        JXQtSignalBlocker blocker{list};
        list->item(row)->setText(QString::fromUtf8(text != nullptr ? text : ""));
    }
    RepaintRow(row);
    return row;
}

// Asks for a repaint of one row's rectangle. Rows out of range are ignored, so SetListStyle can
// pass the current selection even when nothing is selected.
void CScrollListBox::RepaintRow(int row)
{
    QListWidget* list = Widget();
    if (list == nullptr || row < 0 || row >= list->count())
        return;
    list->viewport()->update(list->visualItemRect(list->item(row)));
}

} // namespace jx
