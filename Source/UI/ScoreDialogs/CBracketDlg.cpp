/*
 * Edits the brace, grand staff and barline groups of a staff table through a list with one
 * owner-drawn row per staff. A group button goes through ApplyGroup, which collects the selected
 * rows, changes the table, runs the corrections the check boxes ask for and repaints; DrawItem
 * then draws the bands from the table's flags, so the list keeps no group state of its own. Edits
 * reach the table passed in at once, not at OK, and OK closes the dialog only when ValidateGroups
 * finds no fault. Without a table the list is empty and edits do nothing.
 */
#include "CBracketDlg.h"

#include "AfxMessageBox.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/ColorConversion.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Skeleton/CBracketTable.h"
#include "SymbolPropertyForms.h"
#include "TextTable.h"
#include "Themes/CurrentTheme.h"
#include "Themes/ThemeIds.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace jx {

IMPLEMENT_DYNAMIC(CBracketDlg, CDialog)

namespace {

constexpr UINT kBracketFaultText = 118;

class BracketForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const SymbolFormBuilder form(widget, "CBracketDlg", 725, 433, "Bracketing Options");
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout_2"));
        grid->addWidget(form.Label(widget, "label", "Part List:"), 0, 0, Qt::AlignBottom);
        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        SetControlID(list, CBracketDlg::kListId, kKindListBox);
        grid->addWidget(list, 1, 0, 8, 1);
        grid->setColumnStretch(0, 1);

        const auto groupBox = [&](const char* name, const char* caption, const char* layout, int row) {
            auto* box = new QGroupBox(form.Tr(caption), widget);
            box->setObjectName(QString::fromLatin1(name));
            auto* buttons = new QHBoxLayout(box);
            buttons->setObjectName(QString::fromLatin1(layout));
            grid->addWidget(box, row, 1);
            return std::make_pair(box, buttons);
        };
        auto [brace, braceRow] = groupBox("groupBox", "Brace Group", "horizontalLayout", 1);
        braceRow->addWidget(form.Button(brace, "btnBraceSet", "[ Set Sel ]", CBracketDlg::kBraceSetId));
        braceRow->addWidget(form.Button(brace, "btnBraceClear", "[ Clear Sel ]", CBracketDlg::kBraceClearId));
        auto [grand, grandRow] = groupBox("groupBox_2", "Grand Staff Group", "horizontalLayout_2", 2);
        grandRow->addWidget(form.Button(grand, "btnGrandStaffSet", "{ Set Sel }", CBracketDlg::kGrandStaffSetId));
        grandRow->addWidget(
            form.Button(grand, "btnGrandStaffClear", "{ Clear Sel }", CBracketDlg::kGrandStaffClearId));
        auto* barline = new QGroupBox(form.Tr("Barline Group"), widget);
        barline->setObjectName(QStringLiteral("groupBox_3"));
        auto* barlineGrid = new QGridLayout(barline);
        barlineGrid->setObjectName(QStringLiteral("gridLayout"));
        barlineGrid->addWidget(form.Button(barline, "btnBarlineSet", "| Set Sel |", CBracketDlg::kBarlineSetId), 0, 0);
        barlineGrid->addWidget(form.Button(barline, "btnBarlineClear", "| Clear Sel |", CBracketDlg::kBarlineClearId),
                               0, 1);
        grid->addWidget(barline, 3, 1);
        grid->addWidget(
            form.Button(widget, "btnClearSelectedParts", "Clear Selected Parts", CBracketDlg::kClearSelectedId), 4, 1);
        // UpdateButtons does not touch this button, as it works on the whole table and needs no
        // selection.
        grid->addWidget(form.Button(widget, "btnBreakBarlinesByStaff", "Break all Barlines by Staff", -1), 5, 1);
        grid->addWidget(
            form.Check(widget, "checkBoxGroupsCorrection", "Groups Correction", CBracketDlg::kGroupsCorrectionId), 6,
            1);
        grid->addWidget(
            form.Check(widget, "checkBoxByBrackets", "Break Barlines by Brackets", CBracketDlg::kByBracketsId), 7, 1);
        grid->addWidget(form.OkCancel(widget), 8, 1);
    }
};

// The band of one group field over a row, filled: from the marker's top
// on the group's first row, the whole row on its inner rows, to the
// marker's bottom on its last row, the marker alone for a one-staff group;
// nothing outside a group. The barline band is a narrow strip framed in
// the list's dark colour, so that it shows on any background.
void DrawBracketBand(QPainter& painter, const QRect& row, const QRect& marker, std::uint32_t field,
                     const StaffBracketBits& bits, const QColor& colour, const QColor* frame)
{
    if ((field & bits.member) == 0)
        return;
    // With a row from 40 to 63 and a marker from 42 to 61, a first row is filled from 42 to 63, an
    // inner row from 40 to 63 and a last row from 40 to 61, so that neighbouring rows join into
    // one band.
    const int top = (field & bits.start) != 0 ? marker.top() : row.top();
    const int bottom = (field & bits.end) != 0 ? marker.bottom() : row.bottom();
    if (frame == nullptr) {
        painter.fillRect(QRect(QPoint(marker.left(), top), QPoint(marker.right(), bottom)), colour);
        return;
    }
    // The strip is three pixels wide, as both edges count: a marker ending at 194 gives 192 to
    // 194, with the frame lines at 191 and 195.
    const QRect strip(QPoint(marker.right() - 2, top), QPoint(marker.right(), bottom));
    painter.fillRect(strip, colour);
    painter.setPen(*frame);
    painter.drawLine(strip.topLeft() - QPoint(1, 0), strip.bottomLeft() - QPoint(1, 0));
    painter.drawLine(strip.topRight() + QPoint(1, 0), strip.bottomRight() + QPoint(1, 0));
    if ((field & bits.start) != 0)
        painter.drawLine(strip.topLeft() - QPoint(1, 1), strip.topRight() + QPoint(1, -1));
    if ((field & bits.end) != 0)
        painter.drawLine(strip.bottomLeft() + QPoint(-1, 1), strip.bottomRight() + QPoint(1, 1));
}

} // namespace

CBracketDlg::CBracketDlg(CBracketTable* table, CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd), m_pTable(table)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new BracketForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        const auto connect = [this, widget](const char* name, auto handler) {
            // A name without a matching button is skipped silently, so the names used below have
            // to equal those given in BracketForm.
            if (auto* button = widget->findChild<QAbstractButton*>(QString::fromLatin1(name)))
                QObject::connect(button, &QAbstractButton::clicked, this, handler);
        };
        connect("btnGrandStaffSet", [this] { ApplyGroup(CBracketTable::groupGrandStaff, true, true); });
        connect("btnBraceSet", [this] { ApplyGroup(CBracketTable::groupBrace, true, true); });
        connect("btnBarlineSet", [this] { ApplyGroup(CBracketTable::groupBarline, true, true); });
        connect("btnClearSelectedParts", [this] { ApplyGroup(CBracketTable::groupClearBrackets, true, false); });
        connect("checkBoxGroupsCorrection", [this] { OnGroupsCorrection(); });
        connect("checkBoxByBrackets", [this] { OnBreakByBrackets(); });
        connect("btnBreakBarlinesByStaff", [this] { OnBreakAllByStaff(); });
        connect("btnBarlineClear", [this] {
            ApplyGroup(CBracketTable::groupBarline, true, false);
            RepaintList();
        });
        connect("btnBraceClear", [this] { ApplyGroup(CBracketTable::groupBrace, true, false); });
        connect("btnGrandStaffClear", [this] { ApplyGroup(CBracketTable::groupGrandStaff, true, false); });
        if (auto* list = widget->findChild<QListWidget*>(QStringLiteral("listWidget")))
            QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
        return widget;
    });
}

BOOL CBracketDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_list.GetSafeHwnd() == nullptr)
        m_list.SubclassDlgItem(kListId, this);
    // The rows carry no text: DrawItem takes the number and the name from the table by row index,
    // so the list needs exactly one row per staff, in table order.
    m_list.m_bHasStrings = FALSE;
    m_list.EnableOwnerDraw();
    const int count = m_pTable ? static_cast<int>(m_pTable->GetCount()) : 0;
    for (int row = 0; row < count; ++row) {
        const int index = m_list.InsertString(-1, nullptr);
        m_list.SetItemHeight(index, kRowHeight);
    }
    // Correction starts switched on, so edits of the selection are corrected until the user clears
    // the box.
    CheckDlgButton(kGroupsCorrectionId, BST_CHECKED);
    UpdateButtons();
    return TRUE;
}

bool CBracketDlg::IsChecked(int id) const
{
    return IsDlgButtonChecked(id) == BST_CHECKED;
}

void CBracketDlg::RepaintList()
{
    // The rows are painted on the viewport of the list widget, so it is the viewport that has to
    // be updated.
    if (QWidget* list = m_list.HandleWidget())
        qobject_cast<QListWidget*>(list)->viewport()->update();
}

// Sets or clears one kind of group on the selected rows, or on all rows when fromSelection is
// false, and hands back the table's result. The corrections run only in a visible dialog and only
// for a result above 0.
int CBracketDlg::ApplyGroup(int kind, bool fromSelection, bool set)
{
    if (!m_pTable)
        return 0;
    std::vector<int> rows;
    if (fromSelection && m_list.GetSafeHwnd() != nullptr) {
        // The list of a selection has room for so many rows.
        rows.resize(kMaxSelectedRows);
        // The vector is made large for the call and then cut to the count returned: three selected
        // rows leave three entries, and a negative error result leaves none.
        rows.resize(static_cast<std::size_t>(std::max(m_list.GetSelItems(kMaxSelectedRows, rows.data()), 0)));
        std::sort(rows.begin(), rows.end());
    } else if (!fromSelection) {
        rows = m_pTable->AllRows();
    }
    const int handled = m_pTable->ApplyGroup(kind, rows, set);
    const bool shown = GetSafeHwnd() != nullptr && IsWindowVisible();
    if (shown && handled > 0) {
        // The groups are corrected before the barlines are broken by brackets, so that the
        // barlines follow the corrected groups.
        if (fromSelection && IsChecked(kGroupsCorrectionId))
            m_pTable->CheckGroups(true);
        // With the box ticked the barlines are broken again by the brackets, whatever kind was
        // edited; otherwise only a barline edit calls for normalizing.
        if (IsChecked(kByBracketsId))
            BreakBarlinesByBrackets();
        else if (kind == CBracketTable::groupBarline)
            NormalizeBarlineGroups();
        Invalidate(FALSE);
    }
    if (shown)
        RepaintList();
    return handled;
}

void CBracketDlg::BreakBarlinesByBrackets()
{
    if (m_pTable)
        m_pTable->BreakBarlinesByBrackets();
}

void CBracketDlg::NormalizeBarlineGroups()
{
    if (m_pTable)
        m_pTable->NormalizeBarlineGroups();
}

// The states depend on the selection and on the by-brackets box, so this has to run whenever
// either changes. While the box is ticked both barline buttons are off, because the barlines then
// follow the brackets.
void CBracketDlg::UpdateButtons()
{
    const bool selected = m_list.GetSafeHwnd() != nullptr && m_list.GetSelCount() > 0;
    const bool byBrackets = IsChecked(kByBracketsId);
    for (int id : {kBraceSetId, kBraceClearId, kGrandStaffSetId, kGrandStaffClearId, kClearSelectedId})
        GetDlgItem(id)->EnableWindow(selected);
    GetDlgItem(kBarlineSetId)->EnableWindow(selected && !byBrackets);
    GetDlgItem(kBarlineClearId)->EnableWindow(!byBrackets);
}

void CBracketDlg::OnGroupsCorrection()
{
    // Ticking the box corrects the existing groups at once; clearing it changes nothing in the
    // table.
    if (!IsChecked(kGroupsCorrectionId) || !m_pTable)
        return;
    m_pTable->CheckGroups(true);
    RepaintList();
}

void CBracketDlg::OnBreakByBrackets()
{
    // Clearing the box leaves the barlines as they were last broken; only the buttons change.
    if (IsChecked(kByBracketsId)) {
        BreakBarlinesByBrackets();
        RepaintList();
    }
    RepaintList();
    UpdateButtons();
}

void CBracketDlg::OnBreakAllByStaff()
{
    if (m_pTable)
        m_pTable->BreakAllByStaff();
    RepaintList();
}

bool CBracketDlg::ValidateGroups()
{
    // The result is used as the row of a faulty group, and a negative number means there is none;
    // without a table the groups count as valid.
    const int fault = m_pTable ? m_pTable->CheckGroups(false) : -1;
    if (fault < 0)
        return true;
    // An index of -1 addresses all rows of a list box, so the selection is emptied first and the
    // faulty row ends up as the only one selected.
    m_list.SetSel(-1, FALSE);
    m_list.SetSel(fault, TRUE);
    UpdateButtons();
    CString text = GetTextTableEntry(kBracketFaultText);
    CString number;
    // Rows count from 0 but the list numbers them from 1: a fault in row 3 is reported as 4.
    number.Format("%d", fault + 1);
    text.Replace("%1", number);
    text.Replace("%2", m_pTable->GetStaffName(static_cast<std::size_t>(fault)));
    // Retry leaves the dialog open for another try, Cancel closes it as cancelled. Both return
    // false, so OnOK does not go on to close it with OK.
    if (AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONSTOP) == IDCANCEL)
        EndDialog(IDCANCEL);
    return false;
}

void CBracketDlg::OnOK()
{
    if (ValidateGroups())
        CDialog::OnOK();
}

void CBracketDlg::OnDrawItem(int /*id*/, LPDRAWITEMSTRUCT item)
{
    DrawItem(item);
}

void CBracketDlg::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    CRect client;
    m_list.GetClientRect(&client);
    item->itemWidth = static_cast<UINT>(client.Width());
    item->itemHeight = kRowHeight;
}

void CBracketDlg::DrawItem(LPDRAWITEMSTRUCT item)
{
    // The hDC field carries a QPainter here, not a device context handle. The painter belongs to
    // the caller, hence the save and restore around the drawing.
    auto* painter = static_cast<QPainter*>(item->hDC);
    const int index = static_cast<int>(item->itemID);
    // Ids outside the table are skipped; an owner-drawn list box can ask for item -1 when it is
    // empty.
    if (painter == nullptr || !m_pTable || index < 0 || index >= static_cast<int>(m_pTable->GetCount()))
        return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    // The delegate's rectangle holds its right and bottom edges.
    const QRect row(QPoint(item->rcItem.left, item->rcItem.top), QPoint(item->rcItem.right, item->rcItem.bottom));
    const QWidget* list = m_list.HandleWidget();
    painter->save();
    const QColor background = selected ? QColorFromColorRef(GetThemeColor(THEME_COLOR_HIGHLIGHT))
                                       : list->palette().color(QPalette::Base);
    const QColor text = selected ? QColorFromColorRef(GetThemeColor(THEME_COLOR_HIGHLIGHTED_TEXT))
                                 : list->palette().color(QPalette::Text);
    painter->fillRect(row, background);
    QFont font(QStringLiteral("Geneva"));
    font.setPixelSize(kRowHeight / 2);
    painter->setFont(font);

    const std::uint32_t flags = m_pTable->GetFlags(static_cast<std::size_t>(index));
    // A selected row's bands take the selection colour: its text stays
    // readable and only the barline strip's frame shows its groups.
    const auto colour = [selected](int id) {
        return QColorFromColorRef(GetThemeColor(selected ? THEME_COLOR_HIGHLIGHT : id));
    };
    const QColor frame = list->palette().color(QPalette::Dark);
    // For a row from 0 to 200 the brace band covers 8 to 186, the grand staff band 12 to 182 and
    // the barline strip 192 to 194. The grand staff band lies inside the brace band and would be
    // covered if it were drawn first.
    DrawBracketBand(*painter, row, row.adjusted(8, 2, -14, -2), flags, kStaffBracketKinds[1],
                    colour(THEME_COLOR_BRACE_MARKER), nullptr);
    DrawBracketBand(*painter, row, row.adjusted(12, 5, -18, -5), flags, kStaffBracketKinds[2],
                    colour(THEME_COLOR_GRAND_STAFF_MARKER), nullptr);
    DrawBracketBand(*painter, row, row.adjusted(6, 2, -6, -2), flags, kStaffBracketKinds[0],
                    colour(THEME_COLOR_BARLINE_MARKER), &frame);

    // The text comes last, as the bands would paint over it.
    painter->setPen(text);
    const int textTop = row.top() + 5;
    // The number is right-aligned in the first 32 pixels and the name starts at 40, which leaves a
    // gap of 8 between them.
    painter->drawText(QRect(row.left(), textTop, 32, row.height() - 5), Qt::AlignRight | Qt::AlignTop,
                      QString::number(index + 1));
    painter->drawText(QRect(row.left() + 40, textTop, std::max(0, row.width() - 40), row.height() - 5),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      static_cast<QString>(m_pTable->GetStaffName(static_cast<std::size_t>(index))));
    painter->restore();
}

} // namespace jx
