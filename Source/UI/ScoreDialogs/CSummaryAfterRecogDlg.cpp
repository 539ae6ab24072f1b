/*
 * Reports how many systems were found on how many pages, with the largest and smallest system, and
 * lets the user choose what opens next. The counts are members that must be filled before the
 * dialog is shown, since OnInitDialog turns them into one text and puts it on screen. The buttons
 * for the image editor and the super system end the dialog with codes of their own, which tell the
 * caller the choice; the score button carries IDOK.
 */
#include "CSummaryAfterRecogDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jx {

namespace {

constexpr UINT kSummaryAdvice = 61489;
constexpr UINT kSummarySystems = 63032;
// The "One" texts take the number of parts and a page, the "Many" texts the number of parts and a
// count of systems. All are formatted with two integers, so a replacement text has to accept the
// same two.
constexpr UINT kSummaryLargestOne = 63033;
constexpr UINT kSummaryLargestMany = 63034;
constexpr UINT kSummarySmallestOne = 63035;
constexpr UINT kSummarySmallestMany = 63036;

// The object names of the two extra buttons are needed by the constructor's lambda, and the
// control ids by the data exchange and GetDlgItem.
class SummaryAfterRecogForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CSummaryAfterRecogDlg", text); };
        widget->setObjectName(QStringLiteral("CSummaryAfterRecogDlg"));
        widget->setWindowTitle(tr("System Report"));
        widget->resize(545, 303);
        auto* column = new QVBoxLayout(widget);
        auto* summary = new QLabel(widget);
        summary->setObjectName(QStringLiteral("summaryLabel"));
        SetControlID(summary, CSummaryAfterRecogDlg::kSummaryId, kKindStatic);
        column->addWidget(summary);
        auto* info = new QLabel(widget);
        info->setObjectName(QStringLiteral("infoLabel"));
        info->setWordWrap(true);
        // A copy of the summary's font at nine tenths of its size, so 10 points become 9 and the
        // advice follows whatever font the summary has.
        QFont smaller = summary->font();
        smaller.setPointSizeF(smaller.pointSizeF() * 0.9);
        info->setFont(smaller);
        SetControlID(info, CSummaryAfterRecogDlg::kAdviceId, kKindStatic);
        column->addWidget(info);
        auto* check = new QCheckBox(tr("Do not show System Reports anymore"), widget);
        check->setObjectName(QStringLiteral("checkBox"));
        SetControlID(check, CSummaryAfterRecogDlg::kDoNotShowId, kKindCheckBox);
        column->addWidget(check);
        auto* box = new QDialogButtonBox(Qt::Horizontal, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(true);
        auto* editor = box->addButton(tr("Open Image Editor"), QDialogButtonBox::AcceptRole);
        editor->setObjectName(QStringLiteral("openImageEditorButton"));
        auto* open = box->addButton(tr("Open Melvane file"), QDialogButtonBox::AcceptRole);
        open->setObjectName(QStringLiteral("openFileButton"));
        // Enter opens the score, unless another button has the focus.
        open->setDefault(true);
        SetControlID(open, IDOK, kKindButton);
        auto* super = box->addButton(tr("Open Super System"), QDialogButtonBox::AcceptRole);
        super->setObjectName(QStringLiteral("openSuperSystemButton"));
        SetControlID(super, CSummaryAfterRecogDlg::kSuperSystemId, kKindButton);
        column->addWidget(box);
    }
};

CString SummaryLine(UINT id, int first, int second)
{
    CString line;
    line.Format(id, first, second);
    return line;
}

} // namespace

IMPLEMENT_DYNAMIC(CSummaryAfterRecogDlg, CDialog)

BEGIN_MESSAGE_MAP(CSummaryAfterRecogDlg, CDialog)
    ON_COMMAND(CSummaryAfterRecogDlg::kOpenImageEditor, OnOpenImageEditor)
    ON_BN_CLICKED(CSummaryAfterRecogDlg::kSuperSystemId, OnOpenSuperSystem)
END_MESSAGE_MAP()

CSummaryAfterRecogDlg::CSummaryAfterRecogDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // Loaded here because this text does not depend on the counts; the summary has to wait for
    // OnInitDialog.
    m_strAdvice.LoadString(kSummaryAdvice);
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget =
            new JXQtDialog(new SummaryAfterRecogForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        SetSizing(kSizingFixed, kSizingFixed);
        // Found by the name given in SetupForm. After a renaming there the test fails quietly and
        // this connection is not made.
        if (auto* editor = widget->findChild<QPushButton*>(QStringLiteral("openImageEditorButton")))
            QObject::connect(editor, &QPushButton::clicked, this, [this] { OnOpenImageEditor(); });
        if (auto* super = widget->findChild<QPushButton*>(QStringLiteral("openSuperSystemButton")))
            QObject::connect(super, &QPushButton::clicked, this, [this] { OnOpenSuperSystem(); });
        return widget;
    });
}

void CSummaryAfterRecogDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, kDoNotShowId, m_nDoNotShow);
    DDX_Text(pDX, kSummaryId, m_strSummary);
    DDX_Text(pDX, kAdviceId, m_strAdvice);
}

BOOL CSummaryAfterRecogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strSummary = SummaryLine(kSummarySystems, m_nSystems, m_nPages);
    // With a count of 1 the text can name the page: 5 parts on page 2 passes 5 and 2. With 4 such
    // systems it passes 5 and 4. A count of 0 also takes the "Many" text. The pieces are joined as
    // they are, so a space or line break between them has to come from the texts.
    m_strSummary += m_nLargestCount == 1 ? SummaryLine(kSummaryLargestOne, m_nLargestParts, m_nLargestPage)
                                         : SummaryLine(kSummaryLargestMany, m_nLargestParts, m_nLargestCount);
    m_strSummary += m_nSmallestCount == 1 ? SummaryLine(kSummarySmallestOne, m_nSmallestParts, m_nSmallestPage)
                                          : SummaryLine(kSummarySmallestMany, m_nSmallestParts, m_nSmallestCount);
    // The largest system cannot be shown yet: the report ends with the
    // image editor, the score or Esc.
    if (CWnd* super = GetDlgItem(kSuperSystemId))
        super->EnableWindow(FALSE);
    // The summary was composed after the base class's initialization, so it needs this exchange to
    // reach its label.
    UpdateData(FALSE);
    return TRUE;
}

void CSummaryAfterRecogDlg::OnOpenImageEditor() { EndDialog(kOpenImageEditor); }

void CSummaryAfterRecogDlg::OnOpenSuperSystem() { EndDialog(kOpenSuperSystem); }

} // namespace jx
