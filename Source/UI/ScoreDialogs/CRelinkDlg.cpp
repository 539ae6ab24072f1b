/*
 * Lets the user choose which staves of the part carry the measures of the current system, and can
 * merge that system's line with a neighbour. FillList reads the score into the rows, m_checked and
 * the two counts; OnRowToggled keeps flags and count in step with the boxes; Apply turns the flags
 * into a list of staff indexes and edits the score as one transaction. Moving to another place
 * runs the base class first and then FillList again. The score is laid out again after an edit,
 * before the view is refreshed or the dialog closes.
 */
#include "CRelinkDlg.h"

#include "AfxFormat.h"
#include "AfxMessageBox.h"
#include "CDataExchange.h"
#include "CPageLine.h"
#include "CScoreContext.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Controls/LambdaEventFilter.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdlib>

namespace jx {

IMPLEMENT_DYNAMIC(CRelinkDlg, CEMFPrevNextDialog)

namespace {

// Style of the list: cut long fields, stored without a repaint.
constexpr UINT kRelinkListStyle = 65552;
// An index for SetBackgroundColorIndex, not a colour value; CScrollListBox looks it up with
// GetSysColor when it erases its background.
constexpr int kRelinkListBackground = 15;
// The ReorderStaves codes of the two scopes.
constexpr int kRelinkScopeCodes[] = {128, CSystem::kReorderRestOfPart};

// Builds the widgets and gives them the control IDs by which the dialog finds them later. The
// navigation widget is made by the dialog and handed in; adding it to the layout makes it a child
// of the form.
class RelinkForm : public JXQtUI {
public:
    explicit RelinkForm(QWidget* nav) : m_nav(nav) {}

protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CRelinkDlg", text); };
        widget->setObjectName(QStringLiteral("CRelinkDlg"));
        widget->setWindowTitle(tr("Re-link parts"));
        auto* grid = new QGridLayout(widget);

        auto* container = new QWidget(widget);
        container->setObjectName(QStringLiteral("widget"));
        auto* containerLayout = new QGridLayout(container);
        containerLayout->setContentsMargins(0, 0, 0, 0);
        auto* spacer = new QLabel(container);
        spacer->setObjectName(QStringLiteral("label"));
        spacer->setFixedWidth(16);
        containerLayout->addWidget(spacer, 0, 0);
        auto* name = new QLabel(tr("Part name "), container);
        name->setObjectName(QStringLiteral("labelPartName"));
        containerLayout->addWidget(name, 0, 1);
        auto* abbr = new QLabel(tr("Abbr"), container);
        abbr->setObjectName(QStringLiteral("labelAbbr"));
        containerLayout->addWidget(abbr, 0, 2);
        containerLayout->setColumnStretch(2, 1);
        auto* list = new QListWidget(container);
        list->setObjectName(QStringLiteral("listWidget"));
        SetControlID(list, CRelinkDlg::kListId, kKindListBox);
        containerLayout->addWidget(list, 1, 0, 1, 3);
        // The rows scroll through the dialog's own bar, a row at a time.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* rows = new QScrollBar(Qt::Vertical, container);
        rows->setObjectName(QStringLiteral("scrollBarRows"));
        // The list finds its bar by this ID among the parent's controls, so a bar with another ID
        // would leave the rows unable to scroll.
        SetControlID(rows, CScrollListBox::kScrollBarId, kKindScrollBar);
        containerLayout->addWidget(rows, 1, 3);
        grid->addWidget(container, 0, 0, 1, 3);

        auto* applyTo = new QLabel(tr("Apply to"), widget);
        applyTo->setObjectName(QStringLiteral("label_3"));
        grid->addWidget(applyTo, 1, 0);
        auto* scope = new QComboBox(widget);
        scope->setObjectName(QStringLiteral("comboBoxApply"));
        scope->addItems({tr("System"), tr("System +")});
        SetControlID(scope, CRelinkDlg::kScopeId, kKindComboBox);
        grid->addWidget(scope, 1, 1);
        auto* apply = new QPushButton(tr("Apply"), widget);
        apply->setObjectName(QStringLiteral("btnApply"));
        // Buttons in a QDialog are auto-default and answer Enter while they have the focus.
        // Switching this off keeps Enter from applying the change by accident.
        apply->setAutoDefault(false);
        grid->addWidget(apply, 1, 2);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 0, 3, 2, 1, Qt::AlignTop);

        auto* visibility = new QHBoxLayout;
        auto* line = new QLabel(widget);
        line->setObjectName(QStringLiteral("label_2"));
        line->setFixedWidth(16);
        line->setPixmap(QPixmap(QStringLiteral(":/icons/other/relinkVisibilityLine.svg")));
        visibility->addWidget(line);
        auto* visibilityText = new QLabel(tr("Visibility"), widget);
        visibilityText->setObjectName(QStringLiteral("labelVisibility"));
        visibility->addWidget(visibilityText);
        visibility->addStretch(1);
        auto* merge = new QCheckBox(tr("Merge with"), widget);
        merge->setObjectName(QStringLiteral("checkBoxMerge"));
        SetControlID(merge, CRelinkDlg::kMergeId, kKindCheckBox);
        visibility->addWidget(merge);
        grid->addLayout(visibility, 2, 0, 1, 4);

        auto* prevNext = new QHBoxLayout;
        prevNext->setObjectName(QStringLiteral("prevNextLayout"));
        prevNext->addWidget(m_nav);
        grid->addLayout(prevNext, 3, 0, 1, 4);

        // Never shown by this dialog.
        auto* edit = new QLineEdit(widget);
        edit->setObjectName(QStringLiteral("lineEditString"));
        edit->setMaxLength(15);
        SetControlID(edit, CRelinkDlg::kStringEditId, kKindEdit);
        edit->hide();
        auto* combo = new QComboBox(widget);
        combo->setObjectName(QStringLiteral("comboBoxString"));
        combo->setEditable(true);
        combo->addItems({tr("Item 1"), tr("Item 2"), tr("Item 3")});
        combo->lineEdit()->setMaxLength(127);
        SetControlID(combo, CRelinkDlg::kStringComboId, kKindComboBox);
        combo->hide();
    }

private:
    QWidget* m_nav;
};

} // namespace

CRelinkDlg::CRelinkDlg(CWnd* parent) : CEMFPrevNextDialog(kTemplateId, parent)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new RelinkForm(GetNavWidget()), owner != nullptr ? owner->HandleWidget() : nullptr,
                              this);
    });
}

// m_nScope and m_nMerge are copies that follow the controls only when UpdateData(TRUE) runs, so
// Apply and the system moves call it before reading them. The combo index serves directly as a
// Scope value, which ties the order of the combo's items to that enum.
void CRelinkDlg::DoDataExchange(CDataExchange* dx)
{
    CEMFPrevNextDialog::DoDataExchange(dx);
    DDX_CBIndex(dx, kScopeId, m_nScope);
    DDX_Check(dx, kMergeId, m_nMerge);
}

// The base class runs first, then the list and bar are attached to their widgets, and only then
// are they configured and filled. FillList comes after the styles and tab stops so that the rows
// appear in their final form.
BOOL CRelinkDlg::OnInitDialog()
{
    const BOOL result = CEMFPrevNextDialog::OnInitDialog();
    m_list.SubclassDlgItem(kListId, this);
    m_rowBar.SubclassDlgItem(CScrollListBox::kScrollBarId, this);
    m_rowBar.ConnectSignals();
    QObject::connect(&m_rowBar, &CScrollBar::scrollActionTriggered, this,
                     [this](UINT code, UINT position, CScrollBar* bar) { OnVScroll(code, position, bar); });
    // Provisional stops, used until ReadTabStop replaces them with the single stop measured from
    // the header.
    int stops[] = {86, 140};
    m_list.SetTabStops(2, stops);
    m_list.SetListStyle(kRelinkListStyle);
    m_list.SetBackgroundColorIndex(kRelinkListBackground);
    m_list.SetColumnGap(0);
    if (auto* list = qobject_cast<QListWidget*>(m_list.HandleWidget())) {
        // Only the user's toggles arrive: the list blocks the model's
        // signals while it changes a box itself.
        QObject::connect(list->model(), &QAbstractItemModel::dataChanged, this,
                         [this](const QModelIndex& first, const QModelIndex&, const QList<int>& roles) {
                             if (roles.contains(Qt::CheckStateRole))
                                 OnRowToggled(first.row() + CCheckScrollListBox::kRowToggleBase);
                         });
    }
    if (auto* apply = m_pWindowWidget->findChild<QPushButton*>(QStringLiteral("btnApply")))
        QObject::connect(apply, &QPushButton::clicked, this, [this] { OnApplyButton(); });
    m_nScope = kScopeSystem;
    UpdateData(FALSE);
    FillList();
    if (auto* header = m_pWindowWidget->findChild<QWidget*>(QStringLiteral("widget"))) {
        // The header may not have its final layout yet, so the label's position is read in a
        // deferred call and again whenever the header changes size.
        PostDeferred(&CRelinkDlg::ReadTabStop, header);
        auto* filter = new LambdaEventFilter(header);
        filter->AddHandler(QEvent::Resize, [this, header](QObject*, QEvent*) {
            ReadTabStop(header);
            return false;
        });
        header->installEventFilter(filter);
    }
    return result;
}

// Puts the second column under the "Abbr" label by taking the label's left edge, in header
// coordinates, as the only tab stop. One stop gives two columns, matching the "name, tab, short
// name" text of each row.
void CRelinkDlg::ReadTabStop(QWidget* header)
{
    if (auto* abbr = header->findChild<QWidget*>(QStringLiteral("labelAbbr"))) {
        int stop = abbr->mapTo(header, QPoint(0, 0)).x();
        m_list.SetTabStops(1, &stop);
    }
}

// Answers from m_checked rather than from the list widget; an index outside the current rows
// counts as unchecked.
bool CRelinkDlg::IsStaffChecked(int staff) const
{
    return staff >= 0 && staff < static_cast<int>(m_checked.size()) && m_checked[static_cast<std::size_t>(staff)] != 0;
}

// Rebuilds the rows from the controller's current part and system, dropping ticks that were not
// applied. A staff starts ticked when the system has a shown measure for it. With four staves and
// shown measures on the first and third, m_checked becomes 1, 0, 1, 0 and m_nRequired becomes 2.
void CRelinkDlg::FillList()
{
    CScoreContext* controller = GetController();
    m_list.ResetContent();
    m_checked.clear();
    m_nRequired = 0;
    if (controller == nullptr)
        return;
    controller->SyncCursor();
    CPart* part = controller->GetPart();
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    CPageLine* line = controller->GetLine();
    CSystem* system = line != nullptr ? line->GetSystem() : nullptr;
    if (manager == nullptr || system == nullptr)
        return;
    const int staves = manager->GetRegularStaffCount();
    // The flags are sized before the loop writes to them by index. The lower bound of 0 keeps a
    // negative count from turning into a huge unsigned size.
    m_checked.assign(static_cast<std::size_t>(std::max(staves, 0)), 0);
    for (int r = 0; r < staves; ++r) {
        const CStaff* staff = manager->GetRegularStaff(r);
        CString text;
        text.Format("%s\t%s", static_cast<const char*>(staff->GetName()), static_cast<const char*>(staff->GetShortName()));
        m_list.AddString(text);
        // The row number counts regular staves only, while the system's measures are addressed by
        // the manager's staff index. The two can differ, so the row must not be used to look up
        // the measure.
        const int slot = manager->GetStaffIndex(staff);
        const CMeasure* measure = slot >= 0 ? system->GetMeasure(static_cast<std::size_t>(slot)) : nullptr;
        if (measure != nullptr && measure->IsShown()) {
            m_checked[static_cast<std::size_t>(r)] = 1;
            ++m_nRequired;
        }
    }
    m_nChecked = m_nRequired;
    // The bar's range is worked out from the number of rows, so this has to wait until all of them
    // are added.
    m_list.SetRowScrollRange();
    for (int r = 0; r < staves; ++r)
        m_list.SetCheck(r, m_checked[static_cast<std::size_t>(r)] != 0);
}

// The position is a row number only when the message comes from the dialog's own bar. For messages
// passed on by the list, -1 tells ScrollRows that there is no thumb position to follow. A negative
// result means no bar was found, and the last known top row is kept.
void CRelinkDlg::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    const int row = m_list.ScrollRows(code, bar == &m_rowBar ? static_cast<int>(position) : -1);
    if (row >= 0)
        m_nRowScroll = row;
}

// Turns the control-style id back into a row, so that 1042 means row 2, and records the new state
// of its box.
void CRelinkDlg::OnRowToggled(int id)
{
    const int row = id - CCheckScrollListBox::kRowToggleBase;
    if (row < 0 || row >= static_cast<int>(m_checked.size()))
        return;
    const bool checked = m_list.IsChecked(row);
    char& flag = m_checked[static_cast<std::size_t>(row)];
    // Leaving here when the flag already agrees with the box keeps a repeated notice from changing
    // m_nChecked twice, which would spoil the comparison in Apply.
    if ((flag != 0) == checked)
        return;
    flag = checked ? 1 : 0;
    m_nChecked += checked ? 1 : -1;
    m_list.SetCurSel(row);
    m_bModified = 1;
}

// Checks the count, then moves the measures as one transaction. The result is false only for a
// wrong count; without a line, transaction or part it is true although nothing was edited, so OnOK
// can still close the dialog.
bool CRelinkDlg::Apply()
{
    UpdateData(TRUE);
    // The number of ticks has to stay what it was when the list was filled. With 3 required, 1
    // tick asks for 2 more and 5 ticks ask for 2 fewer; the message gets the difference without
    // its sign.
    if (m_nChecked != m_nRequired) {
        CString count;
        count.Format("%u", static_cast<unsigned>(std::abs(m_nChecked - m_nRequired)));
        CString message;
        AfxFormatString1(message, m_nChecked < m_nRequired ? kIdsCheckMore : kIdsCheckFewer, count);
        AfxMessageBox(message);
        return false;
    }
    // Cleared only after the count has passed, so a refused attempt leaves the dialog marked as
    // modified.
    m_bModified = 0;
    CScoreContext* controller = GetController();
    CPageLine* line = controller != nullptr ? controller->GetLine() : nullptr;
    CEditTransaction* transaction = controller != nullptr ? controller->GetTransaction() : nullptr;
    CPart* part = controller != nullptr ? controller->GetPart() : nullptr;
    if (line == nullptr || transaction == nullptr || part == nullptr)
        return true;
    // The row numbers of the ticked staves in ascending order: flags 0, 1, 0, 1 give the indexes 1
    // and 3.
    std::vector<int> indexes;
    for (std::size_t r = 0; r < m_checked.size(); ++r)
        if (m_checked[r] != 0)
            indexes.push_back(static_cast<int>(r));
    // Reordering and removing empty ossia staves share one Begin and End, so they form a single
    // step. The removal comes second because the reordering can change which staves are empty.
    transaction->Begin(kIdsRelinkParts);
    line->ReorderStaves(indexes.data(), static_cast<int>(indexes.size()), *transaction,
                        kRelinkScopeCodes[m_nScope == kScopeFollowing ? 1 : 0]);
    part->GetSystemManager()->RemoveEmptyOssiaStaves(*transaction);
    transaction->End();
    return true;
}

// Applies and leaves the dialog open. The list need not be filled again for the counts to hold: an
// accepted set of ticks has exactly m_nRequired members, so the next Apply can compare against the
// same number.
void CRelinkDlg::OnApplyButton()
{
    Apply();
    if (GetController() != nullptr)
        GetController()->RelayoutAndSync();
    RefreshView();
}

void CRelinkDlg::ApplyChanges() { OnApplyButton(); }

// A wrong count keeps the dialog open with the ticks as they are. Otherwise the score is laid out
// again before the dialog ends.
void CRelinkDlg::OnOK()
{
    if (!Apply())
        return;
    if (GetController() != nullptr)
        GetController()->RelayoutAndSync();
    EndDialog(IDOK);
}

bool CRelinkDlg::CanLeave(bool /*flag*/) { return AskApplyChanges(); }

// The base class has to move first, since FillList reads whatever system the controller then
// points to. The page moves and OnNextPart follow the same order, and none of them looks at the
// merge box.
void CRelinkDlg::OnPrevPart()
{
    CEMFPrevNextDialog::OnPrevPart();
    FillList();
}

void CRelinkDlg::OnPrevPage()
{
    CEMFPrevNextDialog::OnPrevPage();
    FillList();
}

void CRelinkDlg::OnNextPage()
{
    CEMFPrevNextDialog::OnNextPage();
    FillList();
}

void CRelinkDlg::OnNextPart()
{
    CEMFPrevNextDialog::OnNextPart();
    FillList();
}

// The merge box is read afresh on each press. When it is ticked, the merge takes the place of the
// move and the base class is not called; Merge fills the list itself.
void CRelinkDlg::OnPrevSystem()
{
    UpdateData(TRUE);
    if (m_nMerge != 0) {
        Merge(false);
        return;
    }
    CEMFPrevNextDialog::OnPrevSystem();
    FillList();
}

void CRelinkDlg::OnNextSystem()
{
    UpdateData(TRUE);
    if (m_nMerge != 0) {
        Merge(true);
        return;
    }
    CEMFPrevNextDialog::OnNextSystem();
    FillList();
}

// Joins the current line with the next or previous one as a single step, then brings layout, view,
// buttons and list up to date in that order.
void CRelinkDlg::Merge(bool withNext)
{
    // Pending ticks are dealt with first, because the FillList at the end would discard them. The
    // line is fetched only afterwards, so no pointer to it is held across this call.
    if (!CanLeave(false))
        return;
    CScoreContext* controller = GetController();
    CPageLine* line = controller != nullptr ? controller->GetLine() : nullptr;
    CEditTransaction* transaction = controller != nullptr ? controller->GetTransaction() : nullptr;
    if (line == nullptr || transaction == nullptr)
        return;
    // On unequal lines the message 61471 is shown and no step opens.
    if (!(withNext ? line->SameBarlineCountAsNext() : line->SameBarlineCountAsPrevious()))
        return;
    // Opened only after every check has passed, so the early returns above leave no step open.
    transaction->Begin(kIdsMergeSystems);
    const bool merged = withNext ? line->MergeWithNext(*transaction) : line->MergeWithPrevious(*transaction);
    // A failed merge with the next line leaves the score as it was.
    if (withNext && !merged)
        transaction->Cancel();
    else
        transaction->End();
    controller->RelayoutAndSync();
    RefreshView();
    // The merge can change which neighbours exist, so the buttons are updated along with the list,
    // which now has to show the merged system.
    UpdateNavButtons(true);
    FillList();
}

} // namespace jx
