/*
 * Edits a table of score voices in an owner-drawn list, with cell editors that open over the rows
 * and a colour column beside them. The table holds names, programs and transpositions, while the
 * list's item data holds each row's working colour until OnOK copies it back; list row and table
 * index must therefore stay equal. Painting a row measures the header labels and stores the column
 * starts, which mouse hits and editor placement then use. A press on a cell opens its editor, and
 * EndCellEdit writes or drops the entry and repaints the row. Changing a name set first commits an
 * open editor, then rebuilds the list.
 */
#include "CInstrumentTemplatesDialog.h"

#include "AppFolders.h"
#include "CDataExchange.h"
#include "CJXColorDlg.h"
#include "Controls/ColorConversion.h"
#include "InstrumentTemplatesForm.h"
#include "Tables/InstrumentNameSets.h"
#include "Themes/CurrentTheme.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

// The four values up to the selected text are indices handed to GetThemeColor, not colours.
constexpr int kTemplateRowBackground = 0;
constexpr int kTemplateRowText = 1;
constexpr int kTemplateSelectedBackground = 23;
constexpr int kTemplateSelectedText = 24;
constexpr int kTemplateCellGap = 2;
constexpr int kTemplateEditorClipMargin = 5;
constexpr int kTemplateEditorExtraHeight = 3;
constexpr int kTemplateRowHeight = 18;
// The last valid set, not a count: loops and range checks include it.
constexpr int kTemplateLastProgramSet = kNameSetCustomPrograms;
constexpr int kTemplateLastDrumSet = kNameSetCustomDrums;

// Where columns 1, 2 and 3 start, then the end mark; one table for the
// process, updated whenever a row is painted.
std::array<int, 4>& TemplateColumns()
{
    // These starts serve until the first row is painted. The closing 0 is no position; code that
    // needs the last column's right edge takes it from the list or the row.
    static std::array<int, 4> columns{160, 240, 350, 0};
    return columns;
}

// The widget's rectangle in the reference's coordinates, worked out through the reference's
// window: a widget at (40, 60) and a reference at (10, 20) give (30, 40). Both must be in the same
// window, since mapTo needs an ancestor.
QRect TemplateWidgetRect(const QWidget* widget, const QWidget* reference)
{
    return QRect(widget->mapTo(reference->window(), QPoint(0, 0)) - reference->mapTo(reference->window(), QPoint(0, 0)),
                 widget->size());
}

} // namespace

IMPLEMENT_DYNAMIC(CInstrumentTemplatesDialog, CDialog)

CInstrumentTemplatesDialog::CInstrumentTemplatesDialog(CWnd* parent)
    : CDialog(kTemplateId, parent), m_list(*this), m_colors(m_list)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return MakeInstrumentTemplatesDialog(owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

// The reference stays valid for the whole process, but its numbers change when a row is painted
// after the headers have moved.
const std::array<int, 4>& CInstrumentTemplatesDialog::GetColumnTable() { return TemplateColumns(); }

// Only attaches controls; no values are exchanged, because the handlers work on the table
// directly.
void CInstrumentTemplatesDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // All controls are attached in one pass, so an attached list means that the rest are attached
    // too.
    if (m_list.HandleWidget() != nullptr)
        return;
    DDX_Control(pDX, kColorsId, m_colors);
    DDX_Control(pDX, kListId, m_list);
    // In column order: DrawRowTexts takes m_headers[0] to [3] as the starts of columns 0 to 3.
    constexpr int kHeaderIds[] = {kNameLabelId, kAbbrLabelId, kInstrumentLabelId, kTransposeLabelId};
    for (std::size_t i = 0; i < m_headers.size(); ++i)
        DDX_Control(pDX, kHeaderIds[i], m_headers[i]);
}

BOOL CInstrumentTemplatesDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Presses over the list and the colour column reach the dialog itself.
    FilterQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonDblClick});

    auto* programSets = qobject_cast<QComboBox*>(GetDlgItem(kProgramSetId)->HandleWidget());
    programSets->clear();
    for (int set = 0; set <= kTemplateLastProgramSet; ++set)
        programSets->addItem(static_cast<QString>(GetNameSetLabel(set)));
    // Rows carry no text, only a colour as item data. OnDrawItem draws the texts from the table,
    // which is why rows are inserted with a null string.
    m_list.m_bHasStrings = FALSE;
    m_list.EnableOwnerDraw();
    qobject_cast<QLineEdit*>(GetDlgItem(kTextEditorId)->HandleWidget())->setMaxLength(kAbbreviationLimit);

    // A naming set outside its range shows, and is kept, as the range's first.
    if (m_table.GetInstrumentNameSet() < 0 || m_table.GetInstrumentNameSet() > kTemplateLastProgramSet)
        m_table.SetInstrumentNameSet(kNameSetGeneralMidi);
    if (m_table.GetDrumNameSet() < kNameSetNoDrums || m_table.GetDrumNameSet() > kTemplateLastDrumSet)
        m_table.SetDrumNameSet(kNameSetNoDrums);
    programSets->setCurrentIndex(m_table.GetInstrumentNameSet());
    auto* drumSets = qobject_cast<QComboBox*>(GetDlgItem(kDrumSetId)->HandleWidget());
    {
        // Set silently, as OnDrumSetChanged is called by hand below. Index 0 stands for
        // kNameSetNoDrums, so the set is the index plus that constant, as OnDrumSetChanged
        // computes it.
        const QSignalBlocker blocker(drumSets);
        drumSets->setCurrentIndex(m_table.GetDrumNameSet() - kNameSetNoDrums);
    }
    GetDlgItem(kAddId)->EnableWindow(m_table.GetCount() < kScoreVoiceTableCapacity);

    // The handler is a member function pointer, called on this dialog when the button is clicked.
    const auto connectButton = [this](int id, void (CInstrumentTemplatesDialog::*handler)()) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)->HandleWidget()))
            QObject::connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    connectButton(kAddId, &CInstrumentTemplatesDialog::OnAdd);
    connectButton(kDefaultId, &CInstrumentTemplatesDialog::OnDefault);
    connectButton(kResetDefaultId, &CInstrumentTemplatesDialog::OnResetDefault);
    QObject::connect(drumSets, &QComboBox::currentIndexChanged, this, [this] { OnDrumSetChanged(); });
    auto* list = qobject_cast<QListWidget*>(m_list.HandleWidget());
    // The colour column is a widget of its own, so it has to be told to repaint when the current
    // row changes or the list scrolls.
    QObject::connect(list, &QListWidget::currentRowChanged, this, [this] { InvalidateColors(); });
    QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { InvalidateColors(); });

    // These two calls fill the list and the program and drum editors for the first time. Row 0 is
    // selected after them because each rebuilds the list.
    OnProgramSetChanged();
    OnDrumSetChanged();
    m_list.SetCurSel(0);
    return TRUE;
}

// ---- The list -------------------------------------------------------------------------------

void CInstrumentTemplatesDialog::FillList(int row, int top)
{
    // Rebuilds the rows from the table. A negative top leaves the scroll position alone, and a row
    // outside the list selects nothing.
    auto* list = qobject_cast<QListWidget*>(m_list.HandleWidget());
    // Clearing and refilling would report a row change for rows that are half built. With the
    // signals held back, the colour column is repainted explicitly at the end.
    const QSignalBlocker blocker(list);
    m_list.ResetContent();
    for (int i = 0; i < m_table.GetCount(); ++i) {
        const int index = m_list.InsertString(-1, nullptr);
        m_list.SetItemData(index, m_table.GetEntry(i).colour);
        m_list.SetItemHeight(index, kTemplateRowHeight);
    }
    if (top >= 0)
        m_list.SetTopIndex(top);
    if (row >= 0 && row < m_list.GetCount())
        list->setCurrentRow(row);
    InvalidateColors();
}

void CInstrumentTemplatesDialog::RefillKeepingRow(int row)
{
    // A row that no longer exists falls back to the first: row 7 with 5 entries left gives 0, and
    // so does -1 for no selection.
    FillList(row > 0 && row < m_table.GetCount() ? row : 0, -1);
}

void CInstrumentTemplatesDialog::OnProgramSetChanged()
{
    // An open editor belongs to a row of the list that is about to be rebuilt, so its text is
    // stored first.
    CommitEdit();
    auto* programSets = qobject_cast<QComboBox*>(GetDlgItem(kProgramSetId)->HandleWidget());
    m_table.SetInstrumentNameSet(std::max(programSets->currentIndex(), 0));
    // Both arguments are read before FillList clears the list, so selection and scroll position
    // survive the new names.
    FillList(m_list.GetCurSel(), m_list.GetTopIndex());
    auto* editor = qobject_cast<QComboBox*>(GetDlgItem(kInstrumentEditorId)->HandleWidget());
    editor->clear();
    // Items are added in program order, so the combo index is the program number. BeginCellEdit
    // and EndCellEdit depend on that.
    for (int program = 0; program < kMidiNameCount; ++program)
        editor->addItem(static_cast<QString>(GetMidiProgramName(program, m_table.GetInstrumentNameSet())));
}

void CInstrumentTemplatesDialog::OnDrumSetChanged()
{
    CommitEdit();
    auto* drumSets = qobject_cast<QComboBox*>(GetDlgItem(kDrumSetId)->HandleWidget());
    m_table.SetDrumNameSet(std::max(drumSets->currentIndex(), 0) + kNameSetNoDrums);
    FillList(m_list.GetCurSel(), -1);
    auto* editor = qobject_cast<QComboBox*>(GetDlgItem(kDrumEditorId)->HandleWidget());
    editor->clear();
    // Here too the index is the number stored in the entry: a percussion entry keeps its drum key
    // in the program field.
    for (int key = 0; key < kMidiNameCount; ++key)
        editor->addItem(static_cast<QString>(GetMidiDrumName(key, m_table.GetDrumNameSet())));
}

void CInstrumentTemplatesDialog::InvalidateColors()
{
    if (QWidget* column = m_colors.HandleWidget())
        column->update();
}

void CInstrumentTemplatesDialog::OnDrawItem(int /*id*/, LPDRAWITEMSTRUCT item)
{
    // The device context field carries a QPainter pointer here, not a Windows handle.
    auto* painter = static_cast<QPainter*>(item->hDC);
    const int index = static_cast<int>(item->itemID);
    if (painter == nullptr || index < 0 || index >= m_table.GetCount())
        return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const COLORREF background = GetThemeColor(selected ? kTemplateSelectedBackground : kTemplateRowBackground);
    const COLORREF text = GetThemeColor(selected ? kTemplateSelectedText : kTemplateRowText);
    // The delegate's rectangle holds its right and bottom edges.
    const CRect row(item->rcItem.left, item->rcItem.top, item->rcItem.right + 1, item->rcItem.bottom + 1);
    painter->save();
    QWidget* editor = GetDlgItem(kTextEditorId)->HandleWidget();
    if (editor->isVisible()) {
        // Painting never covers the open editor.
        auto* viewport = qobject_cast<QListWidget*>(m_list.HandleWidget())->viewport();
        // In the viewport's coordinates, like the row. An editor covering x 160 to 240 keeps 155
        // to 245 free of painting.
        const QRect around = TemplateWidgetRect(editor, viewport).adjusted(-kTemplateEditorClipMargin, -kTemplateEditorClipMargin,
                                                                      kTemplateEditorClipMargin, kTemplateEditorClipMargin);
        const QRegion paintable = QRegion(QRect(row)).subtracted(QRegion(around));
        // A clip already set on the painter is narrowed, not replaced; without one the region
        // becomes the clip.
        painter->setClipRegion(paintable, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    painter->fillRect(QRect(row), QColorFromColorRef(background));
    painter->setPen(QColorFromColorRef(text));
    DrawRowTexts(*painter, row, index);
    painter->restore();
}

void CInstrumentTemplatesDialog::DrawRowTexts(QPainter& painter, const CRect& row, int index)
{
    auto* listWidget = m_list.HandleWidget();
    // Measured through global coordinates, since the header labels and the list are separate
    // widgets. The columns thus follow the labels wherever the layout puts them.
    const auto leftOf = [listWidget](CStatic& header) {
        QWidget* label = header.HandleWidget();
        return label->mapToGlobal(QPoint(0, 0)).x() - listWidget->mapToGlobal(QPoint(0, 0)).x();
    };
    const int x0 = leftOf(m_headers[0]);
    std::array<int, 4>& columns = TemplateColumns();
    // Header 1 fills slot 0 and so on, so slot i holds the start of column i + 1, which is also
    // the end of column i.
    for (std::size_t i = 1; i < m_headers.size(); ++i)
        columns[i - 1] = leftOf(m_headers[i]);
    columns[3] = 0;
    const int width = listWidget->width();

    const ScoreVoiceEntry& entry = m_table.GetEntry(index);
    CString texts[4] = {entry.GetName(), entry.GetShortName(), {}, {}};
    if (entry.percussion) {
        texts[2] = GetMidiDrumName(entry.program, m_table.GetDrumNameSet());
        // Replaces the pen set by the caller before any text is drawn, so the whole row takes this
        // colour, selected or not. Its transposition cell stays empty.
        painter.setPen(QColorFromColorRef(kPercussionText));
    } else {
        texts[2] = GetMidiProgramName(entry.program, m_table.GetInstrumentNameSet());
        texts[3].Format("%d", static_cast<int>(entry.transposition));
    }
    const int starts[4] = {x0, columns[0], columns[1], columns[2]};
    for (int i = 0; i < 4; ++i) {
        const int left = starts[i] + kTemplateCellGap;
        // Column 1 from 160 to 240 gives a cell from 162 to 238. The clamps below keep the size
        // from going negative when a column is narrower than its gaps.
        const int right = (i < 3 ? starts[i + 1] : width) - kTemplateCellGap;
        const QRect cell(left, row.top + kTemplateCellGap, std::max(0, right - left), std::max(0, row.Height() - kTemplateCellGap));
        painter.save();
        // Intersecting keeps the clip that OnDrawItem set around an open editor; replacing it
        // would let text run over the editor.
        painter.setClipRect(cell, Qt::IntersectClip);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, static_cast<QString>(texts[i]));
        painter.restore();
    }
}

// The row beside a point given in dialog coordinates, or -1 outside the column, with an empty list
// or below the last entry.
int CInstrumentTemplatesDialog::HitColorRow(CPoint point) const
{
    const QWidget* column = m_colors.HandleWidget();
    const QWidget* dialog = m_pWindowWidget;
    if (column == nullptr || dialog == nullptr)
        return -1;
    const QRect rect = TemplateWidgetRect(column, dialog);
    if (!rect.contains(point.x, point.y))
        return -1;
    const int count = m_list.GetCount();
    if (count == 0)
        return -1;
    CRect first;
    m_list.GetItemRect(0, &first);
    // GetItemRect's bottom edge belongs to the row, so 0 to 17 is a height of 18. The gap below is
    // computed the same way and is 0 when the second row starts at 18.
    const int height = first.Height() + 1;
    int gap = 0;
    if (count >= 2) {
        CRect second;
        m_list.GetItemRect(1, &second);
        gap = std::max(0, static_cast<int>(second.top - (first.bottom + 1)));
    }
    const double pitch = height + gap;
    // With a pitch of 18 and top row 3, an offset of 40 gives 39.9 / 18, cut to 2, so row 5. The
    // 0.1 makes an offset of exactly 18 count for the upper row.
    int row = static_cast<int>(std::trunc(((point.y - rect.top()) - 0.1) / pitch)) + std::max(m_list.GetTopIndex(), 0);
    row = std::max(row, 0);
    return row >= m_table.GetCount() ? -1 : row;
}

// ---- Mouse ----------------------------------------------------------------------------------

void CInstrumentTemplatesDialog::OnLButtonDown(UINT flags, CPoint point)
{
    // A press that reaches the dialog stores the open cell first; this also enables the list again
    // before it is searched for a row.
    CommitEdit();
    auto* list = qobject_cast<QListWidget*>(m_list.HandleWidget());
    const QRect listRect = TemplateWidgetRect(list->viewport(), m_pWindowWidget);
    if (listRect.contains(point.x, point.y)) {
        const CPoint inList(point.x - listRect.left(), point.y - listRect.top());
        BOOL outside = FALSE;
        const int row = m_list.ItemFromPoint(inList, outside);
        if (row >= 0) {
            // The selection comes before the editor, because BeginCellEdit edits the currently
            // selected row. The -1 lets it find the column from x.
            if (m_list.GetCurSel() != row)
                m_list.SetCurSel(row);
            BeginCellEdit(-1, inList.x);
        }
    }
    const int colourRow = HitColorRow(point);
    if (colourRow >= 0) {
        m_list.SetFocus();
        m_list.SetCurSel(colourRow);
    }
    CDialog::OnLButtonDown(flags, point);
}

void CInstrumentTemplatesDialog::OnLButtonDblClk(UINT flags, CPoint point)
{
    const int row = HitColorRow(point);
    if (row >= 0) {
        CJXColorDlg chooser(static_cast<COLORREF>(m_list.GetItemData(row)));
        if (chooser.DoModal() == IDOK) {
            // The pick goes to the item data only; the table gets it in OnOK.
            m_list.SetItemData(row, chooser.GetColor());
            InvalidateColors();
        }
    }
    CDialog::OnLButtonDblClk(flags, point);
}

// ---- Cell editors ---------------------------------------------------------------------------

int CInstrumentTemplatesDialog::GetOpenEditorId() const
{
    // 0 means that no cell is being edited. Otherwise the edit row must be a valid table index, as
    // the instrument column looks up its entry.
    if (m_nEditColumn < 0)
        return 0;
    switch (m_nEditColumn) {
    case kColumnName:
    case kColumnAbbr:
        return kTextEditorId;
    case kColumnInstrument:
        return m_table.GetEntry(m_nEditRow).percussion ? kDrumEditorId : kInstrumentEditorId;
    default:
        return kTransposeEditorId;
    }
}

void CInstrumentTemplatesDialog::BeginCellEdit(int column, int listX)
{
    const int row = m_list.GetCurSel();
    if (row < 0 || row >= m_table.GetCount())
        return;
    CRect rect;
    m_list.GetItemRect(row, &rect);
    // The edges returned are inclusive; adding 1 makes Height() the full row height.
    rect.right += 1;
    rect.bottom += 1;
    const std::array<int, 4>& table = TemplateColumns();
    // The first start beyond x decides: with starts 160, 240 and 350, x = 200 gives column 1 and x
    // = 400 stays at the transposition. The end mark in slot 3 is not compared.
    if (column < 0) {
        column = kColumnTranspose;
        for (int i = 0; i < 3; ++i)
            if (listX < table[static_cast<std::size_t>(i)]) {
                column = i;
                break;
            }
    }
    const ScoreVoiceEntry& entry = m_table.GetEntry(row);
    // Percussion entries have no transposition to edit, so nothing opens and no state changes.
    if (column == kColumnTranspose && entry.percussion)
        return;
    // Set before GetOpenEditorId, which picks the editor from these members. The top row is kept
    // so that EndCellEdit can restore the scroll position.
    m_nEditColumn = column;
    m_nEditRow = row;
    m_nEditTop = std::max(m_list.GetTopIndex(), 0);

    const int id = GetOpenEditorId();
    QWidget* editor = GetDlgItem(id)->HandleWidget();
    switch (column) {
    case kColumnName:
    case kColumnAbbr: {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // Name and abbreviation share one line edit, so the limit is set for each use, and before
        // the text, which QLineEdit cuts to the current limit.
        edit->setMaxLength(column == kColumnName ? kNameLimit : kAbbreviationLimit);
        edit->setText(static_cast<QString>(column == kColumnName ? entry.GetName() : entry.GetShortName()));
        break;
    }
    case kColumnInstrument:
        qobject_cast<QComboBox*>(editor)->setCurrentIndex(entry.program);
        break;
    default:
        // The combo runs from the highest transposition down: index 0 is +kTranspositionRange, and
        // no transposition is at index kTranspositionRange.
        qobject_cast<QComboBox*>(editor)->setCurrentIndex(kTranspositionRange - entry.transposition);
        break;
    }
    GetDlgItem(kAddId)->EnableWindow(FALSE);

    const int left = column == 0 ? 0 : table[static_cast<std::size_t>(column - 1)];
    const int right = column < 3 ? table[static_cast<std::size_t>(column)] : rect.right;
    auto* viewport = qobject_cast<QListWidget*>(m_list.HandleWidget())->viewport();
    // setGeometry expects the coordinates of the editor's parent, while the row was measured in
    // the viewport.
    const QPoint origin = viewport->mapTo(editor->parentWidget(), QPoint(left, rect.top));
    editor->setGeometry(origin.x(), origin.y(), std::max(right - left, 1), rect.Height() + kTemplateEditorExtraHeight);
    editor->show();
    editor->raise();
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->selectAll();
    editor->setFocus();
    editor->update();
    // Disabled only after the focus has moved to the editor, since Qt passes the focus on when it
    // disables the focused widget. m_nEditRow remembers the row meanwhile.
    m_list.EnableWindow(FALSE);
    qobject_cast<QListWidget*>(m_list.HandleWidget())->clearSelection();
}

// Tells whether an editor was open, so OnOK can stop at closing the cell.
bool CInstrumentTemplatesDialog::CommitEdit()
{
    if (!IsEditing())
        return false;
    EndCellEdit(true);
    return true;
}

// Needs an open editor; both callers check for one. With commit false the entry stays as it was,
// but the list is restored all the same.
void CInstrumentTemplatesDialog::EndCellEdit(bool commit)
{
    const int id = GetOpenEditorId();
    QWidget* editor = GetDlgItem(id)->HandleWidget();
    ScoreVoiceEntry& entry = m_table.EntryAt(m_nEditRow);
    if (commit) {
        switch (m_nEditColumn) {
        case kColumnName:
        case kColumnAbbr: {
            // The bytes are held in a local so that the pointer passed on stays valid during the
            // call.
            const QByteArray text = qobject_cast<QLineEdit*>(editor)->text().toUtf8();
            if (m_nEditColumn == kColumnName)
                entry.SetName(text.constData());
            else
                entry.SetShortName(text.constData());
            break;
        }
        case kColumnInstrument:
            entry.program = static_cast<std::int16_t>(std::max(qobject_cast<QComboBox*>(editor)->currentIndex(), 0));
            break;
        default:
            // Undoes the mapping of BeginCellEdit: index kTranspositionRange - 2 gives +2.
            entry.transposition = static_cast<std::int16_t>(
                kTranspositionRange - std::max(qobject_cast<QComboBox*>(editor)->currentIndex(), 0));
            break;
        }
    }
    const int row = m_nEditRow;
    // Editor id and row were copied out above, because the members are reset here while the row is
    // still needed.
    m_nEditColumn = -1;
    m_nEditRow = -1;
    // Taken out and put back, so that the row paints again.
    const DWORD_PTR colour = m_list.GetItemData(row);
    // Deleting the row drops its colour and height, so both are set again after the insertion.
    m_list.DeleteString(row);
    m_list.InsertString(row, nullptr);
    m_list.SetItemData(row, colour);
    m_list.SetItemHeight(row, kTemplateRowHeight);
    editor->hide();
    m_list.SetTopIndex(m_nEditTop);
    m_list.SetCurSel(row);
    m_list.EnableWindow(TRUE);
    // Add was switched off while the cell was open; it comes back only if the table has room.
    GetDlgItem(kAddId)->EnableWindow(m_table.GetCount() < kScoreVoiceTableCapacity);
    InvalidateColors();
}

// ---- Buttons --------------------------------------------------------------------------------

void CInstrumentTemplatesDialog::OnAdd()
{
    // Tested here as well as through the button's state, so a full table never gets another entry
    // from this handler.
    if (m_table.GetCount() >= kScoreVoiceTableCapacity)
        return;
    const int index = m_table.AddDefaultEntry();
    ScoreVoiceEntry& entry = m_table.EntryAt(index);
    // The abbreviation: the name's first three characters.
    const QByteArray abbreviation = static_cast<QString>(entry.GetName()).left(3).toUtf8();
    entry.SetShortName(abbreviation.constData());
    // Cleared so that the program is shown as an instrument and the transposition can be edited.
    entry.percussion = false;
    const int row = m_list.InsertString(-1, nullptr);
    // The new row starts with colour 0, black. OnOK stores this value over whatever colour the
    // entry was created with.
    m_list.SetItemData(row, 0);
    m_list.SetItemHeight(row, kTemplateRowHeight);
    m_list.SetCurSel(row);
    InvalidateColors();
    // Opens the new row's name at once, which is why the row was selected just before.
    BeginCellEdit(kColumnName);
}

void CInstrumentTemplatesDialog::OnDefault()
{
    const int row = m_list.GetCurSel();
    const CString path = GetAppDataPath(kDefaultFileName);
    // Takes the user's stored templates. If they cannot be loaded, the built-in ones are used and
    // also saved, so that there is a file to load next time.
    if (!m_table.LoadTemplates(path)) {
        m_table.LoadDefaults();
        m_table.SaveTemplates(path);
    }
    RefillKeepingRow(row);
}

void CInstrumentTemplatesDialog::OnResetDefault()
{
    const int row = m_list.GetCurSel();
    m_table.LoadDefaults();
    // The stored file is overwritten at once, so cancelling the dialog later does not bring the
    // earlier templates back.
    m_table.SaveTemplates(GetAppDataPath(kDefaultFileName));
    RefillKeepingRow(row);
}

void CInstrumentTemplatesDialog::OnOK()
{
    // With a cell open, OK only commits it and the dialog stays; a second OK closes it.
    if (CommitEdit())
        return;
    // Copies the working colours into the table. This has to precede the save below, or the file
    // would get the old colours.
    for (int i = 0; i < m_table.GetCount() && i < m_list.GetCount(); ++i)
        m_table.EntryAt(i).colour = static_cast<std::uint32_t>(m_list.GetItemData(i));
    if (IsDlgButtonChecked(kApplyToFutureId) != 0)
        m_table.SaveTemplates(GetAppDataPath(kDefaultFileName));
    CDialog::OnOK();
}

void CInstrumentTemplatesDialog::OnCancel()
{
    // Cancel first drops the open cell's changes and keeps the dialog; only without an open cell
    // does it close.
    if (IsEditing()) {
        EndCellEdit(false);
        return;
    }
    CDialog::OnCancel();
}

} // namespace jx
