/*
 * Edits the staff distances of the current line in a list with floating cell editors, plus the
 * spacing and top offset of its system, and previews each change in the score. Typing or stepping
 * a spin reads the controls into the members, cancels the open transaction step and writes the
 * values in a new one, followed by a relayout. OK ends that step, Cancel drops it, and copying
 * ends it and starts another. A list row, a strip of the line and an entry of ReadLineDistances
 * share the same index. The handlers stay idle until initialisation has finished.
 */
#include "CLNFSpacingDlg.h"

#include "CDataExchange.h"
#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreContext.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Controls/LambdaEventFilter.h"
#include "Operations/CEditTransaction.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace jx {

IMPLEMENT_DYNAMIC(CLNFSpacingDlg, CEMFPrevNextDialog)

std::array<int, 6> CLNFSpacingDlg::s_tabStops = {40, 200, 300, 420, 540, 660};

namespace {

// The header labels whose x positions are the list's tab stops.
constexpr const char* kSpacingHeaderStops[] = {"labelPartName", "labelAbbr", "labelTopDistance",
                                               "labelBottomDistance", "labelLineDistance"};
// The spin of a cell editor lies over the cell's rightmost pixels.
constexpr int kSpacingSpinWidth = 15;
// Style of the list: row colours, disabled rows never highlighted, fields
// cut with "...", stored without a repaint.
constexpr UINT kSpacingListStyle = 0x10015;
constexpr int kSpacingListBackground = 15;

// Ties a list column to the controls that edit it. The column numbers follow the tab-separated
// fields written by FillRows: 0 number, 1 name, 2 short name, 3 top, 4 bottom, 5 line distance. A
// change in that field order has to be repeated here.
struct SpacingCellEditor {
    int column;
    int group;
    int edit;
    int spin;
    const char* groupName;
    const char* editName;
    const char* spinName;
};
constexpr SpacingCellEditor kSpacingEditors[] = {
    {3, CLNFSpacingDlg::kTopGroupId, CLNFSpacingDlg::kTopEditId, CLNFSpacingDlg::kTopSpinId, "widgetTopDistance",
     "lineEditTopDistance", "spinBoxTopDistance"},
    {4, CLNFSpacingDlg::kBottomGroupId, CLNFSpacingDlg::kBottomEditId, CLNFSpacingDlg::kBottomSpinId,
     "widgetBottomDistance", "lineEditBottomDistance", "spinBoxBottomDistance"},
    {5, CLNFSpacingDlg::kLineGroupId, CLNFSpacingDlg::kLineEditId, CLNFSpacingDlg::kLineSpinId,
     "widgetLineDistance", "lineEditLineDistance", "spinBoxLineDistance"},
};

class SpacingForm : public JXQtUI {
public:
    explicit SpacingForm(QWidget* nav) : m_nav(nav) {}

protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CLNFSpacingDlg", text); };
        widget->setObjectName(QStringLiteral("CLNFSpacingDlg"));
        widget->resize(899, 505);
        widget->setWindowTitle(tr("Spacing"));
        auto* layout = new QVBoxLayout(widget);

        auto* header = new QWidget(widget);
        header->setObjectName(QStringLiteral("widgetTab"));
        auto* headerLayout = new QHBoxLayout(header);
        headerLayout->setContentsMargins(0, 0, 0, 0);
        const std::pair<const char*, const char*> labels[] = {
            {"labelDummy", ""},
            {"labelPartName", "Part Name"},
            {"labelAnd", "&"},
            {"labelAbbr", "Abbr"},
            {"labelTopDistance", "Top distance"},
            {"labelBottomDistance", "Bottom distance"},
            {"labelLineDistance", "Line distance"},
        };
        // The name is compared as a pointer, which works because it refers to the same array
        // entry. The part name column gets twice the stretch of the others.
        for (const auto& [name, text] : labels) {
            auto* label = new QLabel(tr(text), header);
            label->setObjectName(QLatin1String(name));
            label->setTextFormat(Qt::PlainText);
            headerLayout->addWidget(label, name == labels[1].first ? 2 : 1);
        }
        layout->addWidget(header);

        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        SetControlID(list, CLNFSpacingDlg::kListId, kKindListBox);
        layout->addWidget(list, 1);

        // The cell editors float over the list, hidden until a cell is edited.
        for (const SpacingCellEditor& editor : kSpacingEditors) {
            auto* group = new QWidget(widget);
            group->setObjectName(QLatin1String(editor.groupName));
            SetControlID(group, editor.group, kKindStatic);
            auto* edit = new QLineEdit(group);
            edit->setObjectName(QLatin1String(editor.editName));
            SetControlID(edit, editor.edit, kKindEdit);
            auto* spin = new QSpinBox(group);
            spin->setObjectName(QLatin1String(editor.spinName));
            spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
            SetControlID(spin, editor.spin, kKindSpin);
            group->hide();
        }

        auto* line = new QGridLayout;
        const struct {
            const char* label;
            const char* editName;
            const char* spinName;
            int edit;
            int spin;
        } lineValues[] = {
            {"System spacing", "lineEditSpacing", "spinBoxSpacing", CLNFSpacingDlg::kSpacingEditId,
             CLNFSpacingDlg::kSpacingSpinId},
            {"System Top offset", "lineEditTopOffset", "spinBoxTopOffset", CLNFSpacingDlg::kTopOffsetEditId,
             CLNFSpacingDlg::kTopOffsetSpinId},
        };
        int row = 0;
        for (const auto& value : lineValues) {
            line->addWidget(new QLabel(tr(value.label), widget), row, 0);
            auto* edit = new QLineEdit(widget);
            edit->setObjectName(QLatin1String(value.editName));
            edit->setMinimumWidth(70);
            SetControlID(edit, value.edit, kKindEdit);
            line->addWidget(edit, row, 1);
            auto* spin = new QSpinBox(widget);
            spin->setObjectName(QLatin1String(value.spinName));
            SetControlID(spin, value.spin, kKindSpin);
            line->addWidget(spin, row, 2);
            ++row;
        }
        auto* copy = new QGroupBox(tr("Copy settings to:"), widget);
        auto* copyLayout = new QHBoxLayout(copy);
        auto* target = new QComboBox(copy);
        target->setObjectName(QStringLiteral("comboBoxCopySettings"));
        // The position of the item is what m_nCopyTarget receives, and OnCopySettings compares it
        // with kCopyAllSystems, so the order matters.
        target->addItems({tr("Next systems"), tr("All systems")});
        SetControlID(target, CLNFSpacingDlg::kCopyTargetId, kKindComboBox);
        copyLayout->addWidget(target);
        auto* copyButton = new QPushButton(tr("Copy"), copy);
        copyButton->setObjectName(QStringLiteral("btnCopySettings"));
        // Buttons in a dialog are auto-default in Qt; switching that off keeps Enter in an edit
        // field from triggering a copy.
        copyButton->setAutoDefault(false);
        SetControlID(copyButton, CLNFSpacingDlg::kCopyButtonId, kKindButton);
        copyLayout->addWidget(copyButton);
        line->addWidget(copy, 0, 3, 2, 1);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        line->addWidget(box, 0, 4, 2, 1);
        layout->addLayout(line);

        auto* prevNext = new QHBoxLayout;
        prevNext->setObjectName(QStringLiteral("prevNextLayout_2"));
        prevNext->addWidget(m_nav);
        prevNext->addStretch(1);
        layout->addLayout(prevNext);
    }

private:
    // Created by the dialog and passed in; the form just places it in the bottom row.
    QWidget* m_nav;
};

// Rounds to steps of 1/scale with halves going up: 1.25 with scale 10 gives floor(13.0) / 10 =
// 1.3.
double RoundTo(double value, double scale) { return std::floor(value * scale + 0.5) / scale; }

} // namespace

CLNFSpacingDlg::CLNFSpacingDlg(CWnd* parent) : CEMFPrevNextDialog(kTemplateId, parent)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new SpacingForm(GetNavWidget()), owner != nullptr ? owner->HandleWidget() : nullptr,
                              this);
    });
}

// The program option selects the display unit: when it is non-zero, which is also the default, 720
// page units show as 2.0; otherwise 9144 page units show as 10.0.
double CLNFSpacingDlg::ToDisplayUnits(std::int32_t pageUnits)
{
    if (GetProgramOption(kOptionPageUnits, 1) != 0)
        return pageUnits / 360.0;
    return pageUnits * 10.0 / 9144.0;
}

std::int32_t CLNFSpacingDlg::ToPageUnits(double value)
{
    if (GetProgramOption(kOptionPageUnits, 1) != 0)
        return static_cast<std::int32_t>(value * 360.0);
    return static_cast<std::int32_t>(value * 9144.0 / 10.0);
}

// Returns null when the dialog has no such control. Edit and Spin pass that null on, and also
// return null when the widget is of another type.
QWidget* CLNFSpacingDlg::Control(int id)
{
    CWnd* control = GetDlgItem(id);
    return control != nullptr ? control->HandleWidget() : nullptr;
}

QLineEdit* CLNFSpacingDlg::Edit(int id) { return qobject_cast<QLineEdit*>(Control(id)); }
QSpinBox* CLNFSpacingDlg::Spin(int id) { return qobject_cast<QSpinBox*>(Control(id)); }

// The exchange covers the cell editors even while they are hidden, so their fields need readable
// numbers as well. LoadCurrent writes them once before the user can type.
void CLNFSpacingDlg::DoDataExchange(CDataExchange* dx)
{
    CEMFPrevNextDialog::DoDataExchange(dx);
    DDX_Text(dx, kTopEditId, m_dTopDistance);
    DDX_Text(dx, kBottomEditId, m_dBottomDistance);
    DDX_Text(dx, kLineEditId, m_dLineDistance);
    DDX_Text(dx, kSpacingEditId, m_dSystemSpacing);
    DDX_Text(dx, kTopOffsetEditId, m_dTopOffset);
    DDX_CBIndex(dx, kCopyTargetId, m_nCopyTarget);
}

BOOL CLNFSpacingDlg::OnInitDialog()
{
    const BOOL result = CEMFPrevNextDialog::OnInitDialog();
    QWidget* dialog = m_pWindowWidget;
    // Bound once: the list forwards the clicks on its rows to the dialog,
    // which opens the cell editors.
    m_list.SubclassDlgItem(kListId, this);
    FilterQtEvents({QEvent::MouseButtonPress});
    // textEdited reports typing but not setText, so writing values from code starts no preview.
    // Spin changes reach the same handlers through OnSpinChanged.
    for (const SpacingCellEditor& editor : kSpacingEditors) {
        QObject::connect(Edit(editor.edit), &QLineEdit::textEdited, this, [this] { OnCellTextChanged(); });
        if (QSpinBox* spin = Spin(editor.spin))
            Edit(editor.edit)->installEventFilter(new JXQtStepSpinFilter(spin, Edit(editor.edit)));
    }
    for (int id : {kSpacingEditId, kTopOffsetEditId}) {
        QObject::connect(Edit(id), &QLineEdit::textEdited, this, [this] { OnLineTextChanged(); });
        // Finds the spin by the distance between the first spin and edit ids, so both pairs must
        // have the same distance.
        Edit(id)->installEventFilter(new JXQtStepSpinFilter(Spin(id + (kSpacingSpinId - kSpacingEditId)), Edit(id)));
    }
    // Relies on the spin ids being consecutive from kTopSpinId to kTopOffsetSpinId. Each
    // connection captures its id, from which OnSpinChanged works out the format and the edit
    // field.
    for (int id = kTopSpinId; id <= kTopOffsetSpinId; ++id)
        QObject::connect(Spin(id), &QSpinBox::valueChanged, this, [this, id] { OnSpinChanged(id); });
    if (auto* copy = qobject_cast<QPushButton*>(Control(kCopyButtonId)))
        QObject::connect(copy, &QPushButton::clicked, this, [this] { OnCopySettings(); });
    if (dialog != nullptr) {
        auto* filter = new LambdaEventFilter(dialog);
        // An open cell editor was placed for the old list geometry, so a resize closes it. Resizes
        // during setup are ignored because the list is not filled yet.
        filter->AddHandler(QEvent::Resize, [this](QObject*, QEvent*) {
            if (m_bInitialised)
                CloseCellEditor();
            return false;
        });
        dialog->installEventFilter(filter);
        if (auto* header = dialog->findChild<QWidget*>(QStringLiteral("widgetTab"))) {
            auto* headerFilter = new LambdaEventFilter(header);
            headerFilter->AddHandler(QEvent::Resize, [this](QObject*, QEvent*) {
                ReadHeaderStops();
                return false;
            });
            header->installEventFilter(headerFilter);
        }
    }

    m_list.ResetContent();
    m_list.SetTabStops(static_cast<int>(s_tabStops.size()), s_tabStops.data());
    m_list.SetListStyle(kSpacingListStyle);
    m_list.SetBackgroundColorIndex(kSpacingListBackground);
    m_list.SetColumnGap(0);
    // Spins hold integers, so the limits are scaled: 1 to 1000 means 0.1 to 100.0 for top and
    // bottom but 0.01 to 10.00 for the line distance. System spacing runs from 0.1 to 10.0, and
    // the top offset is in whole units.
    const struct {
        int id;
        int lower;
        int upper;
    } ranges[] = {{kTopSpinId, 1, 1000},
                  {kBottomSpinId, 1, 1000},
                  {kLineSpinId, 1, 1000},
                  {kSpacingSpinId, 1, 100},
                  {kTopOffsetSpinId, -3200, 3200}};
    for (const auto& range : ranges) {
        // A new range can clamp the current value and emit valueChanged, which would make
        // OnSpinChanged overwrite the edit field.
        QSignalBlocker block(Spin(range.id));
        Spin(range.id)->setRange(range.lower, range.upper);
    }
    // Needed before LoadCurrent, which opens the first step on this transaction. Without a
    // controller it stays null and ApplyPreview does nothing.
    m_pTransaction = GetController() != nullptr ? GetController()->GetTransaction() : nullptr;
    LoadCurrent();
    m_bInitialised = true;
    return result;
}

// Takes the label positions as column borders, so the list columns follow the header when it is
// resized. The header's width closes the last column. The stops are static, so a dialog opened
// later starts from the last measured ones.
void CLNFSpacingDlg::ReadHeaderStops()
{
    QWidget* header = m_pWindowWidget != nullptr ? m_pWindowWidget->findChild<QWidget*>(QStringLiteral("widgetTab"))
                                                 : nullptr;
    if (header == nullptr)
        return;
    for (std::size_t i = 0; i < std::size(kSpacingHeaderStops); ++i)
        if (auto* label = header->findChild<QWidget*>(QLatin1String(kSpacingHeaderStops[i])))
            s_tabStops[i] = label->x();
    s_tabStops[5] = header->width();
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.SetTabStops(static_cast<int>(s_tabStops.size()), s_tabStops.data());
}

// Returns one entry per strip, in strip order, in page units. The first measure of a strip speaks
// for the whole strip; a strip without one supplies its own gaps. The values are copies and stay
// usable after a relayout.
std::vector<CLNFSpacingDlg::StaffDistances> CLNFSpacingDlg::ReadLineDistances() const
{
    std::vector<StaffDistances> rows;
    CPageLine* line = GetController() != nullptr ? GetController()->GetLine() : nullptr;
    if (line == nullptr)
        return rows;
    // The measures hold the distances; the strips may show them shrunk to
    // fit the page.
    for (const auto& strip : line->GetStrips()) {
        const CMeasure* measure = strip->GetMeasures().empty() ? nullptr : strip->GetMeasures().front();
        if (measure == nullptr)
            rows.push_back({strip->GetGapAbove(), strip->GetGapBelow(), strip->GetStaffSpace()});
        else
            rows.push_back({measure->GetParam(measureParamSpaceAbove), measure->GetParam(measureParamSpaceBelow),
                            measure->GetParam(measureParamLineSpacing)});
    }
    return rows;
}

// Rebuilds the list from the stored distances, which also loses the selection; CloseCellEditor
// restores it. With 360 page units to the display unit, distances of 720, 540 and 36 appear as
// 2.0, 1.5 and 0.10.
void CLNFSpacingDlg::FillRows()
{
    m_list.ResetContent();
    CPageLine* line = GetController() != nullptr ? GetController()->GetLine() : nullptr;
    if (line == nullptr)
        return;
    const std::vector<StaffDistances> rows = ReadLineDistances();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CStaff* staff = line->GetStrips()[i]->GetStaff();
        CString text;
        text.Format("%i.\t%s\t%s\t%.1lf\t%.1lf\t%.2lf", static_cast<int>(i) + 1,
                    staff != nullptr ? static_cast<const char*>(staff->GetName()) : "",
                    staff != nullptr ? static_cast<const char*>(staff->GetShortName()) : "",
                    ToDisplayUnits(rows[i].top), ToDisplayUnits(rows[i].bottom), ToDisplayUnits(rows[i].line));
        m_list.AddString(text);
    }
}

// False means the exchange failed. Previewing, copying and opening a cell stop in that case, while
// CloseCellEditor carries on.
bool CLNFSpacingDlg::ReadControls() { return UpdateData(TRUE) != FALSE; }

void CLNFSpacingDlg::WriteControls()
{
    // Writing the edits raises no text-edited signal: no preview follows.
    UpdateData(FALSE);
}

// Brings the spins in line with the members, using the same scales as OnSpinChanged: a top
// distance of 2.5 becomes 25, a line distance of 0.25 also becomes 25, and the top offset is taken
// as it is.
void CLNFSpacingDlg::SetSpins()
{
    const struct {
        int id;
        double value;
    } spins[] = {{kTopSpinId, m_dTopDistance * 10},
                 {kBottomSpinId, m_dBottomDistance * 10},
                 {kLineSpinId, m_dLineDistance * 100},
                 {kSpacingSpinId, m_dSystemSpacing * 10},
                 {kTopOffsetSpinId, m_dTopOffset}};
    for (const auto& spin : spins) {
        if (QSpinBox* box = Spin(spin.id)) {
            // Without the block, setValue would call OnSpinChanged, which reformats the text being
            // typed and starts another preview.
            QSignalBlocker block(box);
            // Rounded because products such as 0.29 * 100 come out just below 29, and a plain cast
            // would give 28.
            box->setValue(static_cast<int>(std::lround(spin.value)));
        }
    }
}

// Opens a step for the coming edits and shows the values of the current line. The caller has to
// end an earlier step first, as OnCopySettings does through CanLeave. Without a system the spacing
// and offset members keep their values.
void CLNFSpacingDlg::LoadCurrent()
{
    if (m_pTransaction != nullptr)
        m_pTransaction->Begin(kIdsChangeSpacing);
    CPageLine* line = GetController() != nullptr ? GetController()->GetLine() : nullptr;
    const CSystem* system = line != nullptr ? line->GetSystem() : nullptr;
    if (system != nullptr) {
        m_dSystemSpacing = RoundTo(ToDisplayUnits(system->GetParam(systemParamLineSpacing)), 10);
        m_dTopOffset = std::floor(ToDisplayUnits(system->GetParam(systemParamTopOffset)) + 0.5);
    }
    FillRows();
    WriteControls();
    SetSpins();
}

bool CLNFSpacingDlg::IsCellEditorOpen()
{
    for (const SpacingCellEditor& editor : kSpacingEditors)
        if (QWidget* group = Control(editor.group); group != nullptr && group->isVisible())
            return true;
    return false;
}

// Turns a click on a list row into a cell edit. The point arrives in dialog coordinates and goes
// through screen coordinates to the list: with the list at (10, 40), a click at (110, 60) becomes
// (100, 20).
void CLNFSpacingDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // While a cell editor is open, OnOK closes just that editor and the dialog stays up. The same
    // click can then open another cell.
    if (IsCellEditorOpen())
        OnOK();
    CRect listRect;
    m_list.GetWindowRect(&listRect);
    ScreenToClient(&listRect);
    if (listRect.PtInRect(point)) {
        CPoint inList = point;
        ClientToScreen(&inList);
        m_list.ScreenToClient(&inList);
        BOOL outside = TRUE;
        const int row = m_list.ItemFromPoint(inList, outside);
        if (!outside && row >= 0) {
            if (m_list.GetCurSel() != row)
                m_list.SetCurSel(row);
            // BeginCellEdit takes its row from the list selection, so the row must be selected
            // first.
            BeginCellEdit();
        }
    }
    CEMFPrevNextDialog::OnLButtonDown(flags, point);
}

void CLNFSpacingDlg::BeginCellEdit()
{
    // Saves a typed system spacing and top offset before WriteControls rewrites the edit fields
    // from the members.
    if (!ReadControls())
        return;
    const int row = m_list.GetCurSel();
    if (row < 0 || m_list.IsRowEnabled(row) == 0)
        return;
    int column = 0;
    CRect cell;
    HitTestColumn(&m_list, s_tabStops.data(), column, cell, true);
    // Columns 0 to 2 have no entry in the table, so a click on the number or the names selects the
    // row but opens nothing.
    const SpacingCellEditor* editor = nullptr;
    for (const SpacingCellEditor& candidate : kSpacingEditors)
        if (candidate.column == column)
            editor = &candidate;
    if (editor == nullptr)
        return;
    m_nEditedRow = row;
    const std::vector<StaffDistances> rows = ReadLineDistances();
    // Loads the three distances together although one is edited, because ApplyPreview writes the
    // whole row from these members. Left alone, the other two would still hold the values of the
    // row edited before.
    if (row < static_cast<int>(rows.size())) {
        m_dTopDistance = RoundTo(ToDisplayUnits(rows[static_cast<std::size_t>(row)].top), 10);
        m_dBottomDistance = RoundTo(ToDisplayUnits(rows[static_cast<std::size_t>(row)].bottom), 10);
        m_dLineDistance = RoundTo(ToDisplayUnits(rows[static_cast<std::size_t>(row)].line), 100);
    }
    m_list.RepaintRow(row);
    WriteControls();
    // The cell in the list's coordinates: the editor area stays unpainted.
    CRect inList = cell;
    ClientToScreen(&inList);
    m_list.ScreenToClient(&inList);
    m_list.SetEditorRect(inList);
    ShowCellEditor(&m_list, editor->group, inList);
    QWidget* group = Control(editor->group);
    QLineEdit* edit = Edit(editor->edit);
    QSpinBox* spin = Spin(editor->spin);
    if (group != nullptr && edit != nullptr && spin != nullptr) {
        // Measured after ShowCellEditor has placed the group. In a group 120 wide the edit gets
        // 105 and the spin starts at x = 105; max keeps the numbers from going negative in a
        // column narrower than the spin.
        const int width = group->width();
        const int height = group->height();
        edit->setGeometry(0, 0, std::max(0, width - kSpacingSpinWidth), height);
        spin->setGeometry(std::max(0, width - kSpacingSpinWidth), 0, kSpacingSpinWidth, height);
        edit->show();
        spin->show();
        edit->setFocus();
        edit->selectAll();
        edit->update();
        spin->update();
    }
    SetSpins();
}

// Hides the editor and refills the list, so the row shows the stored distances. Callers need not
// check first: with nothing open and an empty editor area it returns before the refill.
void CLNFSpacingDlg::CloseCellEditor()
{
    ReadControls();
    bool closed = false;
    for (const SpacingCellEditor& editor : kSpacingEditors) {
        QWidget* group = Control(editor.group);
        if (group == nullptr || !group->isVisible())
            continue;
        group->hide();
        closed = true;
    }
    if (!closed && m_list.GetEditorRect().IsRectEmpty())
        return;
    m_list.SetEditorRect(CRect());
    FillRows();
    // The refill has dropped the selection. After CanLeave the row is -1 and nothing is selected.
    if (m_nEditedRow >= 0)
        m_list.SetCurSel(m_nEditedRow);
    m_list.EnableWindow(TRUE);
}

void CLNFSpacingDlg::OnSpinChanged(int id)
{
    QSpinBox* spin = Spin(id);
    if (spin == nullptr)
        return;
    const int position = spin->value();
    QString text;
    switch (id) {
    case kTopSpinId:
    case kBottomSpinId: text = QString::asprintf("%.1lf", position / 10.0); break;
    case kLineSpinId: text = QString::asprintf("%.02f", position / 100.0); break;
    case kSpacingSpinId: text = QString::asprintf("%.1lf", position / 10.0); break;
    default: text = QString::asprintf("%.0lf", static_cast<double>(position)); break;
    }
    // Maps a spin to its edit by offset, so the edit ids must run in the same order as the spin
    // ids.
    const int edit = id - kTopSpinId + kTopEditId;
    // setText does not raise textEdited, which is why the matching handler is called directly
    // below.
    if (QLineEdit* line = Edit(edit))
        line->setText(text);
    if (id <= kLineSpinId)
        OnCellTextChanged();
    else
        OnLineTextChanged();
}

void CLNFSpacingDlg::OnCellTextChanged()
{
    if (!m_bInitialised || !IsCellEditorOpen())
        return;
    ApplyPreview(false);
    SetSpins();
}

void CLNFSpacingDlg::OnLineTextChanged()
{
    if (!m_bInitialised)
        return;
    ApplyPreview(false);
    SetSpins();
}

void CLNFSpacingDlg::Relayout()
{
    if (GetController() != nullptr)
        GetController()->RelayoutAndSync();
}

// Replaces the running preview. Unreadable input returns before the cancel, so the last good
// preview stays in the score.
void CLNFSpacingDlg::ApplyPreview(bool toFollowing)
{
    if (!ReadControls() || m_pTransaction == nullptr || GetController() == nullptr)
        return;
    // Read before the cancel, because changes made earlier to other rows exist just in the open
    // step. The edited row is then replaced by the typed values, and the set is written again
    // below.
    std::vector<StaffDistances> rows = ReadLineDistances();
    if (m_nEditedRow >= 0 && m_nEditedRow < static_cast<int>(rows.size()))
        rows[static_cast<std::size_t>(m_nEditedRow)] = {ToPageUnits(m_dTopDistance), ToPageUnits(m_dBottomDistance),
                                                        ToPageUnits(m_dLineDistance)};
    // The previous preview goes; the new one replaces it in a fresh step.
    m_pTransaction->Cancel();
    Relayout();
    m_pTransaction->Begin(kIdsChangeSpacing);
    // Fetched after the relayout, so no line pointer is held across it.
    CPageLine* line = GetController()->GetLine();
    if (line != nullptr) {
        // Both sizes are checked because the rows were collected before the relayout and the
        // strips are counted after it.
        for (std::size_t i = 0; i < rows.size() && i < line->GetStrips().size(); ++i)
            line->SetMeasureSpacing(*m_pTransaction, static_cast<int>(i), rows[i].top, rows[i].bottom, rows[i].line,
                                    toFollowing);
        line->SetGap(*m_pTransaction, ToPageUnits(m_dSystemSpacing), toFollowing);
        line->SetExtraAbove(*m_pTransaction, ToPageUnits(m_dTopOffset));
    }
    Relayout();
    RefreshView();
}

// Writes the current values to the following systems or to the whole chain of systems, then makes
// the result permanent as far as this dialog goes by ending the step.
void CLNFSpacingDlg::OnCopySettings()
{
    if (!ReadControls())
        return;
    if (m_nCopyTarget == kCopyAllSystems) {
        ApplyPreview(false);
        CPageLine* line = GetController() != nullptr ? GetController()->GetLine() : nullptr;
        CPart* part = GetController() != nullptr ? GetController()->GetPart() : nullptr;
        CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
        if (line != nullptr && manager != nullptr && m_pTransaction != nullptr) {
            // Read after the preview above, so the rows already contain the value typed last.
            const std::vector<StaffDistances> rows = ReadLineDistances();
            const std::int32_t spacing = ToPageUnits(m_dSystemSpacing);
            for (CSystem* system = manager->GetFirstSystem(); system != nullptr; system = system->GetNextSystem()) {
                system->SetFavSysParam(*m_pTransaction, systemParamLineSpacing, spacing);
                for (std::size_t i = 0; i < rows.size() && i < line->GetStrips().size(); ++i) {
                    // Other systems are addressed by staff index, not by position in this line.
                    // Strips with a negative index and systems without that measure are skipped.
                    const int staff = line->GetStrips()[i]->GetStaffIndex();
                    if (CMeasure* measure = staff >= 0 ? system->GetMeasure(static_cast<std::size_t>(staff)) : nullptr)
                        measure->SetGeometry(m_pTransaction, rows[i].top, rows[i].bottom, rows[i].line);
                }
            }
        }
    } else {
        ApplyPreview(true);
    }
    // Ends the step holding the copied values, and LoadCurrent opens a new one. Otherwise the
    // cancel in the next preview would take the copy back.
    CanLeave(false);
    LoadCurrent();
    Relayout();
    RefreshView();
}

// Keeps the pending changes by ending the step, and lets the caller go on in each case. The editor
// is closed before the row is forgotten, since closing reselects that row. With the row at -1, a
// later preview no longer puts the old cell values into a line.
bool CLNFSpacingDlg::CanLeave(bool /*flag*/)
{
    CloseCellEditor();
    m_nEditedRow = -1;
    if (m_pTransaction != nullptr && m_pTransaction->IsStepOpen())
        m_pTransaction->End();
    return true;
}

bool CLNFSpacingDlg::AskApplyChanges() { return CanLeave(false); }

// With a cell editor open, OK confirms just the cell; it takes a second OK to keep the changes and
// close the dialog.
void CLNFSpacingDlg::OnOK()
{
    if (IsCellEditorOpen()) {
        CloseCellEditor();
        return;
    }
    if (m_pTransaction != nullptr && m_pTransaction->IsStepOpen())
        m_pTransaction->End();
    EndDialog(IDOK);
}

void CLNFSpacingDlg::OnCancel()
{
    if (m_pTransaction != nullptr)
        m_pTransaction->Cancel();
    // Lays the score out again after the cancel, so the view no longer shows the dropped preview
    // when the dialog closes.
    Relayout();
    RefreshView();
    EndDialog(IDCANCEL);
}

} // namespace jx
