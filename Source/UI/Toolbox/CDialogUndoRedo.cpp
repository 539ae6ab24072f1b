/*
 * Shows the names of the steps that can be undone or redone, and performs as many of them as the
 * pointer has passed over. ShowFor fills the list, places the popup and shows it. Pointer moves
 * reach OnMouseMove, which hands those in the list's column to the list, while the list's own
 * reports come back through the same method to set the label. OnOK takes the step count from the
 * list's hover row; OnActivate cancels instead. m_nCommand picks undo or redo, and m_bEnding keeps
 * the two ways of closing apart.
 */
#include "CDialogUndoRedo.h"

#include "AfxState.h"
#include "CDataExchange.h"
#include "CFrameWnd.h"
#include "CMelvane4Doc.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtAutoSizeWidgets.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Controls/LambdaEventFilter.h"
#include "Document/CView.h"
#include "Operations/COperationHistory.h"
#include "ScoreContext/CScoreLayout.h"
#include "TextTable.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace jx {

namespace {

// The activation state that the deactivation filter passes on, and the only one OnActivate acts
// on.
constexpr UINT kUndoListInactive = 0;

// Gives the list and the label the control ids by which DDX_Control and SetDlgItemText find them
// later.
class UndoRedoForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CDialogUndoRedo", text); };
        widget->setObjectName(QStringLiteral("CDialogUndoRedo"));
        widget->resize(282, 193);
        widget->setWindowTitle(tr("Dialog"));
        auto* column = new QVBoxLayout(widget);
        column->setObjectName(QStringLiteral("verticalLayout"));
        column->setContentsMargins(0, 0, 0, 6);
        auto* list = new JXQtAutoSizeListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        list->SetMaximumRows(8);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setVerticalStretch(1);
        list->setSizePolicy(policy);
        list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        column->addWidget(list);
        SetControlID(list, CDialogUndoRedo::kListId, kKindListBox);
        auto* label = new QLabel(tr("Undo 1 action"), widget);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        SetControlID(label, CDialogUndoRedo::kLabelId, kKindStatic);
    }
};

// Null while the list is not bound to a QListWidget, so callers check the result.
QListWidget* UndoRedoListWidget(const CMenuListBox& list) { return qobject_cast<QListWidget*>(list.HandleWidget()); }

} // namespace

IMPLEMENT_DYNAMIC(CDialogUndoRedo, CDialog)

CDialogUndoRedo::CDialogUndoRedo(CWnd* parent) : CDialog(kTemplateId, parent), m_nCommand(kIdEditUndo)
{
    m_list.m_pOwnerDialog = this;
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* dialog = new JXQtDialog(new UndoRedoForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        // A drop-down: a popup without a frame that follows the pointer.
        dialog->setWindowFlags((dialog->windowFlags() & ~Qt::Dialog) | Qt::Popup | Qt::FramelessWindowHint);
        // Without tracking, Qt sends moves only while a mouse button is held down.
        dialog->setMouseTracking(true);
        return dialog;
    });
}

CDialogUndoRedo::~CDialogUndoRedo() = default;

void CDialogUndoRedo::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds the list once; a later exchange finds the widget attached and leaves it alone.
    if (m_list.HandleWidget() == nullptr)
        DDX_Control(pDX, kListId, m_list);
}

BOOL CDialogUndoRedo::OnInitDialog()
{
    CDialog::OnInitDialog();
    FilterQtEvents({QEvent::MouseMove});
    // Moves over the list reach the popup in its own coordinates; the list
    // keeps them too.
    if (QListWidget* list = UndoRedoListWidget(m_list)) {
        QWidget* popup = m_pWindowWidget;
        auto* forward = new LambdaEventFilter(list);
        forward->AddHandler(QEvent::MouseMove, [this, popup](QObject* object, QEvent* event) {
            const QPoint at = static_cast<QWidget*>(object)->mapTo(
                popup, static_cast<QMouseEvent*>(event)->position().toPoint());
            OnMouseMove(0, CPoint(at.x(), at.y()));
            return false;
        });
        list->setMouseTracking(true);
        // A QListWidget gets its mouse events through its viewport, so the viewport needs both the
        // tracking and the filter.
        list->viewport()->setMouseTracking(true);
        list->viewport()->installEventFilter(forward);
        m_list.RouteMouseButtons();
    }
    auto* activation = new LambdaEventFilter(m_pWindowWidget);
    activation->AddHandler(QEvent::WindowDeactivate, [this](QObject*, QEvent*) {
        OnActivate(kUndoListInactive, nullptr, FALSE);
        return false;
    });
    m_pWindowWidget->installEventFilter(activation);
    return TRUE;
}

void CDialogUndoRedo::OnMouseMove(UINT flags, CPoint point)
{
    // Anything but redo counts as undo.
    const bool undo = m_nCommand != kIdEditRedo;
    QListWidget* list = UndoRedoListWidget(m_list);
    const QRect area = list != nullptr ? list->geometry() : QRect();
    // The list's reports lie left of it or in the corner of the popup; a
    // move in the list's column, over it or above it, goes to the list.
    const bool report = point.x == -1 || (point.x == 0 && point.y == 0 && flags == 0);
    // A move below the list, over the label, fits no branch, so highlight and label stay as they
    // were.
    if (!report && list != nullptr && point.x >= area.left() && point.x <= area.right() &&
        point.y <= area.bottom()) {
        const QPoint inList = list->viewport()->mapFrom(m_pWindowWidget, QPoint(point.x, point.y));
        m_list.OnMouseMove(flags, CPoint(inList.x(), inList.y()));
        list->viewport()->update();
    } else if (point.x == -1) {
        // The report's y is the row counted from 0: y = 0 takes the singular text, y = 2 gives
        // "Undo 3 actions".
        CString text;
        if (point.y == 0)
            text = GetTextTableEntry(undo ? kIdsUndoOne : kIdsRedoOne);
        else
            text.Format(undo ? kIdsUndoCount : kIdsRedoCount, point.y + 1);
        SetDlgItemText(kLabelId, text);
    } else if (report) {
        SetDlgItemText(kLabelId, "");
    }
    Default();
}

void CDialogUndoRedo::OnOK()
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main != nullptr ? main->GetActiveFrame() : nullptr;
    CView* view = frame != nullptr ? frame->GetActiveView() : nullptr;
    auto* document = view != nullptr ? dynamic_cast<CMelvane4Doc*>(view->GetDocument()) : nullptr;
    // The hover row counts from 0, so row 2 means three steps. A row of -1 gives 0: nothing is
    // undone, but the popup still closes.
    const int steps = m_list.m_nHoverRow + 1;
    if (document != nullptr && steps > 0) {
        COperationHistory& history = document->GetHistory();
        // Stops at the first step that fails; the steps done before it stay done.
        for (int k = 0; k < steps; ++k)
            if (!(m_nCommand == kIdEditRedo ? history.Redo() : history.Undo()))
                break;
        // The second pass places what the first one's line breaks moved.
        if (CScoreLayout* layout = document->GetLayout()) {
            layout->RelayoutAll();
            layout->RelayoutAll();
        }
        // No view is named as the sender, so the active view is updated as well.
        document->UpdateAllViews(nullptr);
    }
    ReleaseCapture();
    // Closing the popup can deactivate it. The flag makes OnActivate return then, so that IDOK is
    // not followed by a second EndDialog with IDCANCEL.
    m_bEnding = true;
    EndDialog(IDOK);
    m_bEnding = false;
}

void CDialogUndoRedo::OnActivate(UINT state, CWnd* /*other*/, BOOL /*minimized*/)
{
    // The popup stays in existence while hidden, so a deactivation that arrives then must not end
    // it again.
    if (state != kUndoListInactive || m_bEnding || !IsWindowVisible())
        return;
    ReleaseCapture();
    EndDialog(IDCANCEL);
}

// Needs the popup's window to exist already, because it writes to the list and the label. A null
// document fails the cast and gives false before anything is changed.
bool CDialogUndoRedo::ShowFor(UINT command, CDocument* document, const CRect& button)
{
    auto* score = dynamic_cast<CMelvane4Doc*>(document);
    if (score == nullptr || (command != kIdEditUndo && command != kIdEditRedo))
        return false;
    const COperationHistory& history = score->GetHistory();
    const int count = command == kIdEditUndo ? history.GetUndoCount() : history.GetRedoCount();
    m_list.ResetContent();
    for (const CString& name : history.GetStepNames(command))
        m_list.AddString(name);
    m_nCommand = command;
    SetDlgItemText(kLabelId, "");
    // Comes after the list is filled, since GetRowHeight measures row 0.
    PlaceBelow(button, count);
    ShowWindow(SW_SHOW);
    return true;
}

// Tries the list's own item height, then the delegate's size hint, then the font height. An empty
// list has no row 0 and its hint is -1, which leads to the font. Gives 0 without a list widget.
int CDialogUndoRedo::GetRowHeight()
{
    QListWidget* list = UndoRedoListWidget(m_list);
    if (list == nullptr)
        return 0;
    // A hidden list has not laid its rows out yet: ask the delegate.
    int height = m_list.GetItemHeight(0);
    if (height <= 0)
        height = list->sizeHintForRow(0);
    if (height <= 0)
        height = list->fontMetrics().height();
    return height;
}

void CDialogUndoRedo::PlaceBelow(const CRect& button, int count)
{
    // With 4 steps and rows 17 high, 5 rows give 17 * 5 + 19 = 104; 40 steps are held to 31 rows.
    const int rows = std::min(count + 1, kMaxVisibleRows);
    MoveWindow(button.left, button.bottom, kWidth, GetRowHeight() * rows + kLabelHeight);
    Invalidate();
}

} // namespace jx
