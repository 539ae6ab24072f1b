/*
 * Runs a list dialog straight on the caller's style table: Remove changes the table at once and
 * keeps copies in m_removed, from which Cancel adds them back, while OK leaves the removals
 * standing and copies the selected styles to m_chosen. List items and table entries are matched by
 * name, not by index. The list must be bound by DoDataExchange before FillList can run.
 */
#include "CTextStylesLibDialog.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace jx {

namespace {

class TextStylesLibForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CTextStylesLibDialog", text); };
        widget->setObjectName(QStringLiteral("CTextStylesLibDialog"));
        widget->resize(451, 308);
        widget->setWindowTitle(tr("Text Style Library"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* label =
            new QLabel(tr("Select text styles, that you want to add to active LNF document and click 'OK'."), widget);
        label->setObjectName(QStringLiteral("label"));
        label->setWordWrap(true);
        grid->addWidget(label, 0, 0, 1, 2);
        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        SetControlID(list, CTextStylesLibDialog::kListId, kKindListBox);
        grid->addWidget(list, 1, 0, 3, 1);
        auto* remove = new QPushButton(tr("Remove"), widget);
        remove->setObjectName(QStringLiteral("btnRemove"));
        // Push buttons in a Qt dialog are auto-default; without this, Enter could press Remove.
        remove->setAutoDefault(false);
        SetControlID(remove, CTextStylesLibDialog::kRemoveId, kKindButton);
        grid->addWidget(remove, 2, 1, Qt::AlignTop);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 3, 1, Qt::AlignBottom);
        // Row 1 takes the spare height, which keeps Remove and the button box at the lower end
        // beside the list.
        grid->setRowStretch(1, 1);
    }
};

} // namespace

// Rebuilds the table from a copy taken before RemoveAll. Index 1 of A, B, C leaves A, C; an index
// outside the table leaves it as it was.
void RemoveTextStyleAt(CETextStyleMgr& styles, int index)
{
    const CETextStyleMgr before = styles;
    styles.RemoveAll();
    for (int i = 0; i < before.GetSize(); ++i)
        if (i != index)
            styles.Add(before.GetAt(i));
}

IMPLEMENT_DYNAMIC(CTextStylesLibDialog, CDialog)

CTextStylesLibDialog::CTextStylesLibDialog(CETextStyleMgr* library, CWnd* pParentWnd)
    : CDialog(kTemplateId, pParentWnd), m_pLibrary(library)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new TextStylesLibForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CTextStylesLibDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds the list once only, so a later data exchange skips it.
    if (m_list.HandleWidget() == nullptr)
        DDX_Control(pDX, kListId, m_list);
}

BOOL CTextStylesLibDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Results of an earlier run must go, or a later Cancel would add its removed styles again.
    m_chosen.clear();
    m_removed.clear();
    if (CWnd* remove = GetDlgItem(kRemoveId))
        if (auto* button = qobject_cast<QPushButton*>(remove->HandleWidget()))
            QObject::connect(button, &QPushButton::clicked, this, [this] { OnRemove(); });
    FillList();
    return TRUE;
}

void CTextStylesLibDialog::FillList()
{
    // Emptied before the null check, so a dialog without a library shows an empty list.
    m_list.ResetContent();
    if (m_pLibrary == nullptr)
        return;
    for (int i = 0; i < m_pLibrary->GetSize(); ++i)
        m_list.AddString(ETextStyleName(m_pLibrary->GetAt(i)));
}

// Dereferences m_pLibrary unchecked; OnRemove and OnOK test it first.
int CTextStylesLibDialog::ItemOfStyle(int index) const
{
    const int item = m_list.FindStringExact(-1, ETextStyleName(m_pLibrary->GetAt(index)));
    return item == LB_ERR ? -1 : item;
}

void CTextStylesLibDialog::OnRemove()
{
    if (m_pLibrary == nullptr)
        return;
    // The list keeps every name until it is filled again, so a style
    // behind a removed one of the same name is judged by the same item.
    for (int i = 0; i < m_pLibrary->GetSize();) {
        const int item = ItemOfStyle(i);
        if (item < 0)
            break;
        // LB_ERR is negative, so the test for more than 0 counts an error as not selected.
        if (m_list.GetSel(item) > 0) {
            // Copied before the removal, after which index i means the next style. That is also
            // why i stays put here: with B selected in A, B, C, i remains 1 and C is looked at
            // next.
            m_removed.push_back(m_pLibrary->GetAt(i));
            RemoveTextStyleAt(*m_pLibrary, i);
        } else {
            ++i;
        }
    }
    FillList();
}

void CTextStylesLibDialog::OnOK()
{
    if (m_pLibrary != nullptr)
        for (int i = 0; i < m_pLibrary->GetSize(); ++i) {
            const int item = ItemOfStyle(i);
            if (item < 0)
                break;
            // Collects copies in library order, whatever the order of the list items.
            if (m_list.GetSel(item) > 0)
                m_chosen.push_back(m_pLibrary->GetAt(i));
        }
    CDialog::OnOK();
}

void CTextStylesLibDialog::OnCancel()
{
    // Styles return in the order of their removal: A, B, C with B removed becomes A, C, B.
    if (m_pLibrary != nullptr)
        for (const tagETextStyle& style : m_removed)
            m_pLibrary->Add(style);
    CDialog::OnCancel();
}

} // namespace jx
