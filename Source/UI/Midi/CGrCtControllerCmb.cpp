/*
 * Builds a combo box that chooses what a lane shows and paints its items itself, in the open list
 * and in the closed field. CreateFor makes the box, fills it and puts two hooks on the Qt widget:
 * a delegate for the rows and an event filter for the field. Both wrap their QPainter in a
 * DRAWITEMSTRUCT and end in DrawItem, which finds the caption from the item's data. The hooks
 * refer back to the control, so the destructor takes them off before the control is gone.
 */
#include "CGrCtControllerCmb.h"

#include "CString.h"
#include "Geometry.h"

#include "Controls/ControlStyles.h"
#include "Controls/LambdaEventFilter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace jx {

namespace {

constexpr DWORD kChooserStyle = 0x50200013;
// CreateFor multiplies this by the row count to get the dropped depth; the height of a drawn row
// comes from MeasureItem.
constexpr int kDroppedRowHeight = 18;
constexpr UINT kIdsVelocity = 33128;
constexpr UINT kIdsTempo = 33129;
// The controller number is added to this id: controller 7 has text 33007, and 127 ends at 33127,
// just below the two texts above.
constexpr UINT kIdsFirstController = 33000;
constexpr UINT kChooserOwnerDraw = 3;          // ODT_COMBOBOX
constexpr UINT kChooserFocusState = 0x0010;         // ODS_FOCUS
constexpr UINT kChooserFieldState = 0x1000;         // ODS_COMBOBOXEDIT
constexpr int kChooserTextIndent = 5;

// Fills in the Win32 draw request that DrawItem expects, with the QPainter travelling in hDC. The
// corners are QRect's inclusive right and bottom, so DrawItem adds 1 again: a field at left 5 and
// 100 wide goes over as 5 and 104.
DRAWITEMSTRUCT ItemToDraw(const CGrCtControllerCmb& chooser, QPainter* painter, const QRect& rect, int index,
                          UINT state)
{
    DRAWITEMSTRUCT item{};
    item.CtlType = kChooserOwnerDraw;
    item.CtlID = static_cast<UINT>(chooser.GetDlgCtrlID());
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hDC = painter;
    item.rcItem = RECT{rect.left(), rect.top(), rect.right(), rect.bottom()};
    item.itemData = chooser.GetItemData(index);
    return item;
}

// The rows of the open list, drawn and measured by the chooser, which takes
// the delegate off the list when it goes.
class ChooserRows : public QStyledItemDelegate {
public:
    ChooserRows(CGrCtControllerCmb& chooser, QObject* parent) : QStyledItemDelegate(parent), m_chooser(chooser) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const UINT state = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0;
        DRAWITEMSTRUCT item = ItemToDraw(m_chooser, painter, option.rect, index.row(), state);
        m_chooser.DrawItem(&item);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        MEASUREITEMSTRUCT item{};
        item.CtlType = kChooserOwnerDraw;
        item.itemID = static_cast<UINT>(index.row());
        m_chooser.MeasureItem(&item);
        return {static_cast<int>(item.itemWidth), static_cast<int>(item.itemHeight)};
    }

private:
    CGrCtControllerCmb& m_chooser;
};

} // namespace

IMPLEMENT_DYNAMIC(CGrCtControllerCmb, CComboBox)

CGrCtControllerCmb::CGrCtControllerCmb() = default;

// The widget's list gets a plain delegate before the chooser's own is deleted, so it can still
// draw its rows. Both pointers are QPointers: if the widget went first and took its children
// along, they are null and the deletes do nothing.
CGrCtControllerCmb::~CGrCtControllerCmb()
{
    if (auto* combo = qobject_cast<QComboBox*>(HandleWidget()); combo != nullptr && m_pRowPainter != nullptr)
        combo->view()->setItemDelegate(new QStyledItemDelegate(combo->view()));
    delete m_pRowPainter.data();
    delete m_pFieldPainter.data();
}

BOOL CGrCtControllerCmb::CreateFor(CWnd* view, int width, int height)
{
    if (!Create(kChooserStyle, CRect(0, 0, width, height * kDroppedRowHeight), view, kControlId))
        return FALSE;
    // Set before the painting is installed, since MeasureItem answers 167 by 15 only with an owner
    // view and 64 by 12 without one.
    ownerView = view;
    FillItems();
    InstallItemPainting();
    if (QWidget* widget = HandleWidget())
        widget->setCursor(Qt::ArrowCursor);
    return TRUE;
}

int CGrCtControllerCmb::OnCreate(LPCREATESTRUCT cs)
{
    if (CComboBox::OnCreate(cs) == -1)
        return -1;
    FillItems();
    return 0;
}

void CGrCtControllerCmb::FillItems()
{
    // OnCreate and CreateFor both fill the list, so it is emptied first; otherwise a second
    // filling would append every item again.
    ResetContent();
    const auto add = [this](UINT textId, DWORD_PTR data) {
        CString text;
        text.LoadString(textId);
        SetItemData(AddString(text), data);
    };
    add(kIdsVelocity, kVelocityData);
    add(kIdsTempo, kTempoData);
    for (UINT controller = 1; controller <= 127; ++controller)
        add(kIdsFirstController + controller, controller);
}

void CGrCtControllerCmb::InstallItemPainting()
{
    auto* combo = qobject_cast<QComboBox*>(HandleWidget());
    if (combo == nullptr)
        return;
    m_pRowPainter = new ChooserRows(*this, combo->view());
    combo->view()->setItemDelegate(m_pRowPainter.data());
    // The field: the box's frame and arrow as the style draws them, the
    // chosen item inside drawn as in the list.
    auto* filter = new LambdaEventFilter(combo);
    m_pFieldPainter = filter;
    filter->AddHandler(QEvent::Paint, [this, combo](QObject*, QEvent*) {
        QStylePainter painter(combo);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const int current = combo->currentIndex();
        if (current >= 0) {
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            // The field state holds neither the selected nor the focus flag, so the field stays
            // black on white even while the list is open.
            DRAWITEMSTRUCT item = ItemToDraw(*this, &painter, field, current, kChooserFieldState);
            DrawItem(&item);
        }
        // Reports the paint as handled, so the box does not draw its own text over the field.
        return true;
    });
    combo->installEventFilter(filter);
}

void CGrCtControllerCmb::DrawItem(LPDRAWITEMSTRUCT item)
{
    auto* painter = item != nullptr ? static_cast<QPainter*>(item->hDC) : nullptr;
    // Data 0 belongs to no item, since the controllers start at 1, and kItemDataError marks a
    // failed lookup; nothing is painted for either.
    if (painter == nullptr || item->itemData == 0 || item->itemData == kItemDataError)
        return;
    const UINT textId = item->itemData == kVelocityData ? kIdsVelocity
                        : item->itemData == kTempoData  ? kIdsTempo
                                                        : kIdsFirstController + static_cast<UINT>(item->itemData);
    CString text;
    text.LoadString(textId);
    const bool highlighted = (item->itemState & (ODS_SELECTED | kChooserFocusState)) != 0 && GetDroppedState();
    const QRect row(item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left + 1,
                    item->rcItem.bottom - item->rcItem.top + 1);
    painter->save();
    painter->fillRect(row, highlighted ? Qt::black : Qt::white);
    // Light Arial whose line is as high as the item.
    QFont arial(QStringLiteral("Arial"));
    arial.setWeight(QFont::Light);
    const int height = std::max(1, std::min(row.height(), row.width()));
    arial.setPixelSize(height);
    // Scales the size by the font's own line height: if a 15 pixel row gives metrics of 17, the
    // size becomes 15 * 15 / 17 = 13. The lower limits of 1 keep the divisor and the pixel size
    // above zero.
    arial.setPixelSize(std::max(1, height * height / std::max(1, QFontMetrics(arial).height())));
    painter->setFont(arial);
    painter->setPen(highlighted ? Qt::white : Qt::black);
    painter->drawText(row.adjusted(kChooserTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
                                                            Qt::TextDontClip,
                      QString::fromUtf8(static_cast<const char*>(text)));
    painter->restore();
}

void CGrCtControllerCmb::PlaceAt(int width, int height)
{
    // A ruler of 24 gives a field of 20 at top 4, and one of 18 a field of 17 at top 1.
    const int field = height <= 16 ? 15 : height < 20 ? 17 : 20;
    QWidget* widget = HandleWidget();
    if (!widget)
        return;
    // The fixed height comes first because Qt holds setGeometry to the widget's minimum and
    // maximum size.
    widget->setFixedHeight(field);
    widget->setGeometry(widget->x(), height - field, width, field);
}

void CGrCtControllerCmb::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (!item)
        return;
    item->itemWidth = ownerView ? 167 : 64;
    item->itemHeight = ownerView ? 15 : 12;
}

BOOL CGrCtControllerCmb::OnSetCursor(CWnd* /*window*/, UINT /*hitTest*/, UINT /*message*/)
{
    if (QWidget* widget = HandleWidget())
        widget->setCursor(Qt::ArrowCursor);
    return TRUE;
}

} // namespace jx
