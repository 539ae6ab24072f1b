/*
 * Asks for one line of text in a form that is built in code. The factory set in the constructor
 * creates the widgets, the control IDs tie them to the dialog, and DoDataExchange moves the text
 * between the field and m_strName in both directions.
 */
#include "CPartNameDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jx {

namespace {

class PartNameForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CPartNameDlg", text); };
        widget->setObjectName(QStringLiteral("CPartNameDlg"));
        widget->setWindowTitle(tr("Part Name"));
        widget->resize(423, 163);
        auto* outer = new QHBoxLayout(widget);
        outer->setObjectName(QStringLiteral("horizontalLayout_2"));
        outer->setSpacing(15);
        auto* column = new QVBoxLayout;
        column->setObjectName(QStringLiteral("verticalLayout_2"));
        column->setSpacing(15);
        column->setContentsMargins(-1, 0, -1, -1);
        outer->addLayout(column);
        auto* row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("horizontalLayout"));
        row->setSpacing(15);
        auto* label = new QLabel(tr("Part Name:"), widget);
        label->setObjectName(QStringLiteral("label"));
        row->addWidget(label);
        auto* edit = new QLineEdit(widget);
        edit->setObjectName(QStringLiteral("lineEdit"));
        // Room for a part name at the form's width.
        edit->setMinimumWidth(300);
        SetControlID(edit, CPartNameDlg::kNameId, kKindEdit);
        row->addWidget(edit);
        column->addLayout(row);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(true);
        // The box's own buttons get the IDs IDOK and IDCANCEL, by which a CDialog tells accepting
        // from dismissing.
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        column->addWidget(box);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CPartNameDlg, CDialog)

CPartNameDlg::CPartNameDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new PartNameForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        SetHeightSizing(kSizingFixed);
        return widget;
    });
}

void CPartNameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kNameId, m_strName);
    // The check has to follow the transfer: when saving, it tests the string just read from the
    // field, and a longer one stops the exchange.
    DDV_MaxChars(pDX, m_strName, kMaxNameLength);
}

// Only the last dot counts, so "Flute.1.pdf" (last dot at 7) gives "Flute.1". Text whose only dot
// comes first, such as ".pdf", gives an empty string, because a dot at 0 still passes the test.
CString CPartNameDlg::ProposeName(const CString& text)
{
    const int dot = text.ReverseFind('.');
    return dot >= 0 ? text.Left(dot) : text;
}

} // namespace jx
