/*
 * Shows the stored in-use plug-in records as list rows, lets the user edit them and writes them
 * back on OK. The form class builds the controls, and the dialog finds them again by object name
 * to connect buttons and reach the list. The list widget itself is the only working copy: the
 * button handlers change rows, and the option stays as it was until OnOK joins them with ";".
 * Methods that touch rows need the window to exist, since GetList returns null before that.
 */
#include "CVstPlaybackSetupDialog.h"

#include "AfxMessageBox.h"
#include "CVstPluginsManageWidget.h"
#include "CVstPluginsModel.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "VstPluginLists.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>

namespace jx {

namespace {

// Builds the widget tree only; behaviour is attached by the dialog, which looks the controls up by
// the object names given here. Renaming a control therefore means changing the matching lookup as
// well.
class VstPlaybackSetupForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CVstPlaybackSetupDialog", text); };
        widget->setObjectName(QStringLiteral("CVstPlaybackSetupDialog"));
        widget->resize(582, 327);
        widget->setWindowTitle(tr("VST Playback Setup"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        // The list covers rows 0 to 2 and columns 0 to 4, which leaves column 5 for the side
        // buttons and row 3 for the five edit buttons.
        grid->addWidget(list, 0, 0, 3, 5);
        auto* box = new QDialogButtonBox(Qt::Vertical, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        grid->addWidget(box, 0, 5);
        auto* defaults = new QPushButton(tr("Default Plugins"), widget);
        defaults->setObjectName(QStringLiteral("btnDefaultPlugins"));
        grid->addWidget(defaults, 1, 5);
        // The expanding spacer takes the spare height of column 5, so OK, Cancel and the defaults
        // button stay together at the top.
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 5);
        const char* const kButtons[][2] = {{"btnAdd", "Add"},
                                           {"btnChange", "Change"},
                                           {"btnMoveUp", "Move up"},
                                           {"btnMoveDown", "Move down"},
                                           {"btnRemove", "Remove"}};
        int column = 0;
        for (const auto& [name, text] : kButtons) {
            auto* button = new QPushButton(tr(text), widget);
            button->setObjectName(QLatin1String(name));
            grid->addWidget(button, 3, column++);
        }
    }
};

} // namespace

CVstPlaybackSetupDialog::CVstPlaybackSetupDialog(CWnd* parent) : CDialog(parent)
{
    // The factory makes the form and connects each button to its handler. The dialog is the
    // context object of the connections, so they end with it. The member pointer is copied into
    // the lambda because kActions is gone once the factory returns.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new VstPlaybackSetupForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        const std::pair<const char*, void (CVstPlaybackSetupDialog::*)()> kActions[] = {
            {"btnAdd", &CVstPlaybackSetupDialog::OnAdd},
            {"btnChange", &CVstPlaybackSetupDialog::OnChange},
            {"btnMoveUp", &CVstPlaybackSetupDialog::OnMoveUp},
            {"btnMoveDown", &CVstPlaybackSetupDialog::OnMoveDown},
            {"btnRemove", &CVstPlaybackSetupDialog::OnRemove},
            {"btnDefaultPlugins", &CVstPlaybackSetupDialog::OnDefaultPlugins}};
        for (const auto& [name, action] : kActions)
            QObject::connect(widget->findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this,
                             [this, action = action] { (this->*action)(); });
        return widget;
    });
}

QListWidget* CVstPlaybackSetupDialog::GetList() const
{
    return m_pWindowWidget != nullptr ? m_pWindowWidget->findChild<QListWidget*>(QStringLiteral("listWidget"))
                                      : nullptr;
}

void CVstPlaybackSetupDialog::FillRows(const QString& text)
{
    QListWidget* list = GetList();
    list->clear();
    // Splitting an empty text would yield one empty string and so a blank row; the check keeps the
    // list empty instead.
    if (!text.isEmpty())
        list->addItems(text.split(QLatin1Char(';')));
}

BOOL CVstPlaybackSetupDialog::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    IPropertiesOwner* owner = *GetSettingsApp();
    FillRows(owner != nullptr ? QString::fromUtf8(static_cast<const char*>(owner->GetString(optionVstPluginsInUse))) : QString());
    return result;
}

void CVstPlaybackSetupDialog::OnOK()
{
    QListWidget* list = GetList();
    // Rows are joined in their displayed order, so moving a row changes the stored order; an empty
    // list stores an empty text. This happens before the base call, which ends the dialog.
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    if (IPropertiesOwner* owner = *GetSettingsApp())
        owner->SetString(optionVstPluginsInUse, CString(rows.join(QLatin1Char(';')).toUtf8().constData()));
    CDialog::OnOK();
}

// Tests the library by adding it to a scratch model, then builds the same name|path|flags text
// that the model's own ToString writes, with the in-use bit set. The scratch model is not saved
// here, so the option is untouched.
QString CVstPlaybackSetupDialog::RecordForLibrary(const QString& path)
{
    // The in-use list reads only full records: a bare path would never load.
    CVstPluginsModel tested(optionVstPluginsInUse);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool added = AddPluginFromFile(tested, path.toStdString());
    // The normal cursor returns before the message box can appear.
    QApplication::restoreOverrideCursor();
    if (!added) {
        AfxMessageBox(QCoreApplication::translate("CVstPluginsManageWidget",
                                                  "Your selection wasn\u2019t added. Only valid VST instrument "
                                                  "plug-ins are accepted.")
                          .toUtf8()
                          .constData());
        return {};
    }
    const CNativePluginsModel::Plugin* plugin = tested.GetAt(0);
    return QString::fromStdString(plugin->name + '|' + path.toStdString() + '|' +
                                  std::to_string(plugin->flags | CNativePluginsModel::Plugin::kInUse));
}

void CVstPlaybackSetupDialog::OnAdd()
{
    const QString path = AskForPluginLibrary();
    if (path.isEmpty())
        return;
    const QString record = RecordForLibrary(path);
    if (!record.isEmpty())
        GetList()->addItem(record);
}

// Replaces the text of the selected row in place, so its position in the order is kept. No
// selection, a cancelled dialog or a refused library leaves the row as it was.
void CVstPlaybackSetupDialog::OnChange()
{
    QListWidget* list = GetList();
    QListWidgetItem* current = list->currentItem();
    if (current == nullptr)
        return;
    const QString path = AskForPluginLibrary();
    if (path.isEmpty())
        return;
    const QString record = RecordForLibrary(path);
    if (!record.isEmpty())
        current->setText(record);
}

void CVstPlaybackSetupDialog::OnMoveUp()
{
    QListWidget* list = GetList();
    const int row = list->currentRow();
    // The current row is -1 without a selection, so this one test covers both that case and the
    // top row.
    if (row <= 0)
        return;
    list->insertItem(row - 1, list->takeItem(row));
    // Selecting the moved row again lets repeated clicks carry the same record further.
    list->setCurrentRow(row - 1);
}

void CVstPlaybackSetupDialog::OnMoveDown()
{
    QListWidget* list = GetList();
    const int row = list->currentRow();
    if (row < 0 || row >= list->count() - 1)
        return;
    // Taking the item shifts the later rows up by one, so inserting at row + 1 lands behind the
    // former neighbour: with A, B, C and row 0, the list becomes B, C and then B, A, C.
    list->insertItem(row + 1, list->takeItem(row));
    list->setCurrentRow(row + 1);
}

void CVstPlaybackSetupDialog::OnRemove()
{
    QListWidget* list = GetList();
    // takeItem hands ownership of the item to the caller, so it has to be deleted here.
    if (list->currentRow() >= 0)
        delete list->takeItem(list->currentRow());
}

// Takes the second list of the computed pair, the in-use one; the replaced rows reach the option
// only through OK.
void CVstPlaybackSetupDialog::OnDefaultPlugins() { FillRows(QString::fromStdString(ComputeDefaultPluginLists().second)); }

} // namespace jx
