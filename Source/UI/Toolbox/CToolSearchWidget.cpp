/*
 * Runs the tool search field: the typed text filters a completer's list, and choosing an entry
 * triggers its command. Nothing is searched until SetModel has been called, which makes the
 * completer and connects the field and the pop-up to this object. Text changes and focus gains
 * both lead to UpdateCompletion; a choice leads to OnCompleterActivated, which reads the command
 * from the chosen row. The event filter also watches the pop-up, so that a press outside it can
 * pass the focus on.
 */
#include "CToolSearchWidget.h"

#include "CToolSearchModel.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtUI.h"
#include "JXQtActionItemDelegate.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace jx {

namespace {

constexpr QSize kSearchPopupCell(40, 40);

class ToolSearchForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CToolSearchWidget"));
        widget->resize(385, 26);
        widget->setWindowTitle(QStringLiteral("Form"));
        auto* layout = new QVBoxLayout(widget);
        layout->setObjectName(QStringLiteral("verticalLayout"));
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* edit = new QLineEdit(widget);
        edit->setObjectName(QStringLiteral("lineEdit"));
        edit->setClearButtonEnabled(true);
        edit->setPlaceholderText(QCoreApplication::translate("CToolSearchWidget", "Tool Search"));
        layout->addWidget(edit);
    }
};

} // namespace

CToolSearchWidget::CToolSearchWidget(QWidget* parent) : QWidget(parent), JXQtFormWidgetBase(new ToolSearchForm, this)
{
    m_lineEdit = findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    // Setting the focus on this widget sends it to the field.
    setFocusProxy(m_lineEdit);
}

void CToolSearchWidget::SetModel(QAbstractItemModel* model)
{
    // A later call only exchanges the model. Connecting again would run every handler twice.
    if (m_completer != nullptr) {
        m_completer->setModel(model);
        return;
    }
    m_completer = new QCompleter(model, this);
    // The text may stand anywhere in the translated key, in either case: "EST" finds "rest". The
    // match is on kKeyRole, not on the name shown.
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionRole(CToolSearchModel::kKeyRole);
    // Uses setWidget rather than the field's own setCompleter, so the completer does not write the
    // chosen entry into the field. In return UpdateCompletion must set the prefix and open the
    // list itself.
    m_completer->setWidget(m_lineEdit);
    if (auto* list = qobject_cast<QListView*>(m_completer->popup())) {
        list->setGridSize(kSearchPopupCell);
        list->setIconSize(kSearchPopupCell);
        list->setItemDelegate(new JXQtActionItemDelegate(list));
        list->setUniformItemSizes(true);
    }
    connect(m_lineEdit, &QLineEdit::textChanged, this, [this] { UpdateCompletion(); });
    // The signal also exists with a QString; the index version is needed because the command is
    // read from the row.
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { OnCompleterActivated(index); });
    m_lineEdit->installEventFilter(this);
    m_completer->popup()->installEventFilter(this);
}

QString CToolSearchWidget::GetText() const { return m_lineEdit->text(); }

void CToolSearchWidget::SetText(const QString& text) { m_lineEdit->setText(text); }

void CToolSearchWidget::SelectAll() { m_lineEdit->selectAll(); }

bool CToolSearchWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lineEdit && event->type() == QEvent::FocusIn)
        UpdateCompletion();
    // An open pop-up also receives the presses made outside it, with a position outside its
    // rectangle; those are the ones of interest. The event is still passed on below, so the pop-up
    // can close as usual.
    if (m_completer != nullptr && watched == m_completer->popup() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!m_completer->popup()->rect().contains(press->position().toPoint()))
            FocusWidgetAt(press->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

// A press outside the open pop-up only closes it, and the field would keep
// the focus: the widget of this window that the user pressed on takes it
// instead, as a click without the pop-up gives it, so that the score's own
// keys reach the score.
void CToolSearchWidget::FocusWidgetAt(QPoint globalPoint)
{
    QWidget* top = window();
    QWidget* target = top->childAt(top->mapFromGlobal(globalPoint));
    // Climbs from the innermost child to the nearest one that takes focus by clicking, stopping at
    // the window. StrongFocus includes ClickFocus and so qualifies; TabFocus alone does not.
    while (target != nullptr && !(target->focusPolicy() & Qt::ClickFocus) && !target->isWindow())
        target = target->parentWidget();
    // Does nothing when no widget qualifies, or when the press fell on the search itself, where
    // the field should keep the focus.
    if (target == nullptr || !(target->focusPolicy() & Qt::ClickFocus) || target == this || isAncestorOf(target))
        return;
    // The pop-up closes after the press; the focus moves once it is gone.
    QTimer::singleShot(0, target, [target] { target->setFocus(Qt::MouseFocusReason); });
}

void CToolSearchWidget::UpdateCompletion()
{
    if (m_completer == nullptr)
        return;
    // The prefix is set even while the widget is hidden, but the list opens only when it is
    // visible; SetText on a hidden search therefore shows no pop-up.
    m_completer->setCompletionPrefix(m_lineEdit->text());
    if (!isVisible())
        return;
    m_completer->complete();
    // Enter picks the first match.
    if (m_completer->completionCount() > 0 && m_completer->popup() != nullptr)
        m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(0, 0));
}

void CToolSearchWidget::OnCompleterActivated(const QModelIndex& index)
{
    const QVariant data = index.data(CToolSearchModel::kCommandRole);
    // toInt answers 0 for data that is no number, so the flag is needed to tell this from a real
    // 0.
    bool isNumber = false;
    const int command = data.toInt(&isNumber);
    if (!data.isValid() || data.isNull() || !isNumber)
        return;
    if (JXQtAction* action = JXQtActionManager::Instance()->FindAction(command))
        action->trigger();
    emit Activated();
    // Runs even if no action was found. Once the field has lost the focus, its next focus gain
    // opens the list again.
    m_lineEdit->clearFocus();
}

} // namespace jx
