/*
 * Offers two radio buttons about an existing file and hands the choice back as a number. The form
 * class builds the widgets and tags them with control numbers. OnInitDialog puts the file's name
 * into the first button's text, and DoDataExchange carries the path and the choice between members
 * and controls. The caller sets path before the dialog opens and reads choice after it is
 * accepted; the deleting itself is not done here.
 */
#include "CPdfToTiffFileExistDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtUI.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jx {

namespace {

class PdfToTiffFileExistForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CPdfToTiffFileExistDlg", text); };
        widget->setObjectName(QStringLiteral("CPdfToTiffFileExistDlg"));
        // The dialog opens at no less than its form's size: long paths get room.
        widget->resize(388, 178);
        widget->setMinimumSize(388, 178);
        widget->setWindowTitle(tr("PDF to Tiff conversion"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* exists = new QLabel(tr("File already exists:"), widget);
        exists->setObjectName(QStringLiteral("static0"));
        grid->addWidget(exists, 0, 0);

        auto* path = new QLineEdit(widget);
        path->setObjectName(QStringLiteral("edit1"));
        path->setReadOnly(true);
        SetControlID(path, CPdfToTiffFileExistDlg::kPathId, kKindEdit);
        grid->addWidget(path, 1, 0);

        auto* previous = new QLabel(tr("It seems to be previously converted version of this pdf."), widget);
        previous->setObjectName(QStringLiteral("static1"));
        grid->addWidget(previous, 2, 0);

        auto* group = new QButtonGroup(widget);
        group->setObjectName(QStringLiteral("buttonGroup"));
        auto* convert = new JXQtRadioButtonG(tr("Delete this file and convert PDF again."), widget);
        convert->setObjectName(QStringLiteral("radio1"));
        // The group kind goes to the first button alone. DDX_Radio is given this button's number,
        // and the choice is the index counted from it.
        SetControlID(convert, CPdfToTiffFileExistDlg::kDeleteId, kKindGroupRadioButton);
        auto* use = new QRadioButton(tr("Don't convert PDF, just use this file."), widget);
        use->setObjectName(QStringLiteral("radio2"));
        // Agrees with the default of choice, so form and member say the same even before the first
        // exchange.
        use->setChecked(true);
        SetControlID(use, CPdfToTiffFileExistDlg::kUseId, kKindRadioButton);
        // The group ids 0 and 1 equal the buttons' positions and the Choice values; reordering the
        // buttons means changing the enum as well.
        group->addButton(convert, CPdfToTiffFileExistDlg::kDeleteAndConvert);
        group->addButton(use, CPdfToTiffFileExistDlg::kUseFile);
        grid->addWidget(convert, 3, 0);
        grid->addWidget(use, 4, 0);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 5, 0);
        QMetaObject::connectSlotsByName(widget);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CPdfToTiffFileExistDlg, CDialog)

CPdfToTiffFileExistDlg::CPdfToTiffFileExistDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The lambda keeps this and reads the parent only when it runs; a missing owner gives a dialog
    // without a parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new PdfToTiffFileExistForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

BOOL CPdfToTiffFileExistDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    // The choice that deletes says which file goes.
    const QString name = QFileInfo(QString::fromUtf8(static_cast<const char*>(path))).fileName();
    QWidget* form = HandleWidget();
    // The lookup goes by the object name given in SetupForm. If that name changes, the lookup
    // gives null and the button silently keeps its general text.
    auto* convert = form != nullptr ? form->findChild<QRadioButton*>(QStringLiteral("radio1")) : nullptr;
    // An empty path has no file name, so the general text stays. With /scans/a.tif the button
    // reads: Delete "a.tif" and convert PDF again.
    if (convert != nullptr && !name.isEmpty())
        convert->setText(
            QCoreApplication::translate("CPdfToTiffFileExistDlg", "Delete \"%1\" and convert PDF again.").arg(name));
    return result;
}

void CPdfToTiffFileExistDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kPathId, path);
    DDX_Radio(pDX, kDeleteId, choice);
}

} // namespace jx
