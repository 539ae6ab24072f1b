/*
 * Shows a modal list of the scanners the device manager knows and stores the user's choice as the
 * selected device. Opening the dialog fills the list from the manager's present data and, when
 * that data is stale, also asks for a new list. The manager's deviceListRefreshed signal then
 * refills the rows. A timer animates the status line while the refresh runs. OK only stores the
 * choice; nothing here connects to the scanner.
 */
#include "CScanSelectSourceDlg.h"

#include "CScannerDeviceManager.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace jx {

namespace {

// Builds the widgets in code. The object names are the keys by which the dialog's methods find the
// list, label and button again, so a rename here must be repeated there.
class ScanSelectSourceForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        // The form's texts are translated in this context, but the status texts set later use the
        // "QObject" context, so a translation must be filed under the matching one.
        const auto tr = [](const char* text) { return QCoreApplication::translate("CScanSelectSourceDlg", text); };
        widget->setObjectName(QStringLiteral("CScanSelectSourceDlg"));
        widget->resize(406, 258);
        widget->setWindowTitle(tr("Select Source"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        grid->addWidget(list, 0, 0, 1, 2);

        auto* status = new QLabel(widget);
        status->setObjectName(QStringLiteral("status"));
        grid->addWidget(status, 1, 0, 1, 2);

        auto* refresh = new QPushButton(tr("Refresh"), widget);
        refresh->setObjectName(QStringLiteral("btnRefresh"));
        grid->addWidget(refresh, 2, 0, 1, 1);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 2, 1, 1, 1);
        QMetaObject::connectSlotsByName(widget);
    }
};

QString SelectSourceText(const char* text) { return QCoreApplication::translate("QObject", text); }

} // namespace

// Returns the text with its trailing dots advanced one step; a text that is empty or doesn't end
// in a dot comes back unchanged. With a cycle of 4, one dot becomes two, two become three, and
// three give 4 % 4 = 0, which is raised to one.
CString AnimateEllipsis(const CString& text, int cycle)
{
    if (text.IsEmpty() || text[text.GetLength() - 1] != '.')
        return text;
    const QString whole = QString(text);
    const int dots = static_cast<int>(whole.count(QLatin1Char('.')));
    QString animated = whole;
    // Dots are counted and removed throughout the text, not just at its end, so a dot inside a
    // sentence would move to the end.
    animated.remove(QLatin1Char('.'));
    int count = cycle > 0 ? (dots + 1) % cycle : 0;
    if (count <= 1)
        count = 1;
    animated += QString(count, QLatin1Char('.'));
    return CString(animated);
}

IMPLEMENT_DYNAMIC(CScanSelectSourceDlg, CDialog)

BEGIN_MESSAGE_MAP(CScanSelectSourceDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CScanSelectSourceDlg::CScanSelectSourceDlg(CWnd* pParentWnd, CScannerDeviceManager* manager)
    : CDialog(pParentWnd), m_manager(manager != nullptr ? manager : &CScannerDeviceManager::Instance())
{
    // The factory runs later than the constructor, so the owner is looked up only when the window
    // is made; without an owner the dialog has no parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new ScanSelectSourceForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

BOOL CScanSelectSourceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetTimer(kTimerId, kTimerPeriod);
    // A list delivered after the dialog's window has gone finds nothing to
    // fill; the connections end with the dialog.
    if (CScannerSignals* scanner = m_manager->GetSignals())
        QObject::connect(scanner, &CScannerSignals::deviceListRefreshed, this, [this] {
            QWidget* form = HandleWidget();
            if (form == nullptr)
                return;
            FillList();
            form->findChild<QLabel*>(QStringLiteral("status"))->setText(SelectSourceText("Device list refreshed"));
            form->findChild<QPushButton*>(QStringLiteral("btnRefresh"))->setEnabled(true);
        });
    QObject::connect(HandleWidget()->findChild<QPushButton*>(QStringLiteral("btnRefresh")), &QPushButton::clicked,
                     this, [this] {
                         if (HandleWidget() != nullptr)
                             Refresh();
                     });
    // The signal is connected before this call, so a list delivered during the call itself is
    // still received.
    if (m_manager->IsDeviceListStale())
        Refresh();
    // Shows the devices already known while a refresh may still be running.
    FillList();
    return TRUE;
}

void CScanSelectSourceDlg::Refresh()
{
    QWidget* form = HandleWidget();
    // The final dot makes the timer animate this text; "Device list refreshed" has none, so the
    // animation stops there. Text and button are set before the request, so that an immediate
    // answer is not overwritten.
    form->findChild<QLabel*>(QStringLiteral("status"))->setText(SelectSourceText("Refreshing device list."));
    form->findChild<QPushButton*>(QStringLiteral("btnRefresh"))->setEnabled(false);
    m_manager->RefreshDeviceList();
}

void CScanSelectSourceDlg::FillList()
{
    auto* list = HandleWidget()->findChild<QListWidget*>(QStringLiteral("listWidget"));
    // Clearing deletes the rows and the user's selection with them; afterwards only the connected
    // device is selected again.
    list->clear();
    const CString connected = m_manager->GetDeviceId();
    QListWidgetItem* selected = nullptr;
    // Devices of one model share their name: such rows add the device's id,
    // so that the user can tell them apart.
    QHash<QString, int> named;
    // Names are counted in a pass of their own because the first row of a shared name must already
    // know that others follow.
    for (const TScannerDevice& device : m_manager->GetDeviceList())
        ++named[QString(device.name)];
    for (const TScannerDevice& device : m_manager->GetDeviceList()) {
        const QString name(device.name);
        // Two devices named "A" with ids "x" and "y" are shown as "A (x)" and "A (y)"; a single
        // "A" stays "A".
        const QString shown = named.value(name) > 1 ? QStringLiteral("%1 (%2)").arg(name, QString(device.id)) : name;
        auto* row = new QListWidgetItem(shown, list);
        // OnOK reads the id and description back from these roles, so it needs no lookup in the
        // manager's list, which may have changed since.
        row->setData(Qt::UserRole, QString(device.id));
        row->setData(Qt::ToolTipRole, QString(device.description));
        if (!connected.IsEmpty() && device.id == connected)
            selected = row;
    }
    if (selected != nullptr)
        selected->setSelected(true);
}

void CScanSelectSourceDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerId) {
        auto* status = HandleWidget()->findChild<QLabel*>(QStringLiteral("status"));
        status->setText(QString(AnimateEllipsis(CString(status->text()), kEllipsisCycle)));
    }
    Default();
}

void CScanSelectSourceDlg::OnOK()
{
    auto* list = HandleWidget()->findChild<QListWidget*>(QStringLiteral("listWidget"));
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    // With nothing selected the first row counts as chosen. An empty list gives null: nothing is
    // stored, yet the dialog still closes with OK.
    QListWidgetItem* row = !chosen.isEmpty() ? chosen.front() : list->item(0);
    if (row != nullptr)
        CScannerDeviceManager::StoreSelectedDevice({CString(row->data(Qt::UserRole).toString()), CString(row->text()),
                                                    CString(row->data(Qt::ToolTipRole).toString())});
    CDialog::OnOK();
}

} // namespace jx
