/*
 * Lets the user edit the SoundFont library as a Qt list. The form creates the widgets under fixed
 * object names, and the dialog finds them again by those names to connect the buttons and reach
 * the list. Each row shows a file name and carries the full text of its entry as user data. While
 * the dialog is open the list widget holds the pending edits, and OnOK rebuilds m_library from its
 * rows.
 */
#include "CFluidSynthSoundfontsLibraryDlg.h"

#include "CFluidSynthPlaybackSetupWidget.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtFileDialog.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>

namespace jx {

namespace {

// Builds the dialog's contents. The object names are the link to the dialog class, which looks up
// the list and the three buttons by them, so a name must change in both places.
class SoundfontsLibraryForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("CFluidSynthSoundfontsLibraryDlg", text);
        };
        widget->setObjectName(QStringLiteral("CFluidSynthSoundfontsLibraryDlg"));
        widget->resize(442, 262);
        widget->setWindowTitle(tr("Soundfonts Library"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidgetSoundfonts"));
        // The list spans rows 0 to 3 of column 0. The buttons take rows 0 to 2 of column 1 and the
        // stretching spacer row 3, which keeps them at the top; the button box lies below both
        // columns in row 4.
        grid->addWidget(list, 0, 0, 4, 1);
        const char* const kButtons[][2] = {
            {"btnAddSoundfont", "Add"}, {"btnRemoveSoundfont", "Remove"}, {"btnDefault", "Reset"}};
        int row = 0;
        for (const auto& [name, text] : kButtons) {
            auto* button = new QPushButton(tr(text), widget);
            button->setObjectName(QLatin1String(name));
            grid->addWidget(button, row++, 1);
        }
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
        auto* box = new QDialogButtonBox(Qt::Horizontal, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        grid->addWidget(box, 4, 0, 1, 2);
    }
};

} // namespace

CFluidSynthSoundfontsLibraryDlg::CFluidSynthSoundfontsLibraryDlg(CWnd* parent)
    : CDialog(parent), m_library(kSoundfontLibrary)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget =
            new JXQtDialog(new SoundfontsLibraryForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        const std::pair<const char*, void (CFluidSynthSoundfontsLibraryDlg::*)()> kActions[] = {
            {"btnAddSoundfont", &CFluidSynthSoundfontsLibraryDlg::OnAddSoundfont},
            {"btnRemoveSoundfont", &CFluidSynthSoundfontsLibraryDlg::OnRemoveSoundfont},
            {"btnDefault", &CFluidSynthSoundfontsLibraryDlg::OnReset}};
        // The init-capture copies the member pointer, because the handler runs long after this
        // loop's variables are gone.
        for (const auto& [name, action] : kActions)
            QObject::connect(widget->findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this,
                             [this, action = action] { (this->*action)(); });
        return widget;
    });
}

// Null as long as there is no window widget, so the handlers below, which use the result
// unchecked, may run only while the dialog exists.
QListWidget* CFluidSynthSoundfontsLibraryDlg::GetList() const
{
    return m_pWindowWidget != nullptr
               ? m_pWindowWidget->findChild<QListWidget*>(QStringLiteral("listWidgetSoundfonts"))
               : nullptr;
}

BOOL CFluidSynthSoundfontsLibraryDlg::OnInitDialog()
{
    // The base call goes first: the list can be found only once the window widget exists.
    const BOOL result = CDialog::OnInitDialog();
    FillSoundfontList(GetList(), m_library);
    return result;
}

void CFluidSynthSoundfontsLibraryDlg::OnAddSoundfont()
{
    const QString path = JXQtFileDialog::GetOpenFileName(JXQtFileDialog::kSoundfont, JXQtFileDialog::kSoundfont,
                                                         QString());
    if (path.isEmpty())
        return;
    auto* item = new QListWidgetItem(QFileInfo(path).fileName(), GetList());
    // OnOK reads the path back from the user role, not from the visible text, so a row without it
    // would be saved as an empty entry.
    item->setData(Qt::UserRole, path);
    item->setToolTip(path);
}

void CFluidSynthSoundfontsLibraryDlg::OnRemoveSoundfont()
{
    QListWidget* list = GetList();
    // takeItem gives up the list's ownership of the row, so the row must be deleted here.
    if (list->currentItem() != nullptr)
        delete list->takeItem(list->currentRow());
}

void CFluidSynthSoundfontsLibraryDlg::OnReset()
{
    // The reset is saved before the list is refilled, so a later Cancel does not bring the old
    // library back.
    m_library.ResetToDefaults();
    m_library.Save();
    FillSoundfontList(GetList(), m_library);
}

void CFluidSynthSoundfontsLibraryDlg::OnOK()
{
    QListWidget* list = GetList();
    // The row order becomes the library order. Add may shorten an entry: a path ending in
    // "/FluidR3_GM.sf2" is stored as "FluidR3_GM.sf2".
    m_library.Clear();
    for (int row = 0; row < list->count(); ++row)
        m_library.Add(list->item(row)->data(Qt::UserRole).toString().toStdString());
    m_library.Save();
    CDialog::OnOK();
}

} // namespace jx
