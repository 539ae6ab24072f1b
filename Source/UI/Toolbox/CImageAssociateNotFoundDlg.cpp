/*
 * Asks what to do about missing page images and carries out the answer. The form's radio buttons
 * have the Choice values as their ids, so OnOK can copy the checked id straight into m_nChoice,
 * which GetChoice hands back once the modal run is over. RunImageAssociateNotFound then acts on
 * it: a search through the score's parts with a warning if it fails, a command sent to the main
 * window, or nothing.
 */
#include "CImageAssociateNotFoundDlg.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CMelvane4Doc.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Threads/CMacProgressThread.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jx {

namespace {

// Indexed by the Choice values, so the order must stay search, open, ignore, as must that of the
// texts in SetupForm.
constexpr const char* kImageChoiceNames[] = {"radioButtonSearch", "radioButtonOpen", "radioButtonIgnore"};

class ImageAssociateNotFoundForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("CImageAssociateNotFoundDlg", text);
        };
        widget->setObjectName(QStringLiteral("CImageAssociateNotFoundDlg"));
        widget->resize(504, 290);
        widget->setWindowTitle(tr("Associated Image File"));
        auto* column = new QVBoxLayout(widget);
        column->setObjectName(QStringLiteral("verticalLayout"));
        auto* label = new QLabel(tr("The TIF image associated with this file was not found in its original location."),
                                 widget);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        column->addWidget(label);
        auto* group = new QButtonGroup(widget);
        group->setObjectName(QStringLiteral("buttonGroup"));
        const QString texts[] = {tr("Search my computer for missing .TIF file"),
                                 tr("Open \"View > Associate Image Files\""),
                                 tr("Ignore the .TIF image. Open just the LNF file")};
        for (int k = 0; k < 3; ++k) {
            auto* radio = new QRadioButton(texts[k], widget);
            radio->setObjectName(QLatin1String(kImageChoiceNames[k]));
            // The id k is what checkedId returns in OnOK: 0 for search, 1 for the association
            // view, 2 for ignore.
            group->addButton(radio, k);
            column->addWidget(radio);
        }
        // Matches the starting value of m_nChoice, so the form and the stored choice agree before
        // any click.
        group->button(CImageAssociateNotFoundDlg::choiceIgnore)->setChecked(true);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        column->addWidget(box);
    }
};

// Looks for every part's missing images in the home folder; false when one
// stays missing or the search was cancelled.
bool SearchMissingImages(CScore& score)
{
    // The lambda holds the score by reference, so the score must outlive Execute, which is called
    // before this function returns.
    CMacProgressThread runner(
        [&score](CProgressInterface* progress) {
            progress->SetText(CString(
                QCoreApplication::translate("CImageAssociateNotFoundDlg", "Searching associated image files")));
            bool found = true;
            // FindMissing stands left of the &&, so a part is still searched after an earlier one
            // has failed. With three parts of which the second fails, found goes true, false,
            // false, yet the third is searched too. Only cancelling ends the loop early. A score
            // without parts counts as found.
            for (std::size_t k = 0; k < score.GetPartCount() && !progress->IsCancelled(); ++k)
                found = score.GetPart(k)->PageImages().FindMissing(progress) != FALSE && found;
            return found && !progress->IsCancelled();
        },
        1);
    return runner.Execute() != 0;
}

} // namespace

IMPLEMENT_DYNAMIC(CImageAssociateNotFoundDlg, CDialog)

CImageAssociateNotFoundDlg::CImageAssociateNotFoundDlg(CWnd* parent) : CDialog(parent)
{
    // The parent is looked up when the factory is called, not here; without an owner the dialog
    // gets no parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new ImageAssociateNotFoundForm, owner != nullptr ? owner->HandleWidget() : nullptr,
                              this);
    });
}

void CImageAssociateNotFoundDlg::OnOK()
{
    // Read before CDialog::OnOK, while the form's widgets are still there to be asked. A missing
    // group and a group with nothing checked both give -1, which the range test rejects, so
    // m_nChoice keeps its value.
    auto* group = m_pWindowWidget->findChild<QButtonGroup*>(QStringLiteral("buttonGroup"));
    const int checked = group != nullptr ? group->checkedId() : -1;
    if (checked >= choiceSearch && checked <= choiceIgnore)
        m_nChoice = checked;
    CDialog::OnOK();
}

void RunImageAssociateNotFound(CMelvane4Doc& document)
{
    CWnd* main = AfxGetMainWnd();
    CImageAssociateNotFoundDlg dialog(main);
    if (dialog.DoModal() != IDOK)
        return;
    switch (dialog.GetChoice()) {
    case CImageAssociateNotFoundDlg::choiceSearch:
        // Without a score neither the search nor the warning runs, because the null test comes
        // first.
        if (document.GetScore() != nullptr && !SearchMissingImages(*document.GetScore()))
            AfxMessageBox(CString(QCoreApplication::translate(
                              "CImageAssociateNotFoundDlg",
                              "Searching failed.\nThe TIF image associated with this file was not found in home "
                              "directory.\nYou may reconnect TIF/LNF files here: VIEW > Associate Image Files.")),
                          MB_OK | MB_ICONEXCLAMATION);
        break;
    case CImageAssociateNotFoundDlg::choiceOpenAssociation:
        // Posted: the score's view does not exist until the opening ends.
        if (main != nullptr)
            main->SendMessage(WM_COMMAND, CImageAssociateNotFoundDlg::kAssociateCommand);
        break;
    default:
        break;
    }
}

} // namespace jx
