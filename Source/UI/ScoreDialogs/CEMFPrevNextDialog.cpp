/*
 * Gives dialogs derived from it six buttons for stepping through the score, and handles edit
 * controls laid over the cells of a list. Each button passes a CScoreContext move to Navigate(),
 * which asks CanLeave(), moves, redraws the views, calls LoadCurrent() and sets the buttons anew.
 * CanLeave(), LoadCurrent(), ApplyChanges() and GetCellText() have only bare defaults here. In
 * cell editing, HitTestColumn() finds the column and its rectangle, ShowCellEditor() places the
 * control and EndCellEdit() renews the row's text and hides the control.
 */
#include "CEMFPrevNextDialog.h"

#include "CCheckedMessageBox.h"
#include "CScoreContext.h"
#include "CScrollListBox.h"
#include "CString.h"
#include "ControlID.h"
#include "Controls/CListBox.h"
#include "Controls/ControlStyles.h"
#include "Options/ProgramOptions.h"

#include <QComboBox>
#include <algorithm>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace jx {

IMPLEMENT_DYNAMIC(CEMFPrevNextDialog, CDialog)

namespace {

struct NavButton {
    int id;
    const char* name;
    const char* text;
    int row;
    int column;
    void (CEMFPrevNextDialog::*handler)();
};

// The constructor fills m_buttons in this order, and GetNavButton() and UpdateNavButtons() pair
// the two arrays by index. Prev buttons form the top grid row and Next buttons the bottom one,
// with part, page and system in columns 0 to 2.
constexpr NavButton kNavButtons[] = {
    {CEMFPrevNextDialog::kPrevPartId, "btnPrevPart", "<< Prev Part", 0, 0, &CEMFPrevNextDialog::OnPrevPart},
    {CEMFPrevNextDialog::kPrevPageId, "btnPrevPage", "<< Prev Page", 0, 1, &CEMFPrevNextDialog::OnPrevPage},
    {CEMFPrevNextDialog::kPrevSystemId, "btnPrevSystem", "<< Prev System", 0, 2, &CEMFPrevNextDialog::OnPrevSystem},
    {CEMFPrevNextDialog::kNextSystemId, "btnNextSystem", "Next System >>", 1, 2, &CEMFPrevNextDialog::OnNextSystem},
    {CEMFPrevNextDialog::kNextPageId, "btnNextPage", "Next Page >>", 1, 1, &CEMFPrevNextDialog::OnNextPage},
    {CEMFPrevNextDialog::kNextPartId, "btnNextPart", "Next Part >>", 1, 0, &CEMFPrevNextDialog::OnNextPart},
};

// Control id ranges of the in-place editors.
bool IsEditId(int id) { return id >= 1152 && id <= 1167; }
bool IsComboId(int id) { return id >= 1136 && id <= 1151; }
bool IsSpinId(int id) { return id >= 2061 && id <= 2065; }
bool IsContainerId(int id) { return id >= 1113 && id <= 1115; }

constexpr int kEditorExtraHeight = 3;

} // namespace

CEMFPrevNextDialog::CEMFPrevNextDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CEMFPrevNextWidget", text); };
    // The derived dialog's form takes the widget into its own layout.
    m_pNavWidget = new QWidget;
    m_pNavWidget->setObjectName(QStringLiteral("CEMFPrevNextWidget"));
    m_pNavWidget->setWindowTitle(tr("Form"));
    m_pNavWidget->resize(338, 74);
    auto* grid = new QGridLayout(m_pNavWidget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    for (std::size_t i = 0; i < std::size(kNavButtons); ++i) {
        const NavButton& nav = kNavButtons[i];
        auto* button = new QPushButton(tr(nav.text), m_pNavWidget);
        button->setObjectName(QLatin1String(nav.name));
        button->setAutoDefault(false);
        grid->addWidget(button, nav.row, nav.column);
        SetControlID(button, nav.id, kKindButton);
        QObject::connect(button, &QPushButton::clicked, this, [this, handler = nav.handler] { (this->*handler)(); });
        m_buttons[i] = button;
    }
}

// A widget with a parent is deleted by that parent, so only a parentless one is deleted here.
CEMFPrevNextDialog::~CEMFPrevNextDialog()
{
    // Placed in no form, the widget is still ours.
    if (m_pNavWidget != nullptr && m_pNavWidget->parentWidget() == nullptr)
        delete m_pNavWidget.data();
}

BOOL CEMFPrevNextDialog::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    UpdateNavButtons(true);
    return result;
}

QPushButton* CEMFPrevNextDialog::GetNavButton(int id) const
{
    for (std::size_t i = 0; i < std::size(kNavButtons); ++i) {
        if (kNavButtons[i].id == id)
            return m_buttons[i];
    }
    return nullptr;
}

// With enable false or no controller every button is greyed out; otherwise each follows what the
// context says about its own direction.
void CEMFPrevNextDialog::UpdateNavButtons(bool enable)
{
    CScoreContext* c = m_pController;
    const auto allowed = [c, enable](int id) {
        if (!enable || c == nullptr)
            return false;
        switch (id) {
        case kPrevPartId: return c->HasPrevPart();
        case kPrevPageId: return c->HasPrevPage();
        case kPrevSystemId: return c->HasPrevLine();
        case kNextSystemId: return c->HasNextLine();
        case kNextPageId: return c->HasNextPage();
        case kNextPartId: return c->HasNextPart();
        default: return false;
        }
    };
    for (std::size_t i = 0; i < std::size(kNavButtons); ++i)
        m_buttons[i]->setEnabled(allowed(kNavButtons[i].id));
}

void CEMFPrevNextDialog::RefreshView()
{
    if (m_pController != nullptr)
        m_pController->UpdateAllViews();
}

// A refusal from CanLeave() stops everything before the score moves. The order after that matters:
// LoadCurrent() must see the new position, and the buttons are set last because the move may have
// reached the first or last part, page or system.
void CEMFPrevNextDialog::Navigate(void (CScoreContext::*move)())
{
    if (!CanLeave(false))
        return;
    if (m_pController != nullptr) {
        (m_pController->*move)();
        RefreshView();
        LoadCurrent();
    }
    UpdateNavButtons(true);
}

void CEMFPrevNextDialog::OnPrevPart() { Navigate(&CScoreContext::GoPrevPart); }
void CEMFPrevNextDialog::OnPrevPage() { Navigate(&CScoreContext::GoPrevPage); }
void CEMFPrevNextDialog::OnPrevSystem() { Navigate(&CScoreContext::GoPrevLine); }
void CEMFPrevNextDialog::OnNextSystem() { Navigate(&CScoreContext::GoNextLine); }
void CEMFPrevNextDialog::OnNextPage() { Navigate(&CScoreContext::GoNextPage); }
void CEMFPrevNextDialog::OnNextPart() { Navigate(&CScoreContext::GoNextPart); }

bool CEMFPrevNextDialog::CanLeave(bool /*flag*/) { return true; }
void CEMFPrevNextDialog::LoadCurrent() {}
void CEMFPrevNextDialog::ApplyChanges() {}
CString CEMFPrevNextDialog::GetCellText(int /*row*/) { return CString(); }

// True means the caller may go on, false that the user cancelled. Unmodified data passes without a
// question, and a stored choice to apply or discard answers in place of the message box.
bool CEMFPrevNextDialog::AskApplyChanges()
{
    if (m_bModified == 0)
        return true;
    switch (GetProgramOption(kOptionPendingChanges, kAskForChanges)) {
    case kApplyChanges:
        ApplyChanges();
        return true;
    case kDiscardChanges:
        return true;
    default:
        break;
    }
    int dontAsk = 0;
    const auto tr = [](const char* text) { return CString(QCoreApplication::translate("CEMFPrevNextDialog", text).toUtf8().constData()); };
    const int answer = ShowCheckedMessageButtonTexts(CCheckedMessageBox::kApplicationTitle, 112, 30, tr("Apply"),
                                                     tr("Discard"), tr("Cancel"), &dontAsk);
    // The Apply text sits on the Yes answer and Discard on No. The "don't ask" tick is stored only
    // with one of these two, so cancelling never changes the option.
    if (answer == IDYES) {
        ApplyChanges();
        if (dontAsk != 0)
            SetProgramOption(kOptionPendingChanges, kApplyChanges);
        return true;
    }
    if (answer == IDNO) {
        m_bModified = 0;
        if (dontAsk != 0)
            SetProgramOption(kOptionPendingChanges, kDiscardChanges);
        return true;
    }
    return false;
}

// Expects rect in the list's client coordinates and converts it to the dialog's through the
// screen. HitTestColumn() returns a rectangle already converted, which would be shifted twice if
// passed in here. An id outside the four editor ranges shows nothing.
void CEMFPrevNextDialog::ShowCellEditor(CListBox* list, int id, CRect rect)
{
    if (list == nullptr)
        return;
    list->ClientToScreen(&rect);
    ScreenToClient(&rect);
    // The editor is a little taller than its cell: a height of 18 becomes 21.
    rect.bottom += kEditorExtraHeight;
    CWnd* control = GetDlgItem(id);
    QWidget* widget = control != nullptr ? control->HandleWidget() : nullptr;
    if (widget == nullptr || !(IsEditId(id) || IsComboId(id) || IsSpinId(id) || IsContainerId(id)))
        return;
    widget->setGeometry(QRect(rect));
    widget->show();
    widget->raise();
    widget->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit != nullptr && IsEditId(id))
        edit->selectAll();
    if (!IsContainerId(id))
        widget->update();
}

void CEMFPrevNextDialog::EndCellEdit(CListBox* list, int id, int row)
{
    if (list == nullptr)
        return;
    const CString text = GetCellText(row);
    // The text was fetched first; deleting and inserting at the same index leaves the rows below
    // with their old numbers.
    list->DeleteString(row);
    list->InsertString(row, text);
    if (auto* scrolling = dynamic_cast<CScrollListBox*>(list))
        scrolling->SetEditorRect(CRect());
    CWnd* control = GetDlgItem(id);
    QWidget* widget = control != nullptr ? control->HandleWidget() : nullptr;
    if (widget != nullptr && (IsEditId(id) || IsComboId(id) || IsSpinId(id) || IsContainerId(id)))
        widget->hide();
}

// Works on the selected row, not on the row under the cursor. With byPoint the column comes from
// the mouse position, otherwise from the caller. rect comes back in the dialog's client
// coordinates; a null list gives -1 and leaves column and rect alone.
int CEMFPrevNextDialog::HitTestColumn(CListBox* list, const int* tabStops, int& column, CRect& rect, bool byPoint)
{
    if (list == nullptr)
        return -1;
    CRect row;
    list->GetItemRect(list->GetCurSel(), &row);
    // The item rectangle holds its right and bottom edges.
    row.right += 1;
    row.bottom += 1;
    // Stops are offsets from the row's left edge, and n stops make n + 1 columns. With the row at
    // 10 and stops 50 and 120, the columns start at 10, 60 and 130, the last running to the row's
    // right edge. Without stops the whole row is column 0.
    const int stops = tabStops != nullptr ? list->GetTabStopCount() : 0;
    const auto columnRect = [&](int j) {
        const int left = j == 0 ? row.left : row.left + tabStops[j - 1];
        const int right = j < stops ? row.left + tabStops[j] : row.right;
        return CRect(left, row.top, right, row.bottom);
    };
    if (byPoint) {
        const QPoint global = QCursor::pos();
        CPoint cursor(global.x(), global.y());
        list->ScreenToClient(&cursor);
        // A cursor outside every column, such as above the row, counts as the last one.
        column = stops;
        for (int j = 0; j <= stops; ++j) {
            if (columnRect(j).PtInRect(cursor)) {
                column = j;
                break;
            }
        }
    }
    // The clamp guards the tabStops index for a column given by the caller; the returned column is
    // not clamped.
    rect = columnRect(std::clamp(column, 0, stops));
    list->ClientToScreen(&rect);
    ScreenToClient(&rect);
    return column;
}

} // namespace jx
