/*
 * Builds a dialog that edits one text in an editable combo box and shows the definition found for
 * it in a table loaded when the dialog opens. The form creates the widgets and tags them with
 * control ids, and the data exchange moves values between those ids and the members. A click on a
 * language radio refills the combo's list; a change of text looks up the definition again. Both
 * handlers read the controls into the members before they work, so the members are current when
 * the table is searched.
 */
#include "CExpressionDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/CComboBox.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtFormWidgets.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtUI.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

class ExpressionForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CExpressionDlg", text); };
        widget->setObjectName(QStringLiteral("CExpressionDlg"));
        widget->resize(266, 241);
        widget->setWindowTitle(tr("Expression"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* combo = new JXQtEditComboBox(widget);
        combo->setObjectName(QStringLiteral("combo1"));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        SetControlID(combo, CExpressionDlg::kTextId, kKindEditComboBox);
        grid->addWidget(combo, 0, 0, Qt::AlignTop);
        // The spacer fills column 0 beside the last three radios (rows 1 to 3), so the combo stays
        // at the top next to the first one.
        grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0, 3, 1);

        auto* group = new QButtonGroup(widget);
        group->setObjectName(QStringLiteral("buttonGroup"));
        const struct {
            const char* caption;
            const char* name;
            int id;
        } radios[] = {{"Italian", "radio1", CExpressionDlg::kItalianId},
                      {"German", "radio2", CExpressionDlg::kGermanId},
                      {"French", "radio3", CExpressionDlg::kFrenchId},
                      {"English", "radio4", CExpressionDlg::kEnglishId}};
        int row = 0;
        // The array order is the language value: row serves as grid row and as button group id,
        // and DDX_Radio counts from kItalianId, so German is 1 and English is 3. Reordering the
        // entries would change what s_nLanguage means.
        for (const auto& radio : radios) {
            // The first radio alone is created as the group start, which makes kItalianId the id
            // that DDX_Radio is given.
            QRadioButton* button = row == 0 ? new JXQtRadioButtonG(tr(radio.caption), widget)
                                            : new QRadioButton(tr(radio.caption), widget);
            button->setObjectName(QString::fromLatin1(radio.name));
            SetControlID(button, radio.id, row == 0 ? kKindGroupRadioButton : kKindRadioButton);
            group->addButton(button, row);
            grid->addWidget(button, row++, 1);
        }
        group->button(0)->setChecked(true);

        auto* definitionBox = new QGroupBox(tr("Definition"), widget);
        definitionBox->setObjectName(QStringLiteral("static0"));
        auto* definitionLayout = new QVBoxLayout(definitionBox);
        auto* definition = new QLabel(tr("Static"), definitionBox);
        definition->setObjectName(QStringLiteral("definition"));
        definition->setWordWrap(true);
        SetControlID(definition, CExpressionDlg::kDefinitionId, kKindStatic);
        definitionLayout->addWidget(definition);
        grid->addWidget(definitionBox, 4, 0, 1, 2);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 5, 0, 1, 2);
    }
};

} // namespace

int CExpressionDlg::s_nLanguage = expressionItalian;

IMPLEMENT_DYNAMIC(CExpressionDlg, CDialog)

CExpressionDlg::CExpressionDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new ExpressionForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CExpressionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, kTextId, m_strText);
    DDX_Radio(pDX, kItalianId, s_nLanguage);
    DDX_Text(pDX, kDefinitionId, m_strDefinition);
}

void CExpressionDlg::FillTerms()
{
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kTextId));
    if (combo == nullptr)
        return;
    // Filling can change the combo's current text. Unblocked, that would run OnTextChanged halfway
    // through the fill and overwrite m_strText with whatever the list shows.
    const QSignalBlocker quiet(combo->HandleWidget());
    FillExpressionCombo(m_table, *combo, s_nLanguage);
}

BOOL CExpressionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadExpressionTable(m_table, QString::fromLatin1(kExpressionTablePath));
    // A text passed in by the caller picks the language; an empty one leaves the previous choice.
    // This has to come before FillTerms, which lists the terms of s_nLanguage.
    if (!m_strText.IsEmpty())
        s_nLanguage = FindExpressionLanguage(m_table, m_strText);
    FillTerms();
    m_strDefinition = FindExpressionDefinition(m_table, m_strText);
    // Written after the fill, so the combo shows m_strText again whatever filling the list did to
    // its edit field.
    UpdateData(FALSE);

    // The signals are connected last, so the writes above do not call the handlers while the
    // dialog is still being set up.
    if (auto* group = m_pWindowWidget->findChild<QButtonGroup*>(QStringLiteral("buttonGroup")))
        QObject::connect(group, &QButtonGroup::idClicked, this, [this] { OnLanguage(); });
    if (CWnd* control = GetDlgItem(kTextId))
        if (auto* combo = qobject_cast<QComboBox*>(control->HandleWidget()))
            QObject::connect(combo, &QComboBox::currentTextChanged, this, [this] { OnTextChanged(); });
    return TRUE;
}

void CExpressionDlg::OnLanguage()
{
    // Reads the new language into s_nLanguage and saves the typed text. FillTerms needs the first,
    // and the write after it puts the second back.
    UpdateData(TRUE);
    FillTerms();
    UpdateData(FALSE);
}

void CExpressionDlg::OnTextChanged()
{
    UpdateData(TRUE);
    m_strDefinition = FindExpressionDefinition(m_table, m_strText);
    // Writes the definition label alone; a full UpdateData(FALSE) would also rewrite the combo the
    // user is typing in.
    SetDlgItemText(kDefinitionId, m_strDefinition);
}

} // namespace jx
